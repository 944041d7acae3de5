/*
 * Writes numbers as decimal text by integer arithmetic alone, so only AppendFraction255 rounds.
 * Signed values are split into a minus sign and an unsigned magnitude, which AppendUnsigned turns
 * into digits; the matrix and colour writers are built from these pieces.
 */
#include "vector/SvgText.hpp"

namespace {

void AppendUnsigned(std::string& out, std::uint64_t v) {
  // Twenty digits hold the largest 64-bit value. They come out last digit first and are then
  // appended backwards; the do loop makes 0 give one digit.
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) {
    out.push_back(digits[--n]);
  }
}

std::uint64_t Magnitude(std::int64_t v) {
  // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
  return v < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

const char kHex[] = "0123456789abcdef";

void AppendHexByte(std::string& out, unsigned v) {
  out.push_back(kHex[v >> 4 & 15u]);
  out.push_back(kHex[v & 15u]);
}

}  // namespace

void AppendInteger(std::string& out, std::int64_t v) {
  if (v < 0) {
    out.push_back('-');
  }
  AppendUnsigned(out, Magnitude(v));
}

void AppendPixels(std::string& out, std::int64_t twips) {
  const std::uint64_t m = Magnitude(twips);
  if (twips < 0) {
    out.push_back('-');
  }
  AppendUnsigned(out, m / 20);
  // A twip is five hundredths of a pixel: 30 twips leave 10, so 50 and ".5"; 1 twip gives 5 and
  // ".05".
  const unsigned hundredths = static_cast<unsigned>(m % 20) * 5;
  if (hundredths != 0) {
    out.push_back('.');
    out.push_back(static_cast<char>('0' + hundredths / 10));
    if (hundredths % 10 != 0) {
      out.push_back(static_cast<char>('0' + hundredths % 10));
    }
  }
}

void AppendExact(std::string& out, std::int64_t numerator, std::int64_t denominator) {
  const std::uint64_t d = Magnitude(denominator);
  const std::uint64_t m = Magnitude(numerator);
  if (m != 0 && (numerator < 0) != (denominator < 0)) {
    out.push_back('-');
  }
  AppendUnsigned(out, m / d);
  // Long division, one digit a turn: 5 / 4 leaves 1, then 10 / 4 gives 2 and 20 / 4 gives 5, so
  // "1.25". The denominator must not be 0.
  std::uint64_t rest = m % d;
  if (rest != 0) {
    out.push_back('.');
  }
  // The denominator divides a power of ten, so the digits end.
  while (rest != 0) {
    rest *= 10;
    out.push_back(static_cast<char>('0' + rest / d));
    rest %= d;
  }
}

void AppendFraction255(std::string& out, unsigned value) {
  // Adding 127, half of 255, rounds to nearest: 128 gives 1280127 / 255 = 5020, written as ".502"
  // since the loop stops once nothing is left.
  const unsigned tenThousandths = (value * 10000 + 127) / 255;
  AppendUnsigned(out, tenThousandths / 10000);
  unsigned rest = tenThousandths % 10000;
  if (rest == 0) {
    return;
  }
  out.push_back('.');
  for (unsigned unit = 1000; rest != 0; unit /= 10) {
    out.push_back(static_cast<char>('0' + rest / unit));
    rest %= unit;
  }
}

void AppendColor(std::string& out, const ShapeColor& color) {
  out.push_back('#');
  AppendHexByte(out, color.r);
  AppendHexByte(out, color.g);
  AppendHexByte(out, color.b);
}

void AppendMatrix(std::string& out, const ShapeMatrix& m, std::int64_t scaleUnit) {
  out += "matrix(";
  AppendExact(out, m.scaleX, scaleUnit);
  out.push_back(' ');
  AppendExact(out, m.rotateSkew0, scaleUnit);
  out.push_back(' ');
  AppendExact(out, m.rotateSkew1, scaleUnit);
  out.push_back(' ');
  AppendExact(out, m.scaleY, scaleUnit);
  out.push_back(' ');
  AppendPixels(out, m.translateX);
  out.push_back(' ');
  AppendPixels(out, m.translateY);
  out.push_back(')');
}
