/*
 * Reads a morph shape as two outlines that share one list of style pairs. The header and styles
 * come first and give the counts against which the start edges are checked; the end edges are then
 * read by a second reader at their own offset. Both lists must have the same length, since edges
 * are paired by position. The result is reset at the start, and a failure leaves in it what was
 * read until then.
 */
#include "binfile/BitReader.hpp"
#include "vector/EdgeRecords.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/StyleArrays.hpp"

ShapeStatus ReadMorphShapeTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n,
                              MorphShape& morph) {
  BitReader bits(body, n);
  morph = MorphShape{};
  morph.tagCode = tagCode;
  morph.id = TakeWord(bits);
  morph.startBounds = TakeRect(bits);
  morph.endBounds = TakeRect(bits);
  if (tagCode == kTagDefineMorphShape2) {
    morph.startEdgeBounds = TakeRect(bits);
    morph.endEdgeBounds = TakeRect(bits);
    const std::uint8_t flags = TakeByte(bits);
    morph.nonScalingStrokes = (flags & 2u) != 0;
    morph.scalingStrokes = (flags & 1u) != 0;
  }
  // Counted from the byte after this field and summed in 64 bits, so that a huge offset fails the
  // test against n instead of wrapping.
  const std::uint32_t offset = TakeDoubleWord(bits);
  // The end edges stand `offset` bytes past the offset field.
  const std::uint64_t endAt = bits.At() / 8 + std::uint64_t{offset};
  if (bits.Past() || endAt > n) {
    return {ShapeProblem::kRecordsEndEarly};
  }
  StyleFormat format;
  format.rgba = true;
  format.extendedCounts = true;
  format.lineStyle2 = tagCode == kTagDefineMorphShape2;
  std::vector<FillStyle> startFills;
  std::vector<FillStyle> endFills;
  std::vector<LineStyle> startLines;
  std::vector<LineStyle> endLines;
  ShapeStatus status = TakeFillStyles(bits, format, startFills, &endFills);
  if (status.ok()) {
    status = TakeLineStyles(bits, format, startLines, &endLines);
  }
  if (!status.ok()) {
    return status;
  }
  // Pairs styles by position, which relies on both lists having the same length.
  for (std::size_t i = 0; i < startFills.size(); ++i) {
    morph.fills.push_back({std::move(startFills[i]), std::move(endFills[i])});
  }
  for (std::size_t i = 0; i < startLines.size(); ++i) {
    morph.lines.push_back({std::move(startLines[i]), std::move(endLines[i])});
  }

  // The start edges may not run into the end edges' bytes.
  BitReader startBits(body, static_cast<std::size_t>(endAt), bits.At());
  RecordRules rules;
  rules.format = format;
  rules.countsGiven = true;
  rules.fillCount = static_cast<std::uint32_t>(morph.fills.size());
  rules.lineCount = static_cast<std::uint32_t>(morph.lines.size());
  rules.newStylesAllowed = false;
  // One empty layer to receive the edges; as new styles are refused, no second one is added and
  // start[0] holds them all.
  std::vector<ShapeLayer> start(1);
  status = TakeShapeRecords(startBits, rules, start);
  if (!status.ok()) {
    return status;
  }
  BitReader endBits(body, n, endAt * 8);
  // Style indices among the end edges are neither checked nor kept, so these edges come back with
  // index 0 for fills and line.
  rules.stylesIgnored = true;
  std::vector<ShapeLayer> end(1);
  status = TakeShapeRecords(endBits, rules, end);
  if (!status.ok()) {
    return status;
  }
  morph.startEdges = std::move(start[0].edges);
  morph.endEdges = std::move(end[0].edges);
  if (morph.endEdges.size() != morph.startEdges.size()) {
    return {ShapeProblem::kEndEdgesMismatch};
  }
  for (std::size_t i = 0; i < morph.endEdges.size(); ++i) {
    // The end edge takes the styles of its partner: a start edge with fill0 2 gives its end edge
    // fill0 2.
    morph.endEdges[i].fill0 = morph.startEdges[i].fill0;
    morph.endEdges[i].fill1 = morph.startEdges[i].fill1;
    morph.endEdges[i].line = morph.startEdges[i].line;
  }
  return {};
}
