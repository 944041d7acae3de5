// The one reader of shape records: shape tags, morph shape tags and glyph
// shapes, from one tag's (or glyph's) bytes in memory, into the plain values
// of Shape.hpp. Reading stops at the first problem, which is returned; the
// value is then incomplete and is not to be drawn.
#ifndef ZORBX_VECTOR_SHAPERECORDS_HPP
#define ZORBX_VECTOR_SHAPERECORDS_HPP

#include <cstddef>
#include <cstdint>

#include "vector/Shape.hpp"

// Whether `tagCode` is DefineShape, DefineShape2, DefineShape3 or DefineShape4.
// IsShapeTag(32) == true, IsShapeTag(46) == false
bool IsShapeTag(std::uint16_t tagCode);
// Whether `tagCode` is DefineMorphShape or DefineMorphShape2.
bool IsMorphShapeTag(std::uint16_t tagCode);

// The body of shape tag `tagCode` (IsShapeTag), from its character id on:
// bounds, DefineShape4's edge bounds and flags, the style arrays, the records.
ShapeStatus ReadShapeTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, VectorShape& shape);

// The body of morph shape tag `tagCode` (IsMorphShapeTag), from its
// character id on. The end edges must pair one for one with the start edges.
ShapeStatus ReadMorphShapeTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n,
                              MorphShape& morph);

// One glyph's SHAPE (NumFillBits, NumLineBits, records), as fonts store it:
// one layer whose one fill style (index 1, solid black) is the glyph's, and
// no line style. The bit counts alone with no record (a glyph of one byte)
// are an empty glyph; no byte at all is kRecordsEndEarly.
ShapeStatus ReadGlyphShape(const std::uint8_t* bytes, std::size_t n, VectorShape& glyph);

#endif  // ZORBX_VECTOR_SHAPERECORDS_HPP
