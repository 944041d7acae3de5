// What paints a path: a colour, or a gradient or picture pattern written
// just before the path; internal to the vector library.
#ifndef ZORBX_VECTOR_SVGPAINT_HPP
#define ZORBX_VECTOR_SVGPAINT_HPP

#include <cstdint>
#include <string>

#include "vector/Shape.hpp"
#include "vector/Svg.hpp"

struct SvgPaint {
  bool drawn = false;        // false: a bitmap fill with no picture, and nothing written
  std::string value;         // "#rrggbb" or "url(#s4)"
  std::uint8_t alpha = 255;  // a colour's own
  bool linked = false;       // a picture's link was written, where `link` says
  SvgLink link;
};

// Writes to `out` the paint server that `fill` needs (none for a colour),
// with the id "s" and `id`, and gives the paint. `bounds` is where the
// shape draws, in twips, so that a clipped picture's edges reach all of it.
SvgPaint WritePaint(std::string& out, const FillStyle& fill, unsigned id, const ShapeRect& bounds,
                    const PictureLookup& pictures);

#endif  // ZORBX_VECTOR_SVGPAINT_HPP
