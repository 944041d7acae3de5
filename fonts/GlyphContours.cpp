/*
 * Turns a glyph's shape records into TrueType contours, scaling and flipping the points on the
 * way. The records are read into edges, the edges are joined into outlines by the even-odd rule,
 * and these are then turned by nesting before any point is written out. Each step of an outline
 * gives its starting point, so the next step supplies the end.
 */
#include "fonts/GlyphContours.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "vector/Outline.hpp"
#include "vector/ShapeRecords.hpp"

std::int32_t ScaleDown(std::int32_t v, std::int32_t divisor) {
  // Division cuts toward zero, so half the divisor is added to the magnitude and the sign put back
  // after: 29 by 20 gives 39 / 20 = 1, and -30 gives -(40 / 20) = -2. In 64 bits neither the sum
  // nor the negation overflows. The divisor must be above 0.
  const std::int64_t wide = v;
  const std::int64_t half = divisor / 2;
  const std::int64_t q = wide >= 0 ? (wide + half) / divisor : -((-wide + half) / divisor);
  return static_cast<std::int32_t>(q);
}

ShapeStatus ReadGlyphContours(const std::uint8_t* bytes, std::size_t n, std::int32_t divisor,
                              TtGlyph& glyph) {
  glyph.contours.clear();
  if (n == 0) {
    return {};
  }
  VectorShape shape;
  const ShapeStatus status = ReadGlyphShape(bytes, n, shape);
  if (!status.ok()) {
    return status;
  }
  const std::vector<ShapeEdge>& edges = shape.layers[0].edges;
  Outlines outlines = FillOutlines(edges, 1, FillRule::kEvenOdd);
  // A turn seen on screen with y down is the same turn in y-up space once y
  // is flipped: flipping the axis and the way of looking at it cancel out.
  OrientByNesting(outlines, edges, Turn::kClockwise);
  auto point = [divisor](std::int32_t x, std::int32_t y, bool onCurve) {
    // Negated wide: -INT32_MIN does not fit 32 bits.
    const std::int64_t up = -std::int64_t{ScaleDown(y, divisor)};
    return TtPoint{ScaleDown(x, divisor), static_cast<std::int32_t>(std::min<std::int64_t>(up, INT32_MAX)),
                   onCurve};
  };
  for (std::size_t i = 0; i < outlines.Count(); ++i) {
    TtContour contour;
    for (std::uint32_t s = outlines.Begin(i); s < outlines.End(i); ++s) {
      const ShapeEdge& e = edges[outlines.steps[s].edge];
      // A step may run along its edge backwards, which swaps the ends but leaves the control point
      // as it is.
      const OutlinePoint from = StepFrom(e, outlines.steps[s].reversed);
      contour.push_back(point(from.x, from.y, true));
      if (e.curved) {
        contour.push_back(point(e.cx, e.cy, false));
      }
    }
    // An open outline has no next step to supply its last end, so that point is added here.
    if (!outlines.closed[i]) {
      const std::uint32_t last = outlines.End(i) - 1;
      const OutlinePoint to = StepTo(edges[outlines.steps[last].edge], outlines.steps[last].reversed);
      contour.push_back(point(to.x, to.y, true));
    }
    glyph.contours.push_back(std::move(contour));
  }
  return {};
}

std::int32_t RightEdge(const TtGlyph& glyph) {
  // Starting from the lowest value, not 0, keeps a negative edge for a glyph wholly left of the
  // origin.
  std::int32_t right = std::numeric_limits<std::int32_t>::min();
  for (const TtContour& contour : glyph.contours) {
    for (const TtPoint& p : contour) {
      right = std::max(right, p.x);
    }
  }
  return right == std::numeric_limits<std::int32_t>::min() ? 0 : right;
}
