// The tests' own geometry of outlines: which points a set of closed
// outlines fills, how far a point is from them, and how a drawing of them
// compares with that. Written from the geometry alone, apart from the code
// under test.
#ifndef ZORBX_TESTS_SUPPORT_OUTLINEGEOMETRY_HPP
#define ZORBX_TESTS_SUPPORT_OUTLINEGEOMETRY_HPP

#include <array>
#include <functional>
#include <vector>

#include "tests/support/FontReading.hpp"
#include "tests/support/FreeTypeFace.hpp"

namespace swftest {

struct Vec2 {
  double x = 0;
  double y = 0;
};
using Polyline = std::vector<Vec2>;  // closed: its last point joins its first

// Appends the points of the quadratic from `from` (left out) to `to`
// through `control`, in 16 steps.
void AppendQuadratic(Polyline& line, Vec2 from, Vec2 control, Vec2 to);

// TrueType contours as closed polylines: off-curve points are quadratic
// controls, and two in a row have an on-curve point halfway between them.
std::vector<Polyline> FlattenContours(const std::vector<ReadContour>& contours);

// How many times the outlines wind around `p`, counter-clockwise positive.
int WindingNumber(const std::vector<Polyline>& outlines, Vec2 p);
// Whether an odd number of outline edges cross a ray from `p`.
bool EvenOddInside(const std::vector<Polyline>& outlines, Vec2 p);
// The distance from `p` to the nearest edge.
double DistanceToOutlines(const std::vector<Polyline>& outlines, Vec2 p);

struct RasterCheck {
  int compared = 0;  // pixels far enough from every edge to be judged
  int inside = 0;    // of them, those that should be drawn
  int wrong = 0;     // drawn when they should not be, or the other way
};

// Compares the pixels of `raster` (drawn at `pixelsPerEm` of a font of
// `unitsPerEm`) whose centres stand `margin` font units or more from every
// edge with `inside`, over `box` (xMin, yMin, xMax, yMax in font units) and
// two pixels around; a pixel is drawn when its coverage is over half.
RasterCheck CompareRaster(const GlyphRaster& raster, int pixelsPerEm, int unitsPerEm,
                          const std::function<bool(Vec2)>& inside, const std::vector<Polyline>& edges,
                          double margin, const std::array<int, 4>& box);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_OUTLINEGEOMETRY_HPP
