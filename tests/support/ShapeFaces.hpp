// Planar subdivisions whose faces are known by construction, for judging
// what a renderer drew from a shape: a jittered grid of cells, some of its
// edges curved, with a point-in-face test and the distance to the nearest
// edge computed from the grid's own geometry.
#ifndef ZORBX_TESTS_SUPPORT_SHAPEFACES_HPP
#define ZORBX_TESTS_SUPPORT_SHAPEFACES_HPP

#include <cstdint>
#include <vector>

namespace swftest {

struct GridOptions {
  int columns = 6;
  int rows = 6;
  int cell = 600;    // twips
  int origin = 200;  // twips from 0 to the grid's first corner, on both axes
  int jitter = 120;  // twips an inner corner moves at most on each axis
  int curvedPercent = 40;
  unsigned seed = 1;        // which edges are curved, and how
  unsigned jitterSeed = 1;  // where the inner corners go
};

// One edge from corner a to corner b (a curve bends toward (cx, cy)); the
// cell on each side of it, -1 outside the grid. With y growing downward,
// `before` is the cell above a horizontal edge or left of a vertical one.
struct GridEdge {
  int a = 0;
  int b = 0;
  bool curved = false;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  int before = -1;
  int after = -1;
};

struct Grid {
  GridOptions options;
  std::vector<std::int32_t> x;  // corners, (columns + 1) * (rows + 1), row by row
  std::vector<std::int32_t> y;
  std::vector<GridEdge> edges;
  // The four edges of each cell (row by row): top, right, bottom, left.
  std::vector<std::vector<int>> cellEdges;

  int Cells() const { return options.columns * options.rows; }
  // The cell whose inside holds (px, py) in twips, or -1.
  int CellAt(double px, double py) const;
  // Whether an edge passes within `margin` twips of (px, py).
  bool NearEdge(double px, double py, double margin) const;
  // Each edge's bounding box (its ends and control point), which holds it.
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
};

// A grid; the same seed with another jitter seed gives the same cells and
// curves with the corners elsewhere (a morph shape's two ends).
Grid MakeGrid(const GridOptions& options);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SHAPEFACES_HPP
