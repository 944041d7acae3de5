/*
 * Reads whole shape tags and single glyphs by calling the rectangle, style and record readers in
 * the order the bytes are stored. Both work on one BitReader, whose position carries from call to
 * call, and the first failing status is returned.
 */
#include <utility>

#include "binfile/BitReader.hpp"
#include "vector/EdgeRecords.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/StyleArrays.hpp"

bool IsShapeTag(std::uint16_t tagCode) {
  return tagCode == kTagDefineShape || tagCode == kTagDefineShape2 || tagCode == kTagDefineShape3 ||
         tagCode == kTagDefineShape4;
}

bool IsMorphShapeTag(std::uint16_t tagCode) {
  return tagCode == kTagDefineMorphShape || tagCode == kTagDefineMorphShape2;
}

ShapeStatus ReadShapeTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, VectorShape& shape) {
  BitReader bits(body, n);
  // Clears what an earlier read left, as layers and styles are appended.
  shape = VectorShape{};
  shape.tagCode = tagCode;
  shape.id = TakeWord(bits);
  shape.bounds = TakeRect(bits);
  if (tagCode == kTagDefineShape4) {
    shape.edgeBounds = TakeRect(bits);
    // Flags of 5, for example, set nonzeroWinding and scalingStrokes.
    const std::uint8_t flags = TakeByte(bits);
    shape.nonzeroWinding = (flags & 4u) != 0;
    shape.nonScalingStrokes = (flags & 2u) != 0;
    shape.scalingStrokes = (flags & 1u) != 0;
  }
  if (bits.Past()) {
    return {ShapeProblem::kRecordsEndEarly};
  }
  RecordRules rules;
  rules.format = FormatOfTag(tagCode);
  shape.layers.emplace_back();
  ShapeStatus status = TakeFillStyles(bits, rules.format, shape.layers[0].fills);
  if (status.ok()) {
    status = TakeLineStyles(bits, rules.format, shape.layers[0].lines);
  }
  return status.ok() ? TakeShapeRecords(bits, rules, shape.layers) : status;
}

ShapeStatus ReadGlyphShape(const std::uint8_t* bytes, std::size_t n, VectorShape& glyph) {
  glyph = VectorShape{};
  glyph.layers.emplace_back();
  // A default FillStyle is already solid and opaque black, so edges naming fill 1 have an entry.
  glyph.layers[0].fills.emplace_back();
  if (n == 1) {
    return {};
  }
  BitReader bits(bytes, n);
  RecordRules rules;
  rules.newStylesAllowed = false;
  return TakeShapeRecords(bits, rules, glyph.layers);
}
