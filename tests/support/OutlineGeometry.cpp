/*
 * Turns font contours into polylines and judges a glyph's drawing against outlines.
 * FlattenContours replaces curves by short chords, so the point tests after it work on straight
 * edges alone, closing a line from its last point back to its first. CompareRaster walks pixel
 * centres in font units, passes over those near an edge, and counts where the drawing and the
 * caller's `inside` rule disagree.
 */
#include "tests/support/OutlineGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace swftest {

void AppendQuadratic(Polyline& line, Vec2 from, Vec2 control, Vec2 to) {
  for (int i = 1; i <= 16; ++i) {
    const double t = i / 16.0;
    const double a = (1 - t) * (1 - t);
    const double b = 2 * t * (1 - t);
    const double c = t * t;
    line.push_back(Vec2{a * from.x + b * control.x + c * to.x, a * from.y + b * control.y + c * to.y});
  }
}

std::vector<Polyline> FlattenContours(const std::vector<ReadContour>& contours) {
  std::vector<Polyline> lines;
  for (const ReadContour& contour : contours) {
    const std::size_t n = contour.size();
    if (n == 0) {
      continue;
    }
    auto at = [&contour, n](std::size_t i) {
      return Vec2{double(contour[i % n].x), double(contour[i % n].y)};
    };
    auto mid = [](Vec2 a, Vec2 b) { return Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // Start on a point on the curve, or halfway between the last and the first when none is.
    std::size_t first = 0;
    while (first < n && !contour[first].onCurve) {
      ++first;
    }
    const bool allOff = first == n;
    const Vec2 start = allOff ? mid(at(n - 1), at(0)) : at(first);
    // The walk takes n points from here. With an on-curve start it ends on that start again, so
    // only a contour wholly off the curve has a control pending after the loop. Controls (0,0),
    // (2,0), (2,2), (0,2) start at (0,1), and the last curve bends through (0,2) back to it.
    const std::size_t from = allOff ? 0 : first + 1;
    Polyline line{start};
    Vec2 current = start;
    bool pending = false;
    Vec2 control;
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = from + k;
      const Vec2 q = at(i);
      if (contour[i % n].onCurve) {
        if (pending) {
          AppendQuadratic(line, current, control, q);
        } else {
          line.push_back(q);
        }
        pending = false;
        current = q;
      } else {
        if (pending) {
          const Vec2 m = mid(control, q);
          AppendQuadratic(line, current, control, m);
          current = m;
        }
        pending = true;
        control = q;
      }
    }
    if (pending) {
      AppendQuadratic(line, current, control, start);
    }
    line.pop_back();  // the start again, which the line holds
    if (line.empty()) {
      line.push_back(start);
    }
    lines.push_back(line);
  }
  return lines;
}

int WindingNumber(const std::vector<Polyline>& outlines, Vec2 p) {
  int winding = 0;
  for (const Polyline& line : outlines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Vec2 a = line[i];
      const Vec2 b = line[(i + 1) % line.size()];
      const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
      // Half-open in y: where two rising edges meet at p's height only one counts, and a level
      // edge never does. In the square (0,0), (2,0), (2,2), (0,2), p = (1,1) gets side 2 on the
      // right edge, and the winding is 1.
      if (a.y <= p.y && b.y > p.y && side > 0) {
        ++winding;
      } else if (a.y > p.y && b.y <= p.y && side < 0) {
        --winding;
      }
    }
  }
  return winding;
}

bool EvenOddInside(const std::vector<Polyline>& outlines, Vec2 p) {
  bool inside = false;
  for (const Polyline& line : outlines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Vec2 a = line[i];
      const Vec2 b = line[(i + 1) % line.size()];
      // The ray runs toward +x. The ends lie on different sides of p's height, so b.y - a.y is not
      // 0 in the division.
      if ((a.y <= p.y) != (b.y <= p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
        inside = !inside;
      }
    }
  }
  return inside;
}

double DistanceToOutlines(const std::vector<Polyline>& outlines, Vec2 p) {
  double best = std::numeric_limits<double>::max();
  for (const Polyline& line : outlines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Vec2 a = line[i];
      const Vec2 b = line[(i + 1) % line.size()];
      const double dx = b.x - a.x;
      const double dy = b.y - a.y;
      const double length = dx * dx + dy * dy;
      // An edge of no length is measured as a single point.
      const double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
      best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
  }
  return best;
}

RasterCheck CompareRaster(const GlyphRaster& raster, int pixelsPerEm, int unitsPerEm,
                          const std::function<bool(Vec2)>& inside, const std::vector<Polyline>& edges,
                          double margin, const std::array<int, 4>& box) {
  // Font units per pixel: 1000 units at 20 pixels give 50, so a box from x = 100 to 730 covers
  // pixels 0 to 16.
  const double scale = double(unitsPerEm) / pixelsPerEm;
  RasterCheck check;
  const int x0 = int(std::floor(box[0] / scale)) - 2;
  const int x1 = int(std::ceil(box[2] / scale)) + 2;
  const int y0 = int(std::floor(box[1] / scale)) - 2;
  const int y1 = int(std::ceil(box[3] / scale)) + 2;
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const Vec2 centre{(px + 0.5) * scale, (py + 0.5) * scale};
      if (DistanceToOutlines(edges, centre) < margin) {
        continue;
      }
      // py grows upward and raster rows grow downward: with top 12, py 11 is row 0 and py 0 is row
      // 11.
      const bool drawn = raster.At(px - raster.left, raster.top - 1 - py) > 127;
      const bool expected = inside(centre);
      ++check.compared;
      check.inside += expected ? 1 : 0;
      check.wrong += drawn != expected ? 1 : 0;
    }
  }
  return check;
}

}  // namespace swftest
