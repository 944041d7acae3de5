#include "fonts/FontSample.hpp"

#include "binfile/Coding.hpp"
#include "fonts/Unicode.hpp"

namespace {

// A bounded view of the font's bytes: every read past its end fails.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t n) : data_(data), n_(n) {}
  bool Has(std::size_t at, std::size_t count) const { return at <= n_ && count <= n_ - at; }
  std::uint16_t U16(std::size_t at) const { return DecodeBigEndian16(data_ + at); }
  std::uint32_t U32(std::size_t at) const { return DecodeBigEndian32(data_ + at); }

 private:
  const std::uint8_t* data_;
  std::size_t n_;
};

// How many codes a sample looks at, at most: a map of codes that do not
// show, or of ranges to no glyph, ends the sample there.
constexpr std::size_t kMostLooks = std::size_t{1} << 18;

// Adds `c` to `sample` when it shows; false once `most` are there, or once
// `looks` reaches kMostLooks.
bool Take(char32_t c, std::size_t& taken, std::size_t most, std::string& sample, std::size_t& looks) {
  if (taken >= most || ++looks > kMostLooks) {
    return false;
  }
  if (ShowsInSample(c)) {
    AppendUtf8(sample, c);
    ++taken;
  }
  return taken < most;
}

// A format 12 subtable at `at`: groups of a first and last code and the
// glyph of the first.
std::string Format12(const Bytes& font, std::size_t at, std::size_t most) {
  std::string sample;
  if (!font.Has(at, 16)) {
    return sample;
  }
  const std::uint32_t groups = font.U32(at + 12);
  std::size_t taken = 0;
  std::size_t looks = 0;
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::size_t group = at + 16 + std::size_t{g} * 12;
    if (!font.Has(group, 12)) {
      return sample;
    }
    const std::uint32_t first = font.U32(group);
    const std::uint32_t last = font.U32(group + 4);
    const std::uint32_t glyph = font.U32(group + 8);
    for (std::uint32_t c = first; c <= last && c <= 0x10FFFF; ++c) {
      if ((glyph != 0 || c != first) && !Take(c, taken, most, sample, looks)) {
        return sample;
      }
    }
  }
  return sample;
}

// A format 4 subtable at `at`: segments of codes, each mapped by a delta or
// through the glyph array after the range offsets.
std::string Format4(const Bytes& font, std::size_t at, std::size_t most) {
  std::string sample;
  if (!font.Has(at, 14)) {
    return sample;
  }
  const std::size_t segments = font.U16(at + 6) / 2;
  const std::size_t ends = at + 14;
  const std::size_t starts = ends + 2 * segments + 2;
  const std::size_t deltas = starts + 2 * segments;
  const std::size_t ranges = deltas + 2 * segments;
  if (!font.Has(ends, 8 * segments + 2)) {
    return sample;
  }
  std::size_t taken = 0;
  std::size_t looks = 0;
  for (std::size_t s = 0; s < segments; ++s) {
    const std::uint32_t end = font.U16(ends + 2 * s);
    const std::uint16_t delta = font.U16(deltas + 2 * s);
    const std::uint16_t range = font.U16(ranges + 2 * s);
    for (std::uint32_t c = font.U16(starts + 2 * s); c <= end && c < 0xFFFF; ++c) {
      std::uint32_t glyph = 0;
      if (range == 0) {
        glyph = (c + delta) & 0xFFFF;
      } else {
        const std::size_t place = ranges + 2 * s + range + 2 * (c - font.U16(starts + 2 * s));
        if (!font.Has(place, 2)) {
          return sample;
        }
        const std::uint16_t stored = font.U16(place);
        glyph = stored == 0 ? 0 : (stored + delta) & 0xFFFF;
      }
      if (glyph != 0 ? !Take(c, taken, most, sample, looks) : ++looks > kMostLooks) {
        return sample;
      }
    }
  }
  return sample;
}

}  // namespace

bool ShowsInSample(char32_t c) {
  return c > 0x20 && (c < 0x7F || c > 0xA0) && (c < 0xD800 || c > 0xDFFF) && (c & 0xFFFE) != 0xFFFE &&
         (c < 0xFDD0 || c > 0xFDEF) && c <= 0x10FFFF;
}

std::string OpenTypeSample(const std::uint8_t* data, std::size_t n, std::size_t most) {
  const Bytes font(data, n);
  if (!font.Has(0, 12)) {
    return std::string();
  }
  const std::size_t tables = font.U16(4);
  std::size_t cmap = 0;
  for (std::size_t t = 0; t < tables && font.Has(12 + 16 * t, 16); ++t) {
    if (font.U32(12 + 16 * t) == 0x636D6170) {  // 'cmap'
      cmap = font.U32(12 + 16 * t + 8);
    }
  }
  if (cmap == 0 || !font.Has(cmap, 4)) {
    return std::string();
  }
  // The subtables for Unicode: (0, any) and (3, 1) in format 4, (0, 4) and
  // (3, 10) in format 12, the wider one first.
  std::size_t format4 = 0;
  std::size_t format12 = 0;
  const std::size_t subtables = font.U16(cmap + 2);
  for (std::size_t i = 0; i < subtables && font.Has(cmap + 4 + 8 * i, 8); ++i) {
    const std::size_t record = cmap + 4 + 8 * i;
    const std::uint16_t platform = font.U16(record);
    const std::uint16_t encoding = font.U16(record + 2);
    const std::size_t at = cmap + font.U32(record + 4);
    if ((platform != 0 && !(platform == 3 && (encoding == 1 || encoding == 10))) || !font.Has(at, 2)) {
      continue;
    }
    const std::uint16_t format = font.U16(at);
    if (format == 12 && format12 == 0) {
      format12 = at;
    } else if (format == 4 && format4 == 0) {
      format4 = at;
    }
  }
  if (format12 != 0) {
    return Format12(font, format12, most);
  }
  return format4 != 0 ? Format4(font, format4, most) : std::string();
}
