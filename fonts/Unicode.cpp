/*
 * Converts UTF-8 and Latin-1 to code points and back. Decoding accepts strictly well-formed
 * sequences and puts a replacement character for each byte that starts none; encoding does the
 * same for surrogates and values past 0x10FFFF. Movie text is read as Latin-1 or UTF-8 by its
 * version, and the UTF-8 is decoded and encoded again, so that bad bytes do not reach the output.
 */
#include "fonts/Unicode.hpp"

namespace {

// The length of the well-formed sequence at `p`, 0 when none starts there.
std::size_t SequenceLength(const std::uint8_t* p, std::size_t left, char32_t& c) {
  // Needs at least one byte at `p`. On a return of 0, `c` may hold a half-built value, so callers
  // must go by the length.
  const unsigned b0 = p[0];
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    c = b0 & 0x1F;
    least = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    c = b0 & 0x0F;
    least = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    c = b0 & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  if (left < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned b = p[i];
    if ((b & 0xC0) != 0x80) {
      return 0;
    }
    // Each further byte adds six bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    c = c << 6 | (b & 0x3F);
  }
  // Overlong forms fall below `least`: E0 80 80 gives 0, under 0x800. F4 90 80 80 gives 0x110000,
  // past the last code point.
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    c = kReplacementCharacter;
  }
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | c >> 18));
    out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u32string DecodeUtf8(const std::uint8_t* bytes, std::size_t n) {
  std::u32string points;
  for (std::size_t at = 0; at < n;) {
    char32_t c = 0;
    const std::size_t length = SequenceLength(bytes + at, n - at, c);
    points.push_back(length == 0 ? kReplacementCharacter : c);
    // Moves just one byte past a bad one, so a good character right after it survives: FF 41 gives
    // U+FFFD and "A".
    at += length == 0 ? 1 : length;
  }
  return points;
}

std::u32string DecodeUtf8(const std::string& text) {
  return DecodeUtf8(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string Latin1ToUtf8(const std::uint8_t* bytes, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    // A Latin-1 byte is its own code point, so 0xE9 comes out as C3 A9.
    AppendUtf8(out, bytes[i]);
  }
  return out;
}

std::string MovieTextToUtf8(const std::uint8_t* bytes, std::size_t n, int swfVersion) {
  if (swfVersion < 6) {
    return Latin1ToUtf8(bytes, n);
  }
  const std::u32string points = DecodeUtf8(bytes, n);
  std::string out;
  // Skips a byte order mark in first place only; a later U+FEFF stays in the text.
  for (std::size_t i = !points.empty() && points[0] == 0xFEFF ? 1 : 0; i < points.size(); ++i) {
    AppendUtf8(out, points[i]);
  }
  return out;
}
