// The one reconstruction of outlines from edges: for a fill style, the
// closed contours of every edge that names it on either side; for a line
// style, its edges joined into paths where they meet. Edges may come in any
// order and direction; chaining hashes the end points, so the cost stays
// near linear in the edges. Contours refer to the edges by index, so that a
// morph shape's end edges can be drawn along the start edges' contours.
#ifndef ZORBX_VECTOR_OUTLINE_HPP
#define ZORBX_VECTOR_OUTLINE_HPP

#include <cstdint>
#include <vector>

#include "vector/Shape.hpp"

enum class FillRule {
  kEvenOdd,  // sides and directions do not matter: any chaining fills the movie's regions
  kNonzero,  // DefineShape4's winding flag: edges run with the style on their right (fill1's side)
};

// One edge of a contour, run from (x0, y0) to (x1, y1), or backward.
struct EdgeStep {
  std::uint32_t edge = 0;  // index into the edges given
  bool reversed = false;
};

// Contours as runs of steps: contour i is steps[starts[i]] up to
// steps[starts[i + 1]] (or the end), and closed[i] says whether it ends
// where it starts. Each step starts where the one before it ends.
struct Outlines {
  std::vector<EdgeStep> steps;
  std::vector<std::uint32_t> starts;
  std::vector<bool> closed;

  std::size_t Count() const { return starts.size(); }
  // The first step of contour i and the one past its last.
  std::uint32_t Begin(std::size_t i) const { return starts[i]; }
  std::uint32_t End(std::size_t i) const {
    return i + 1 < starts.size() ? starts[i + 1] : static_cast<std::uint32_t>(steps.size());
  }
};

// Every style's outlines in a layer: fills[i] for fill style i + 1, lines[i]
// for line style i + 1; a style that no edge names has none.
struct LayerOutlines {
  std::vector<Outlines> fills;
  std::vector<Outlines> lines;
};
LayerOutlines BuildLayerOutlines(const ShapeLayer& layer, FillRule rule);

// The closed outlines of fill style `style` (1-based) of `edges`. Edges with
// the style on both sides, and straight edges of no length, are left out, as
// they bound nothing. Edges that do not close (damaged data) give open
// contours, chained as far as they go both ways.
// For the edges of a unit square with fill1 = 1: one closed contour of 4 steps.
Outlines FillOutlines(const std::vector<ShapeEdge>& edges, std::uint16_t style, FillRule rule);

// The paths of line style `style` (1-based): its edges joined end to end
// where they meet, the movie's own order and direction kept where it can be.
Outlines LinePaths(const std::vector<ShapeEdge>& edges, std::uint16_t style);

// The point where step `step` starts or ends.
struct OutlinePoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const OutlinePoint& o) const { return x == o.x && y == o.y; }
  bool operator!=(const OutlinePoint& o) const { return !(*this == o); }
};
inline OutlinePoint StepFrom(const ShapeEdge& e, bool reversed) {
  return reversed ? OutlinePoint{e.x1, e.y1} : OutlinePoint{e.x0, e.y0};
}
inline OutlinePoint StepTo(const ShapeEdge& e, bool reversed) {
  return reversed ? OutlinePoint{e.x0, e.y0} : OutlinePoint{e.x1, e.y1};
}

// The turn of a contour as seen on screen, with y growing downward.
enum class Turn { kClockwise, kCounterClockwise };

// Twice the signed area of contour i, curves exactly: positive when it turns
// clockwise on screen (y down), as the shoelace formula gives in these axes.
// A square (0,0) (10,0) (10,10) (0,10) run in that order: 200.
double ContourDoubleArea(const Outlines& outlines, std::size_t i, const std::vector<ShapeEdge>& edges);

// Reverses contours so that those inside an even number of others (outer
// ones) turn `outer` and the others (holes) the other way, so that the
// nonzero rule fills what even-odd fills; TrueType wants outer contours
// clockwise with y up, that is kClockwise here too (flipping y turns the
// contour and the way of looking at it alike). Quadratic in the contours:
// meant for glyphs.
void OrientByNesting(Outlines& outlines, const std::vector<ShapeEdge>& edges, Turn outer);

#endif  // ZORBX_VECTOR_OUTLINE_HPP
