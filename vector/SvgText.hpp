// Appending the numbers and colours of SVG text without iostreams, exactly
// where the value allows it; internal to the vector library.
#ifndef ZORBX_VECTOR_SVGTEXT_HPP
#define ZORBX_VECTOR_SVGTEXT_HPP

#include <cstdint>
#include <string>

#include "vector/Shape.hpp"

// Appends the decimal number `v`.
// AppendInteger(s, -42) appends "-42"
void AppendInteger(std::string& out, std::int64_t v);

// Appends twips as pixels (twips / 20), exactly: at most two decimals, no
// trailing zeros, never "-0".
// AppendPixels(s, 30) appends "1.5", AppendPixels(s, -1) appends "-0.05", AppendPixels(s, 0) appends "0"
void AppendPixels(std::string& out, std::int64_t twips);

// Appends numerator / denominator exactly, where the denominator's only
// prime factors are 2 and 5 (so that the decimals end).
// AppendExact(s, 3, 1310720) appends "0.000002288818359375", AppendExact(s, -5, 4) appends "-1.25"
void AppendExact(std::string& out, std::int64_t numerator, std::int64_t denominator);

// Appends value / 255 rounded to four decimals, trailing zeros dropped.
// AppendFraction255(s, 128) appends "0.502", AppendFraction255(s, 255) appends "1"
void AppendFraction255(std::string& out, unsigned value);

// Appends "#rrggbb" in lower case.
void AppendColor(std::string& out, const ShapeColor& color);

// Appends "matrix(a b c d e f)" of `m` mapping into user space in pixels:
// translations / 20, scales and skews / `scaleUnit` (65536 when what the
// matrix maps is measured in pixels too, 65536 * 20 when it is in twips
// that stand for pixels, as a picture's pixels do).
// AppendMatrix(s, {65536, 65536, 0, 0, 30, -20}, 65536) appends "matrix(1 0 0 1 1.5 -1)"
void AppendMatrix(std::string& out, const ShapeMatrix& m, std::int64_t scaleUnit);

#endif  // ZORBX_VECTOR_SVGTEXT_HPP
