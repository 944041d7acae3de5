// A glyph's shape records as TrueType contours, through the one reader of
// shape records and the one reconstruction of outlines.
#ifndef ZORBX_FONTS_GLYPHCONTOURS_HPP
#define ZORBX_FONTS_GLYPHCONTOURS_HPP

#include <cstddef>
#include <cstdint>

#include "fonts/TrueType.hpp"
#include "vector/Shape.hpp"

// v / divisor rounded to the nearest, halves away from zero.
// ScaleDown(30, 20) == 2, ScaleDown(29, 20) == 1, ScaleDown(-30, 20) == -2, ScaleDown(7, 1) == 7
std::int32_t ScaleDown(std::int32_t v, std::int32_t divisor);

// The contours of one glyph's SHAPE, in units of `divisor` twips (1 for an
// EM of 1024, 20 for DefineFont3's 20480), y flipped: an on-curve point for
// each anchor and an off-curve point for each control point, the first
// point not repeated at the end; outer contours clockwise and holes
// counter-clockwise with y up, so that nonzero fills what even-odd fills in
// the movie. `glyph.advance` is left as it was. No byte at all is an empty
// glyph, as is the bit-count byte alone. A contour that does not close
// (damaged data) closes with a straight line, as TrueType closes every one.
ShapeStatus ReadGlyphContours(const std::uint8_t* bytes, std::size_t n, std::int32_t divisor, TtGlyph& glyph);

// The greatest x of the glyph's points, 0 for a glyph without any: its
// advance when the font has no layout.
std::int32_t RightEdge(const TtGlyph& glyph);

#endif  // ZORBX_FONTS_GLYPHCONTOURS_HPP
