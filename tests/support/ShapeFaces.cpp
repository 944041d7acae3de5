/*
 * Builds a jittered grid of cells from seeds, then answers which cell holds a point and whether an
 * edge passes near it. MakeGrid places the corners first, since the edges are computed from them,
 * then files each edge under the cells on its sides and keeps its box at the same index. CellAt
 * and NearEdge start from the cell the point would be in without jitter, look around it, pass over
 * edges by their boxes and walk the rest as chords from OnEdge.
 */
#include "tests/support/ShapeFaces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace swftest {

namespace {

// With the default cell of 600 a curve's control point stands up to 100 twips off the straight
// line, so the curve strays about 50, and each of 32 chords misses it by at most about 50 / 1024,
// or 0.05 twips.
constexpr int kChords = 32;

struct Pt {
  double x, y;
};

Pt OnEdge(const Grid& g, const GridEdge& e, double t) {
  const Pt a{double(g.x[static_cast<std::size_t>(e.a)]), double(g.y[static_cast<std::size_t>(e.a)])};
  const Pt b{double(g.x[static_cast<std::size_t>(e.b)]), double(g.y[static_cast<std::size_t>(e.b)])};
  const double u = 1 - t;
  if (!e.curved) {
    return {u * a.x + t * b.x, u * a.y + t * b.y};
  }
  return {u * u * a.x + 2 * u * t * e.cx + t * t * b.x, u * u * a.y + 2 * u * t * e.cy + t * t * b.y};
}

double SegmentDistance(Pt p, Pt a, Pt b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len = dx * dx + dy * dy;
  double t = len > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

Grid MakeGrid(const GridOptions& o) {
  Grid g;
  g.options = o;
  const int cols = o.columns;
  const int rows = o.rows;
  // Corners and curves draw from separate engines, so a new jitterSeed moves the corners without
  // changing which edges are curved.
  std::mt19937 jitter(o.jitterSeed);
  std::mt19937 shape(o.seed);
  std::uniform_int_distribution<int> move(-o.jitter, o.jitter);
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= cols; ++i) {
      const bool inner = i > 0 && i < cols && j > 0 && j < rows;
      g.x.push_back(o.origin + i * o.cell + (inner ? move(jitter) : 0));
      g.y.push_back(o.origin + j * o.cell + (inner ? move(jitter) : 0));
    }
  }
  auto corner = [&](int i, int j) { return j * (cols + 1) + i; };
  auto cell = [&](int i, int j) { return i < 0 || j < 0 || i >= cols || j >= rows ? -1 : j * cols + i; };
  g.cellEdges.assign(static_cast<std::size_t>(cols * rows), std::vector<int>(4, -1));
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<int> bulge(-o.cell / 6, o.cell / 6);
  auto addEdge = [&](int a, int b, int before, int after) {
    GridEdge e;
    e.a = a;
    e.b = b;
    e.before = before;
    e.after = after;
    // Decided by the shape's seed alone, so that both ends of a morph agree.
    const bool curved = percent(shape) < o.curvedPercent;
    // Drawn for straight edges too, so that curvedPercent does not shift the numbers that later
    // edges get.
    const int offset = bulge(shape);
    const std::int32_t mx = (g.x[static_cast<std::size_t>(a)] + g.x[static_cast<std::size_t>(b)]) / 2;
    const std::int32_t my = (g.y[static_cast<std::size_t>(a)] + g.y[static_cast<std::size_t>(b)]) / 2;
    const std::int32_t dx = g.x[static_cast<std::size_t>(b)] - g.x[static_cast<std::size_t>(a)];
    const std::int32_t dy = g.y[static_cast<std::size_t>(b)] - g.y[static_cast<std::size_t>(a)];
    const double length = std::hypot(dx, dy);
    e.curved = curved;
    // Moves the midpoint at right angles to the edge. From (200,200) to (800,200) with offset 60
    // the control point is (500,260), and the curve's own middle reaches y = 230.
    e.cx = mx + static_cast<std::int32_t>(std::lround(-dy / length * offset));
    e.cy = my + static_cast<std::int32_t>(std::lround(dx / length * offset));
    g.edges.push_back(e);
    // A quadratic stays within the box of its ends and control point; a straight edge repeats
    // corner a in place of the control.
    const double xs[3] = {double(g.x[static_cast<std::size_t>(a)]), double(g.x[static_cast<std::size_t>(b)]),
                          double(e.curved ? e.cx : g.x[static_cast<std::size_t>(a)])};
    const double ys[3] = {double(g.y[static_cast<std::size_t>(a)]), double(g.y[static_cast<std::size_t>(b)]),
                          double(e.curved ? e.cy : g.y[static_cast<std::size_t>(a)])};
    g.boxes.push_back({*std::min_element(xs, xs + 3), *std::min_element(ys, ys + 3),
                       *std::max_element(xs, xs + 3), *std::max_element(ys, ys + 3)});
    return static_cast<int>(g.edges.size() - 1);
  };
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i < cols; ++i) {
      // The top of the cell below and the bottom of the cell above. Both hold the same edge, so no
      // gap opens between neighbours.
      const int e = addEdge(corner(i, j), corner(i + 1, j), cell(i, j - 1), cell(i, j));
      if (cell(i, j) >= 0) {
        g.cellEdges[static_cast<std::size_t>(cell(i, j))][0] = e;
      }
      if (cell(i, j - 1) >= 0) {
        g.cellEdges[static_cast<std::size_t>(cell(i, j - 1))][2] = e;
      }
    }
  }
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i <= cols; ++i) {
      // The left side of the cell to its right and the right side of the cell to its left.
      const int e = addEdge(corner(i, j), corner(i, j + 1), cell(i - 1, j), cell(i, j));
      if (cell(i, j) >= 0) {
        g.cellEdges[static_cast<std::size_t>(cell(i, j))][3] = e;
      }
      if (cell(i - 1, j) >= 0) {
        g.cellEdges[static_cast<std::size_t>(cell(i - 1, j))][1] = e;
      }
    }
  }
  return g;
}

int Grid::CellAt(double px, double py) const {
  const int ci = static_cast<int>(std::floor((px - options.origin) / options.cell));
  const int cj = static_cast<int>(std::floor((py - options.origin) / options.cell));
  // The cell that the point would be in without jitter first, then its neighbours.
  for (int k = 0; k < 10; ++k) {
    // k = 1 to 9 runs through the 3 x 3 block row by row, from (-1,-1) to (1,1); k = 5 is the
    // middle again and is passed over. A point that jitter and curves put more than one cell away
    // would not be found.
    const int i = ci + (k == 0 ? 0 : (k - 1) % 3 - 1);
    const int j = cj + (k == 0 ? 0 : (k - 1) / 3 - 1);
    if ((k > 0 && i == ci && j == cj) || i < 0 || j < 0 || i >= options.columns || j >= options.rows) {
      continue;
    }
    const int c = j * options.columns + i;
    bool inside = false;
    for (int e : cellEdges[static_cast<std::size_t>(c)]) {
      const Box& box = boxes[static_cast<std::size_t>(e)];
      if (py < box.y0 || py > box.y1 || px > box.x1) {
        continue;  // no crossing of the ray toward +x
      }
      const GridEdge& edge = edges[static_cast<std::size_t>(e)];
      Pt a = OnEdge(*this, edge, 0);
      for (int n = 1; n <= kChords; ++n) {
        const Pt b = OnEdge(*this, edge, static_cast<double>(n) / kChords);
        // An end at exactly py counts as not below it, so a corner shared by two chords is not
        // crossed twice where the outline passes through.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) {
          inside = !inside;
        }
        a = b;
      }
    }
    if (inside) {
      return c;
    }
  }
  return -1;
}

bool Grid::NearEdge(double px, double py, double margin) const {
  const int ci = static_cast<int>(std::floor((px - options.origin) / options.cell));
  const int cj = static_cast<int>(std::floor((py - options.origin) / options.cell));
  for (int j = cj - 1; j <= cj + 1; ++j) {
    for (int i = ci - 1; i <= ci + 1; ++i) {
      // Clamping gives a point outside the grid the border cells to measure against; some cells
      // are then looked at more than once.
      const int ic = std::clamp(i, 0, options.columns - 1);
      const int jc = std::clamp(j, 0, options.rows - 1);
      for (int e : cellEdges[static_cast<std::size_t>(jc * options.columns + ic)]) {
        const Box& box = boxes[static_cast<std::size_t>(e)];
        // The box grown by the margin rules out far edges cheaply. Only the block around the point
        // is searched, so the margin must stay well below the cell size.
        if (px < box.x0 - margin || px > box.x1 + margin || py < box.y0 - margin || py > box.y1 + margin) {
          continue;
        }
        const GridEdge& edge = edges[static_cast<std::size_t>(e)];
        Pt a = OnEdge(*this, edge, 0);
        for (int n = 1; n <= kChords; ++n) {
          const Pt b = OnEdge(*this, edge, static_cast<double>(n) / kChords);
          if (SegmentDistance({px, py}, a, b) < margin) {
            return true;
          }
          a = b;
        }
      }
    }
  }
  return false;
}

}  // namespace swftest
