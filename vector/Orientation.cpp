#include <cmath>

#include "vector/Outline.hpp"

namespace {

struct Point {
  double x;
  double y;
};

Point At(OutlinePoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The point of a step's edge at t on the way of the step.
Point OnStep(const ShapeEdge& e, bool reversed, double t) {
  const Point a = At(StepFrom(e, reversed));
  const Point b = At(StepTo(e, reversed));
  if (!e.curved) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  const double u = 1 - t;
  return {u * u * a.x + 2 * u * t * e.cx + t * t * b.x, u * u * a.y + 2 * u * t * e.cy + t * t * b.y};
}

// Whether `p` is inside contour i by the crossings of a ray toward +x, the
// curves taken as eight chords each: close enough for which contour holds
// which, as long as contours do not cross.
bool Inside(const Outlines& outlines, std::size_t i, const std::vector<ShapeEdge>& edges, Point p) {
  bool inside = false;
  for (std::uint32_t s = outlines.Begin(i); s < outlines.End(i); ++s) {
    const ShapeEdge& e = edges[outlines.steps[s].edge];
    const bool reversed = outlines.steps[s].reversed;
    const int pieces = e.curved ? 8 : 1;
    Point a = OnStep(e, reversed, 0);
    for (int k = 1; k <= pieces; ++k) {
      const Point b = OnStep(e, reversed, static_cast<double>(k) / pieces);
      if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
        inside = !inside;
      }
      a = b;
    }
  }
  // An open contour closes with a straight line back to its start.
  const std::uint32_t first = outlines.Begin(i);
  const std::uint32_t last = outlines.End(i) - 1;
  const Point a = At(StepTo(edges[outlines.steps[last].edge], outlines.steps[last].reversed));
  const Point b = At(StepFrom(edges[outlines.steps[first].edge], outlines.steps[first].reversed));
  if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
    inside = !inside;
  }
  return inside;
}

void Reverse(Outlines& outlines, std::size_t i) {
  std::uint32_t a = outlines.Begin(i);
  std::uint32_t b = outlines.End(i);
  while (a < b) {
    --b;
    EdgeStep front = outlines.steps[a];
    EdgeStep back = outlines.steps[b];
    front.reversed = !front.reversed;
    back.reversed = !back.reversed;
    outlines.steps[a] = back;
    outlines.steps[b] = front;
    ++a;
  }
}

}  // namespace

double ContourDoubleArea(const Outlines& outlines, std::size_t i, const std::vector<ShapeEdge>& edges) {
  double twice = 0;
  const std::uint32_t first = outlines.Begin(i);
  const std::uint32_t last = outlines.End(i) - 1;
  for (std::uint32_t s = first; s <= last; ++s) {
    const ShapeEdge& e = edges[outlines.steps[s].edge];
    const bool reversed = outlines.steps[s].reversed;
    const Point a = At(StepFrom(e, reversed));
    const Point b = At(StepTo(e, reversed));
    twice += a.x * b.y - b.x * a.y;
    if (e.curved) {
      // Between a parabola's arc and its chord lies two thirds of the
      // triangle of its control points.
      const double cx = e.cx - a.x;
      const double cy = e.cy - a.y;
      twice += 2.0 / 3.0 * (cx * (b.y - a.y) - cy * (b.x - a.x));
    }
  }
  const Point a = At(StepTo(edges[outlines.steps[last].edge], outlines.steps[last].reversed));
  const Point b = At(StepFrom(edges[outlines.steps[first].edge], outlines.steps[first].reversed));
  twice += a.x * b.y - b.x * a.y;
  return twice;
}

void OrientByNesting(Outlines& outlines, const std::vector<ShapeEdge>& edges, Turn outer) {
  const std::size_t n = outlines.Count();
  std::vector<bool> flip(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    const EdgeStep& step = outlines.steps[outlines.Begin(i)];
    const Point probe = OnStep(edges[step.edge], step.reversed, 0.5);
    int depth = 0;
    for (std::size_t j = 0; j < n; ++j) {
      if (j != i && Inside(outlines, j, edges, probe)) {
        ++depth;
      }
    }
    const bool clockwise = ContourDoubleArea(outlines, i, edges) > 0;
    const bool wantClockwise = (depth % 2 == 0) == (outer == Turn::kClockwise);
    flip[i] = clockwise != wantClockwise;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (flip[i]) {
      Reverse(outlines, i);
    }
  }
}
