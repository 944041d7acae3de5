// Shape tags, morph shape tags and glyph shapes written field by field from
// the format's layout, for the vector and font tests; the values described
// are those of vector/Shape.hpp.
#ifndef ZORBX_TESTS_SUPPORT_SHAPETAGS_HPP
#define ZORBX_TESTS_SUPPORT_SHAPETAGS_HPP

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/BitWriter.hpp"
#include "vector/Shape.hpp"

namespace swftest {

// A RECT with the fewest bits that hold its four values; ends aligned.
void WriteRect(BitWriter& out, const ShapeRect& rect);
// A MATRIX, with scale and rotate fields only where they are not the identity's.
void WriteMatrix(BitWriter& out, const ShapeMatrix& matrix);
// A FILLSTYLEARRAY or LINESTYLEARRAY as shape tag `tagCode` stores it.
void WriteFillStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<FillStyle>& fills);
void WriteLineStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<LineStyle>& lines);
// Their morph forms, as morph shape tag `tagCode` stores them.
void WriteMorphFillStyles(BitWriter& out, const std::vector<MorphFillStyle>& fills);
void WriteMorphLineStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<MorphLineStyle>& lines);

// Shape records after their bit counts; positions are absolute twips and
// each edge is written as a delta from the pen, in the fewest bits.
class ShapeRecordWriter {
 public:
  // Writes NumFillBits and NumLineBits.
  ShapeRecordWriter(BitWriter& out, unsigned fillBits, unsigned lineBits);

  // A style change record; -1 leaves a style as it is.
  ShapeRecordWriter& Change(int fill0, int fill1, int line);
  ShapeRecordWriter& MoveTo(std::int32_t x, std::int32_t y);
  // One record that moves and changes styles.
  ShapeRecordWriter& MoveChange(std::int32_t x, std::int32_t y, int fill0, int fill1, int line);
  // A StateNewStyles record with the arrays of shape tag `tagCode`, their
  // bit counts from their sizes, and then the styles chosen (-1: none set).
  ShapeRecordWriter& NewStyles(std::uint16_t tagCode, const std::vector<FillStyle>& fills,
                               const std::vector<LineStyle>& lines, int fill0 = -1, int fill1 = -1,
                               int line = -1);
  // A straight edge; general lines only where both deltas are nonzero,
  // unless `general`.
  ShapeRecordWriter& LineTo(std::int32_t x, std::int32_t y, bool general = false);
  ShapeRecordWriter& CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
  void End();

 private:
  void StyleFields(int fill0, int fill1, int line);

  BitWriter& out_;
  unsigned fillBits_;
  unsigned lineBits_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
};

using RecordsFunction = std::function<void(ShapeRecordWriter&)>;

// The fewest bits that index `count` styles: UnsignedBits(count).
unsigned IndexBits(std::size_t count);

// The body of shape tag `tagCode` (DefineShape to DefineShape4) from its
// character id on; `records` writes the records and ends them. For
// DefineShape4 the edge bounds are the bounds, and `flags` its flag byte.
Bytes ShapeTagBody(std::uint16_t tagCode, std::uint16_t id, const ShapeRect& bounds,
                   const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                   const RecordsFunction& records, std::uint8_t flags = 0);

// The body of morph shape tag `tagCode`; `start` and `end` write the two
// edge lists (their bit counts: the styles' for the start, 0 for the end).
Bytes MorphShapeTagBody(std::uint16_t tagCode, std::uint16_t id, const ShapeRect& startBounds,
                        const ShapeRect& endBounds, const std::vector<MorphFillStyle>& fills,
                        const std::vector<MorphLineStyle>& lines, const RecordsFunction& start,
                        const RecordsFunction& end);

// A glyph's SHAPE: the bit counts (one fill bit, no line bits, as fonts
// store them, unless told), the records.
Bytes GlyphShape(const RecordsFunction& records, unsigned fillBits = 1, unsigned lineBits = 0);

// Helpers for the values: a solid fill, an RGBA colour, a plain line.
FillStyle SolidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
LineStyle PlainLine(std::uint16_t width, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                    std::uint8_t a = 255);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SHAPETAGS_HPP
