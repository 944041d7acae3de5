// Shapes whose drawing is known by construction, each made into an SVG by
// the vector library from a tag built field by field, with the colour that
// every judged pixel must have: the samples that the rendering tests give
// to librsvg and to Chromium.
#ifndef ZORBX_TESTS_SUPPORT_SVGSAMPLES_HPP
#define ZORBX_TESTS_SUPPORT_SVGSAMPLES_HPP

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/SvgRender.hpp"
#include "vector/Svg.hpp"

namespace swftest {

enum class Renderer { kRsvg, kChromium };

struct Expected {
  bool judged = false;  // false near an edge, or where this renderer is not judged
  int r = 255;
  int g = 255;
  int b = 255;
  int tolerance = 3;  // per channel
};

struct SvgSample {
  std::string name;
  SvgDocument svg;
  int width = 0;  // pixels
  int height = 0;
  // What pixel (x, y) must show, over white.
  std::function<Expected(int x, int y, Renderer renderer)> expect;
  // The tag it was made from: its code and its body from the character id on.
  std::uint16_t tagCode = 0;
  Bytes tagBody;
};

// A jittered 6 x 6 grid with curved edges, its cells in two layers of
// styles (the second brought by a StateNewStyles record with its own
// indices), an opaque and a half-transparent colour among them, and a
// square of the second layer over cells of the first; every edge emitted
// in random order and direction.
SvgSample GridSample(unsigned seed);
// A five-pointed star of crossing edges and a square overlapping it, one
// style, in DefineShape4 with its winding flag (`nonzero`) or DefineShape3.
SvgSample StarSample(bool nonzero);
// Four gradients: linear with pad, radial with reflect, focal with repeat,
// and linear in linear RGB (judged against that formula in Chromium only,
// as librsvg ignores the interpolation mode).
SvgSample GradientSample();
// Picture fills of a 4 x 3 picture written into `folder` as "pic 1.png":
// repeating and smoothed under a rotation, clipped without smoothing, and
// one of a picture that the lookup does not know. The links are written
// as "provisional" and mended to the file's name.
SvgSample BitmapSample(const std::string& folder);
// That picture: its character id, its size and its RGB rows.
struct SamplePicture {
  std::uint16_t id = 0;
  int width = 0;
  int height = 0;
  Bytes rgb;
};
SamplePicture BitmapSamplePicture();
// Strokes: LINESTYLE widths, round caps and a hairline (DefineShape3).
SvgSample LineSample();
// LINESTYLE2: butt and square caps, miter and bevel joins (DefineShape4).
SvgSample LineStyle2Sample();
// The start or end SVG of a morph shape of a jittered grid whose corners
// move and whose colours change.
SvgSample MorphSample(bool end);

// Writes the sample's SVG as `name`.svg in `folder` and gives its path.
std::string WriteSample(const SvgSample& sample, const std::string& folder);

// The pixels that differ from what the sample expects, as text (the first
// few), and how many were judged.
struct Judgement {
  int judged = 0;
  int wrong = 0;
  std::string first;
};
// `raster` from (left, top) on, against the sample as drawn by `renderer`.
Judgement Judge(const SvgSample& sample, const Raster& raster, Renderer renderer, int left = 0, int top = 0);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SVGSAMPLES_HPP
