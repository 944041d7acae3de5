/*
 * Turns the bit stream of a shape into edges with absolute coordinates. One loop holds the pen
 * position, the current style indices, and the index widths and style counts in force. Style
 * change records alter that state; an edge record starts at the pen, moves it and stores the
 * indices then current. The loop ends at a style change record whose flags are all zero, or
 * returns at the first problem, with the edges stored before it left in the layers.
 */
#include "vector/EdgeRecords.hpp"

namespace {

// Positions wrap as 32-bit numbers, so that no edge of a damaged shape
// overflows a signed one.
std::int32_t Moved(std::int32_t at, std::int32_t delta) {
  // The sum is made unsigned, where wrapping is defined: 2147483647 moved by 1 becomes
  // -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(at) + static_cast<std::uint32_t>(delta));
}

ShapeStatus Undefined(std::uint32_t index, bool line) {
  ShapeStatus status{ShapeProblem::kStyleNotDefined, index};
  status.line = line;
  return status;
}

}  // namespace

ShapeStatus TakeShapeRecords(BitReader& bits, const RecordRules& rules, std::vector<ShapeLayer>& layers) {
  unsigned fillBits = bits.Take(4);
  unsigned lineBits = bits.Take(4);
  std::uint32_t fillCount =
      rules.countsGiven ? rules.fillCount : static_cast<std::uint32_t>(layers.back().fills.size());
  std::uint32_t lineCount =
      rules.countsGiven ? rules.lineCount : static_cast<std::uint32_t>(layers.back().lines.size());
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t fill0 = 0;
  std::uint16_t fill1 = 0;
  std::uint16_t line = 0;
  for (;;) {
    if (bits.Take(1) == 0) {
      const std::uint32_t flags = bits.Take(5);
      // Tested before the end record, so that input which runs out is an error and not a proper
      // end.
      if (bits.Past()) {
        return {ShapeProblem::kRecordsEndEarly};
      }
      if (flags == 0) {
        return {};
      }
      if ((flags & 1u) != 0) {
        const unsigned n = bits.Take(5);
        // A move replaces the pen position instead of adding to it: from (100, 50), a move of (20,
        // 0) leaves the pen at (20, 0).
        x = bits.TakeSigned(n);
        y = bits.TakeSigned(n);
      }
      const bool newFill0 = (flags & 2u) != 0;
      const bool newFill1 = (flags & 4u) != 0;
      const bool newLine = (flags & 8u) != 0;
      // The indices stand before any new style arrays, so they are read with the old widths, yet
      // checked further down against the new counts.
      const std::uint32_t index0 = newFill0 ? bits.Take(fillBits) : fill0;
      const std::uint32_t index1 = newFill1 ? bits.Take(fillBits) : fill1;
      const std::uint32_t indexLine = newLine ? bits.Take(lineBits) : line;
      if (bits.Past()) {
        return {ShapeProblem::kRecordsEndEarly};
      }
      if ((flags & 16u) != 0) {
        if (!rules.newStylesAllowed) {
          return {ShapeProblem::kNewStylesNotAllowed};
        }
        ShapeLayer layer;
        ShapeStatus status = TakeFillStyles(bits, rules.format, layer.fills);
        if (status.ok()) {
          status = TakeLineStyles(bits, rules.format, layer.lines);
        }
        if (!status.ok()) {
          return status;
        }
        fillBits = bits.Take(4);
        lineBits = bits.Take(4);
        fillCount = static_cast<std::uint32_t>(layer.fills.size());
        lineCount = static_cast<std::uint32_t>(layer.lines.size());
        layers.push_back(std::move(layer));
        // Indices that this record leaves unset named styles of the old arrays.
        fill0 = fill1 = line = 0;
      }
      if (rules.stylesIgnored) {
        continue;
      }
      // Index 0 and the count itself both pass: with 3 fills, 0 to 3 are accepted and 4 is
      // refused.
      if (newFill0 && index0 > fillCount) {
        return Undefined(index0, false);
      }
      if (newFill1 && index1 > fillCount) {
        return Undefined(index1, false);
      }
      if (newLine && indexLine > lineCount) {
        return Undefined(indexLine, true);
      }
      fill0 = newFill0 ? static_cast<std::uint16_t>(index0) : fill0;
      fill1 = newFill1 ? static_cast<std::uint16_t>(index1) : fill1;
      line = newLine ? static_cast<std::uint16_t>(indexLine) : line;
      continue;
    }
    ShapeEdge edge;
    edge.x0 = x;
    edge.y0 = y;
    const bool straight = bits.Take(1) != 0;
    const unsigned n = bits.Take(4) + 2;
    if (straight) {
      std::int32_t dx = 0;
      std::int32_t dy = 0;
      if (bits.Take(1) != 0) {
        dx = bits.TakeSigned(n);
        dy = bits.TakeSigned(n);
      } else if (bits.Take(1) != 0) {
        dy = bits.TakeSigned(n);
      } else {
        dx = bits.TakeSigned(n);
      }
      x = Moved(x, dx);
      y = Moved(y, dy);
      edge.cx = x;
      edge.cy = y;
    } else {
      edge.curved = true;
      // The control point is relative to the start and the end is relative to the control point:
      // from (10, 10), deltas (5, 0) and (0, 5) give control (15, 10) and end (15, 15).
      edge.cx = Moved(x, bits.TakeSigned(n));
      edge.cy = Moved(y, bits.TakeSigned(n));
      x = Moved(edge.cx, bits.TakeSigned(n));
      y = Moved(edge.cy, bits.TakeSigned(n));
    }
    if (bits.Past()) {
      return {ShapeProblem::kRecordsEndEarly};
    }
    edge.x1 = x;
    edge.y1 = y;
    edge.fill0 = fill0;
    edge.fill1 = fill1;
    edge.line = line;
    layers.back().edges.push_back(edge);
  }
}
