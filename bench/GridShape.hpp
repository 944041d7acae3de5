// The benchmark's shapes: grids of squares of four styles, every other
// edge curved, outlined, as a DefineShape3 tag's body.
#ifndef ZORBX_BENCH_GRIDSHAPE_HPP
#define ZORBX_BENCH_GRIDSHAPE_HPP

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/ShapeTags.hpp"

namespace bench {

// Shape `id`: a grid of `cells` x `cells` squares of 20 x 20 pixels, each of one of
// four styles, every other edge curved, outlined with a line style.
inline swftest::Bytes GridShape(int cells, unsigned seed, std::uint16_t id = 1) {
  std::mt19937 random(seed);
  std::vector<int> style(static_cast<std::size_t>(cells * cells));
  for (int& s : style) {
    s = static_cast<int>(random() % 4) + 1;
  }
  auto at = [&](int i, int j) {
    return i < 0 || j < 0 || i >= cells || j >= cells ? 0 : style[static_cast<std::size_t>(j * cells + i)];
  };
  const std::vector<FillStyle> fills = {swftest::SolidFill(200, 0, 0), swftest::SolidFill(0, 200, 0),
                                        swftest::SolidFill(0, 0, 200, 128), swftest::SolidFill(90, 90, 90)};
  const std::int32_t size = cells * 400;
  return swftest::ShapeTagBody(
      kTagDefineShape3, id, {0, size, 0, size}, fills, {swftest::PlainLine(20, 0, 0, 0)},
      [&](swftest::ShapeRecordWriter& w) {
        for (int j = 0; j <= cells; ++j) {
          for (int i = 0; i < cells; ++i) {
            w.MoveChange(i * 400, j * 400, at(i, j - 1), at(i, j), 1);
            if ((i + j) % 2 == 0) {
              w.CurveTo(i * 400 + 200, j * 400 + 60, i * 400 + 400, j * 400);
            } else {
              w.LineTo(i * 400 + 400, j * 400);
            }
          }
        }
        for (int i = 0; i <= cells; ++i) {
          for (int j = 0; j < cells; ++j) {
            w.MoveChange(i * 400, j * 400, at(i - 1, j), at(i, j), 1).LineTo(i * 400, j * 400 + 400);
          }
        }
        w.End();
      });
}

}  // namespace bench

#endif  // ZORBX_BENCH_GRIDSHAPE_HPP
