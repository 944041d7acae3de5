/*
 * Builds sample shapes together with a rule that tells, pixel by pixel, which colour a correct
 * rendering shows. Each sample function encodes a shape as a tag body, reads it back, has it
 * written as SVG, and stores a function that works out the expected colour from the input
 * geometry, not from the SVG. WriteSample saves the SVG for a renderer, and Judge compares the
 * raster with that function. Pixels near edges, gradient seams and other places where renderers
 * may differ are left unjudged. Random choices come from fixed or given seeds, so the order of
 * draws is part of a sample.
 */
#include "tests/support/SvgSamples.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <stdexcept>
#include <utility>

#include "tests/support/ShapeFaces.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/TestFiles.hpp"
#include "vector/ShapeRecords.hpp"

namespace swftest {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Pixels this close to an edge (in twips: 1.5 pixels) are not judged.
constexpr double kEdgeMargin = 30;

struct Rgb {
  int r, g, b;
};

Rgb OverWhite(const ShapeColor& c) {
  // Rounds to the nearest value: 30 at alpha 128 gives (3840 + 32385 + 127) / 255 = 142.
  auto mix = [&](int v) { return (v * c.a + 255 * (255 - c.a) + 127) / 255; };
  return {mix(c.r), mix(c.g), mix(c.b)};
}

// Marks the pixel as judged; the expect functions return a default Expected where they make no
// claim.
Expected Want(Rgb c, int tolerance = 3) { return {true, c.r, c.g, c.b, tolerance}; }

// Maps (u, v) to (a*u + c*v + tx, b*u + d*v + ty). The four factors become 16.16 fixed point, so
// 1.0 is stored as 65536, while tx and ty are plain twips.
ShapeMatrix Matrix(double a, double b, double c, double d, std::int32_t tx, std::int32_t ty) {
  ShapeMatrix m;
  m.scaleX = static_cast<std::int32_t>(std::lround(a * 65536));
  m.rotateSkew0 = static_cast<std::int32_t>(std::lround(b * 65536));
  m.rotateSkew1 = static_cast<std::int32_t>(std::lround(c * 65536));
  m.scaleY = static_cast<std::int32_t>(std::lround(d * 65536));
  m.translateX = tx;
  m.translateY = ty;
  return m;
}

// Where twips point (x, y) comes from under `m`: its inverse, in the
// matrix's own units (gradient square twips, picture pixels).
void Inverse(const ShapeMatrix& m, double x, double y, double& u, double& v) {
  const double a = m.scaleX / 65536.0;
  const double b = m.rotateSkew0 / 65536.0;
  const double c = m.rotateSkew1 / 65536.0;
  const double d = m.scaleY / 65536.0;
  // The division below needs a matrix that does not flatten the plane, so the determinant must not
  // be 0.
  const double det = a * d - b * c;
  const double px = x - m.translateX;
  const double py = y - m.translateY;
  u = (d * px - c * py) / det;
  v = (a * py - b * px) / det;
}

// One edge with its styles, in twips, for emitting.
struct Placed {
  // The index fill0 belongs to the left side of the direction of travel on screen, fill1 to the
  // right; 0 means no style. The control point counts only when the edge is curved.
  std::int32_t x0, y0, cx, cy, x1, y1;
  bool curved;
  int fill0, fill1, line;
};

Placed Reversed(Placed e) {
  std::swap(e.x0, e.x1);
  std::swap(e.y0, e.y1);
  // Turning the edge round exchanges its sides, so the fills swap with the end points. The control
  // point stays, because a quadratic curve has the same one in both directions.
  std::swap(e.fill0, e.fill1);
  return e;
}

// Emits edges as records with the style changes and moves they need; the
// pen and the styles in force carry over from call to call.
class Emitter {
 public:
  explicit Emitter(ShapeRecordWriter& w) : w_(w) {}

  void Edge(const Placed& e) {
    // A style already in force is sent as -1. Change is called only when something differs, since
    // a change record without any content would read as the end of the shape.
    const int f0 = e.fill0 != fill0_ ? e.fill0 : -1;
    const int f1 = e.fill1 != fill1_ ? e.fill1 : -1;
    const int l = e.line != line_ ? e.line : -1;
    if (e.x0 != x_ || e.y0 != y_) {
      w_.MoveChange(e.x0, e.y0, f0, f1, l);
    } else if (f0 >= 0 || f1 >= 0 || l >= 0) {
      w_.Change(f0, f1, l);
    }
    // What was just sent becomes the state that the next edge is compared with; skipping this
    // would drop or repeat style changes.
    fill0_ = e.fill0;
    fill1_ = e.fill1;
    line_ = e.line;
    if (e.curved) {
      w_.CurveTo(e.cx, e.cy, e.x1, e.y1);
    } else {
      w_.LineTo(e.x1, e.y1);
    }
    x_ = e.x1;
    y_ = e.y1;
  }
  // New style arrays leave no style in force.
  void NewStyles(std::uint16_t tagCode, const std::vector<FillStyle>& fills,
                 const std::vector<LineStyle>& lines) {
    w_.NewStyles(tagCode, fills, lines);
    // The indices restart at 0 to match the new arrays, but the pen is kept, because the record
    // does not move it.
    fill0_ = fill1_ = line_ = 0;
  }

 private:
  ShapeRecordWriter& w_;
  std::int32_t x_ = 0;
  std::int32_t y_ = 0;
  int fill0_ = 0;
  int fill1_ = 0;
  int line_ = 0;
};

// The edges shuffled and about half of them turned around.
std::vector<Placed> Scrambled(std::vector<Placed> edges, std::mt19937& random) {
  // Neither order nor direction alters the picture, as every edge still names the fills on both
  // its sides. Whoever reads the shape has to join the outlines again.
  std::shuffle(edges.begin(), edges.end(), random);
  for (Placed& e : edges) {
    if (random() % 2 != 0) {
      e = Reversed(e);
    }
  }
  return edges;
}

Placed FromGrid(const Grid& g, const GridEdge& e, int fill0, int fill1) {
  // The caller gives the fill of the cell before the edge as fill0 and that of the cell after it
  // as fill1. No line style is set.
  const auto a = static_cast<std::size_t>(e.a);
  const auto b = static_cast<std::size_t>(e.b);
  Placed p{g.x[a], g.y[a], e.cx, e.cy, g.x[b], g.y[b], e.curved, fill0, fill1, 0};
  // A straight edge gets its end point as control point, so the members hold defined values.
  if (!e.curved) {
    p.cx = p.x1;
    p.cy = p.y1;
  }
  return p;
}

double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax;
  const double dy = by - ay;
  const double len = dx * dx + dy * dy;
  // Clamping t keeps the nearest point on the segment instead of the endless line; a segment of no
  // length is measured as a point.
  const double t = len > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len, 0.0, 1.0) : 0.0;
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

VectorShape Read(std::uint16_t code, const Bytes& body) {
  VectorShape shape;
  const ShapeStatus status = ReadShapeTag(code, body.data(), body.size(), shape);
  // A sample that cannot be read back would make the later comparison meaningless, so it stops the
  // test here.
  if (!status.ok()) {
    throw std::runtime_error("a sample shape does not read back");
  }
  return shape;
}

// A pixel's centre in twips.
double Centre(int pixel) { return (pixel + 0.5) * 20; }

}  // namespace

SvgSample GridSample(unsigned seed) {
  GridOptions options;
  options.seed = seed;
  // The shift of the grid points has its own seed, apart from the one that the other choices
  // depend on.
  options.jitterSeed = seed + 1000;
  const Grid grid = MakeGrid(options);
  // This one generator picks the cell styles and then scrambles both layers; one more draw in
  // between changes everything after it.
  std::mt19937 random(seed);
  const std::vector<FillStyle> first = {SolidFill(220, 30, 30), SolidFill(30, 160, 40, 128),
                                        SolidFill(40, 60, 200), SolidFill(230, 200, 20)};
  // Cells use the first four of these; the fifth is kept for the square that lies over the first
  // layer.
  const std::vector<FillStyle> second = {SolidFill(20, 200, 210), SolidFill(200, 40, 190),
                                         SolidFill(250, 140, 20, 160), SolidFill(90, 90, 90),
                                         SolidFill(10, 20, 90)};
  const int overlayStyle = 5;
  // Rows above this one belong to the first layer, the rest to the second.
  const int half = options.rows / 2;
  // Each cell's style in its own layer's arrays: 0 (none) to 4.
  std::vector<int> style(static_cast<std::size_t>(grid.Cells()));
  for (int& s : style) {
    s = static_cast<int>(random() % 5);
  }
  const int columns = options.columns;
  // By value: the judge keeps it after this function returns.
  auto layerOf = [columns, half](int cell) { return cell / columns < half ? 1 : 2; };
  // A cell outside the grid, or one of the other layer, counts as empty. An edge between the two
  // layers can therefore be emitted twice, each time with a fill on one side only.
  auto styleIn = [&](int cell, int layer) {
    return cell >= 0 && layerOf(cell) == layer ? style[static_cast<std::size_t>(cell)] : 0;
  };
  std::vector<Placed> layers[2];
  for (const GridEdge& e : grid.edges) {
    for (int layer = 1; layer <= 2; ++layer) {
      const int before = styleIn(e.before, layer);
      const int after = styleIn(e.after, layer);
      // An edge with nothing on either side would draw nothing and is left out.
      if (before != 0 || after != 0) {
        layers[layer - 1].push_back(FromGrid(grid, e, before, after));
      }
    }
  }
  // The square over the first layer's cells, in the second layer.
  const std::int32_t sx0 = 1200, sy0 = 400, sx1 = 2200, sy1 = 1400;
  // The first corner is repeated at the end, so the loops can use k + 1 without wrapping round.
  const std::int32_t square[5][2] = {{sx0, sy0}, {sx1, sy0}, {sx1, sy1}, {sx0, sy1}, {sx0, sy0}};
  for (int k = 0; k < 4; ++k) {
    // The corners run clockwise on screen, which puts the inside on the right, so the style goes
    // into fill1.
    layers[1].push_back({square[k][0], square[k][1], square[k + 1][0], square[k + 1][1], square[k + 1][0],
                         square[k + 1][1], false, 0, overlayStyle, 0});
  }
  // The layers are scrambled separately: their indices refer to different arrays, and the second
  // must be painted over the first.
  const std::vector<Placed> one = Scrambled(layers[0], random);
  const std::vector<Placed> two = Scrambled(layers[1], random);
  const Bytes body =
      ShapeTagBody(kTagDefineShape3, 1, {0, 4000, 0, 4000}, first, {}, [&](ShapeRecordWriter& w) {
        Emitter emit(w);
        for (const Placed& e : one) {
          emit.Edge(e);
        }
        // This must stand between the two loops, because from here on an index means an entry of
        // the second array.
        emit.NewStyles(kTagDefineShape3, second, {});
        for (const Placed& e : two) {
          emit.Edge(e);
        }
        w.End();
      });
  SvgSample sample;
  sample.name = "grid" + std::to_string(seed);
  sample.tagCode = kTagDefineShape3;
  sample.tagBody = body;
  // No fill here shows a picture, so no lookup for pictures is passed.
  sample.svg = WriteShapeSvg(Read(kTagDefineShape3, body), nullptr);
  // 4000 twips at 20 to a pixel make 200 pixels.
  sample.width = sample.height = 200;
  // The tests run in a fixed order: near an edge nothing is claimed, then the square decides, and
  // only then the cell beneath.
  sample.expect = [=](int x, int y, Renderer) {
    const double px = Centre(x);
    const double py = Centre(y);
    // Smoothing mixes the colours along edges, so those pixels are passed over, also where the
    // square hides the edge.
    if (grid.NearEdge(px, py, kEdgeMargin)) {
      return Expected{};
    }
    for (int k = 0; k < 4; ++k) {
      if (SegmentDistance(px, py, square[k][0], square[k][1], square[k + 1][0], square[k + 1][1]) <
          kEdgeMargin) {
        return Expected{};
      }
    }
    if (px > sx0 && px < sx1 && py > sy0 && py < sy1) {
      // The fill of the square is opaque, so the cells below do not enter the colour; a
      // translucent one would need blending here.
      return Want(OverWhite(second[overlayStyle - 1].color));
    }
    const int cell = grid.CellAt(px, py);
    const int s = cell >= 0 ? style[static_cast<std::size_t>(cell)] : 0;
    if (s == 0) {
      return Want({255, 255, 255});
    }
    // The style number is relative to the array of the cell's own layer and starts at 1, hence the
    // choice of array and the - 1.
    const std::vector<FillStyle>& fills = layerOf(cell) == 1 ? first : second;
    return Want(OverWhite(fills[static_cast<std::size_t>(s - 1)].color));
  };
  return sample;
}

SvgSample StarSample(bool nonzero) {
  // The star's tips, clockwise on screen from the top, joined every other one.
  std::vector<std::pair<double, double>> loop;
  for (int k = 0; k < 5; ++k) {
    // The tips are visited in the order 0, 2, 4, 1, 3. For k = 1 the angle is 144 degrees, which
    // gives the point (2940, 3294).
    const double angle = 2 * kPi * ((k * 2) % 5) / 5;
    loop.emplace_back(std::round(2000 + 1600 * std::sin(angle)), std::round(2000 - 1600 * std::cos(angle)));
  }
  // The rectangle overlaps the star and also runs clockwise, so where they meet the windings add
  // up and the two fill rules differ.
  std::vector<std::vector<std::pair<double, double>>> loops = {
      loop, {{300, 2200}, {1700, 2200}, {1700, 3700}, {300, 3700}}};
  std::vector<Placed> edges;
  for (const auto& l : loops) {
    for (std::size_t k = 0; k < l.size(); ++k) {
      const auto& a = l[k];
      const auto& b = l[(k + 1) % l.size()];
      const auto ax = static_cast<std::int32_t>(a.first), ay = static_cast<std::int32_t>(a.second);
      const auto bx = static_cast<std::int32_t>(b.first), by = static_cast<std::int32_t>(b.second);
      // All edges have the fill on their right and nothing on their left, even those inside the
      // star; the fill rule alone decides what is covered.
      edges.push_back({ax, ay, bx, by, bx, by, false, 0, 1, 0});
    }
  }
  std::mt19937 random(nonzero ? 5 : 6);
  edges = Scrambled(edges, random);
  const FillStyle colour = SolidFill(30, 120, 200);
  // The winding rule is a bit of the flag byte, which ShapeTagBody writes only for DefineShape4;
  // the even-odd sample needs no such byte.
  const std::uint16_t code = nonzero ? kTagDefineShape4 : kTagDefineShape3;
  const Bytes body = ShapeTagBody(
      code, 2, {0, 4000, 0, 4000}, {colour}, {},
      [&](ShapeRecordWriter& w) {
        Emitter emit(w);
        for (const Placed& e : edges) {
          emit.Edge(e);
        }
        w.End();
      },
      nonzero ? 0x04 : 0x00);
  SvgSample sample;
  sample.name = nonzero ? "star_nonzero" : "star_evenodd";
  sample.tagCode = code;
  sample.tagBody = body;
  sample.svg = WriteShapeSvg(Read(code, body), nullptr);
  sample.width = sample.height = 200;
  sample.expect = [=](int x, int y, Renderer) {
    const double px = Centre(x);
    const double py = Centre(y);
    // Counts the edges that a ray to the right of the pixel crosses, with a sign for their
    // direction.
    int winding = 0;
    for (const auto& l : loops) {
      for (std::size_t k = 0; k < l.size(); ++k) {
        const auto& a = l[k];
        const auto& b = l[(k + 1) % l.size()];
        if (SegmentDistance(px, py, a.first, a.second, b.first, b.second) < kEdgeMargin) {
          return Expected{};
        }
        // Taking y <= py on one side only counts a corner shared by two edges once. It also skips
        // horizontal edges, for which the division would be by 0.
        if ((a.second <= py) != (b.second <= py) &&
            px < a.first + (py - a.second) * (b.first - a.first) / (b.second - a.second)) {
          // An edge going down the screen counts +1, one going up -1.
          winding += b.second > a.second ? 1 : -1;
        }
      }
    }
    // At pixel (100, 100), in the middle of the star, the winding is 2: filled by the nonzero
    // rule, white by even-odd. The remainder may be -1, so it is compared with 0 and not with 1.
    const bool filled = nonzero ? winding != 0 : winding % 2 != 0;
    return Want(filled ? OverWhite(colour.color) : Rgb{255, 255, 255});
  };
  return sample;
}

namespace {

struct GradientBox {
  FillStyle fill;
  std::int32_t x0, y0, x1, y1;  // twips
  bool linearLight;
};

// The sRGB transfer curve and, below it, its inverse; both work on values from 0 to 1.
double Srgb(double linear) {
  return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}
double Linear(double srgb) { return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4); }

// The colour of `fill` at twips (x, y), by the gradient's own definition:
// its square through the matrix, the spread, the stops.
Rgb GradientAt(const FillStyle& fill, double x, double y, bool* nearSeam) {
  double u = 0;
  double v = 0;
  // From here on the point is in the gradient's own square, which reaches from -16384 to 16384 on
  // both axes.
  Inverse(fill.matrix, x, y, u, v);
  double t = 0;
  if (fill.type == kFillLinearGradient) {
    // The left side of the square gives 0, its middle 0.5 and its right side 1; points beyond fall
    // outside that range until the spread is applied.
    t = (u + 16384) / 32768;
  } else if (fill.type == kFillRadialGradient) {
    t = std::hypot(u, v) / 16384;
  } else {
    // From the focal point f through (u, v) to the circle: t is the part of
    // that way already gone.
    const double f = fill.focalPoint / 256.0 * 16384;
    // The focal point is a fraction of the radius in 8.8 fixed point: 128 means 0.5, so f is 8192.
    const double dx = u - f;
    const double dy = v;
    const double a = dx * dx + dy * dy;
    const double b = 2 * f * dx;
    const double c = f * f - 16384.0 * 16384.0;
    // Solves for the factor s that stretches the way from the focal point until it meets the
    // circle. With the focal point inside the circle c is negative, so exactly one root is
    // positive. For f = 8192 and u = 12288, v = 0, s is 2 and t is 0.5.
    const double s = (-b + std::sqrt(b * b - 4 * a * c)) / (2 * a);
    // At the focal point itself a is 0 and s has no meaning, so t is set to the start of the
    // gradient.
    t = a > 0 ? 1 / s : 0;
  }
  // A repeating gradient jumps from its last colour to its first at whole values of t; a renderer
  // may land on either side there.
  if (nearSeam != nullptr) {
    *nearSeam = fill.spread == 2 && std::fabs(t - std::round(t)) < 0.03;
  }
  // Repeating keeps the fraction, so 2.3 becomes 0.3. Reflecting runs back on every second pass,
  // so 1.3 becomes 0.7. Any other spread is left to the clamp below, which holds the end colours.
  if (fill.spread == 2) {
    t -= std::floor(t);
  } else if (fill.spread == 1) {
    t = std::fmod(std::fabs(t), 2.0);
    if (t > 1) {
      t = 2 - t;
    }
  }
  const double ratio = std::clamp(t, 0.0, 1.0) * 255;
  const std::vector<GradientStop>& stops = fill.stops;
  std::size_t k = 0;
  // Finds the pair of stops around the ratio; the stops must be sorted and there must be at least
  // one. With stops at 0, 128 and 255, t = 0.75 gives a ratio of 191.25, so k is 1.
  while (k + 1 < stops.size() && stops[k + 1].ratio < ratio) {
    ++k;
  }
  const GradientStop& a = stops[k];
  const GradientStop& b = stops[std::min(k + 1, stops.size() - 1)];
  // For that ratio w is 63.25 / 127, about 0.498. Past the last stop, or between two stops of
  // equal ratio, w is 0 and nothing is divided by zero.
  const double w = b.ratio > a.ratio ? std::clamp((ratio - a.ratio) / (b.ratio - a.ratio), 0.0, 1.0) : 0.0;
  const bool linearLight = fill.interpolation == 1;
  auto mix = [&](int ca, int cb) {
    if (!linearLight) {
      return static_cast<int>(std::lround(ca + (cb - ca) * w));
    }
    // Mixing in linear light gives brighter middles: halfway from 255 to 0 comes out as 188, where
    // the plain mix gives 128.
    const double la = Linear(ca / 255.0);
    const double lb = Linear(cb / 255.0);
    return static_cast<int>(std::lround(Srgb(la + (lb - la) * w) * 255));
  };
  return {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b)};
}

}  // namespace

SvgSample GradientSample() {
  std::vector<GradientBox> boxes;
  const double s30 = std::sin(kPi / 6);
  const double c30 = std::cos(kPi / 6);
  FillStyle g1;
  g1.type = kFillLinearGradient;
  const double k1 = 1200.0 / 32768;
  // Shrinks the 32768 wide square to 1200 twips and turns it by 30 degrees about the centre of the
  // box.
  g1.matrix = Matrix(k1 * c30, k1 * s30, -k1 * s30, k1 * c30, 1000, 1000);
  g1.stops = {{0, {255, 0, 0, 255}}, {128, {0, 200, 0, 255}}, {255, {0, 0, 255, 255}}};
  boxes.push_back({g1, 100, 200, 1900, 1800, false});
  FillStyle g2;
  g2.type = kFillRadialGradient;
  g2.spread = 1;
  // Unequal scales make an ellipse of 600 by 400 twips in a box that reaches 900 by 800 from its
  // centre, so the reflected part is visible.
  g2.matrix = Matrix(600.0 / 16384, 0, 0, 400.0 / 16384, 3000, 1000);
  g2.stops = {{0, {250, 220, 0, 255}}, {255, {90, 0, 140, 255}}};
  boxes.push_back({g2, 2100, 200, 3900, 1800, false});
  FillStyle g3;
  g3.type = kFillFocalGradient;
  g3.spread = 2;
  // Halfway from the centre to the circle, to the right.
  g3.focalPoint = 128;
  g3.matrix = Matrix(700.0 / 16384, 0, 0, 700.0 / 16384, 5000, 1000);
  g3.stops = {{0, {255, 128, 0, 255}}, {255, {0, 64, 128, 255}}};
  boxes.push_back({g3, 4100, 200, 5900, 1800, false});
  FillStyle g4;
  g4.type = kFillLinearGradient;
  g4.interpolation = 1;
  // The gradient is 1600 twips wide in a box of 1800, which leaves 100 twips of plain end colour
  // on either side.
  g4.matrix = Matrix(1600.0 / 32768, 0, 0, 1600.0 / 32768, 7000, 1000);
  g4.stops = {{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}};
  boxes.push_back({g4, 6100, 200, 7900, 1800, true});
  std::vector<FillStyle> fills;
  for (const GradientBox& box : boxes) {
    fills.push_back(box.fill);
  }
  const Bytes body =
      ShapeTagBody(kTagDefineShape3, 3, {0, 8000, 0, 2000}, fills, {}, [&](ShapeRecordWriter& w) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
          const GradientBox& b = boxes[i];
          // Style indices start at 1, and the clockwise outline has its inside on the right, so
          // the index goes into fill1.
          w.MoveChange(b.x0, b.y0, -1, static_cast<int>(i + 1), -1);
          w.LineTo(b.x1, b.y0).LineTo(b.x1, b.y1).LineTo(b.x0, b.y1).LineTo(b.x0, b.y0);
        }
        w.End();
      });
  SvgSample sample;
  sample.name = "gradients";
  sample.tagCode = kTagDefineShape3;
  sample.tagBody = body;
  sample.svg = WriteShapeSvg(Read(kTagDefineShape3, body), nullptr);
  sample.width = 400;
  sample.height = 100;
  sample.expect = [=](int x, int y, Renderer renderer) {
    const double px = Centre(x);
    const double py = Centre(y);
    for (const GradientBox& b : boxes) {
      // The boxes stand side by side 200 twips apart, so a pixel is near one of them at most and
      // its column is enough to find it.
      if (px < b.x0 - kEdgeMargin || px > b.x1 + kEdgeMargin) {
        continue;
      }
      // Three pixels along the inside of the outline are skipped. As only the column was tested
      // above, this also drops what lies above or below the box.
      if (px < b.x0 + 60 || px > b.x1 - 60 || py < b.y0 + 60 || py > b.y1 - 60) {
        return Expected{};
      }
      // librsvg ignores the interpolation mode: only Chromium is judged there.
      if (b.linearLight && renderer == Renderer::kRsvg) {
        return Expected{};
      }
      bool seam = false;
      const Rgb c = GradientAt(b.fill, px, py, &seam);
      if (seam) {
        return Expected{};
      }
      // Within half a pixel's change of the colour, as renderers sample a little apart.
      int slope = 0;
      // Compares the colour 10 twips to the right and 10 twips down; the largest change in a
      // channel is added to the tolerance, so steep parts are judged more loosely.
      for (const auto& d : {std::make_pair(10.0, 0.0), std::make_pair(0.0, 10.0)}) {
        const Rgb n = GradientAt(b.fill, px + d.first, py + d.second, nullptr);
        slope = std::max({slope, std::abs(n.r - c.r), std::abs(n.g - c.g), std::abs(n.b - c.b)});
      }
      return Want(c, 5 + slope);
    }
    return Expected{};
  };
  return sample;
}

namespace {

const int kPictureWidth = 4;
const int kPictureHeight = 3;
// The twelve colours all differ, so a picture that is shifted, flipped or turned cannot pass for
// the right one. The row comes first in the index.
const Rgb kTexels[kPictureHeight][kPictureWidth] = {
    {{255, 0, 0}, {0, 200, 0}, {0, 0, 255}, {255, 255, 0}},
    {{0, 255, 255}, {255, 0, 255}, {128, 128, 128}, {0, 0, 0}},
    {{255, 128, 0}, {128, 0, 255}, {0, 128, 128}, {255, 255, 255}},
};

// How a renderer is judged at picture coordinate (u, v): `texel` is the
// pixel shown, or false where this renderer is not judged.
bool JudgedTexel(double u, double v, bool clipped, Renderer renderer, int& i, int& j, int& tolerance) {
  auto cell = [&](double w, int n, int& k) {
    const double f = w - std::floor(w);
    // Outside a clipped picture its nearest border pixel goes on, so the index is held at 0 or n -
    // 1.
    if (clipped && (w < 0 || w >= n)) {
      k = w < 0 ? 0 : n - 1;
      // Away from the picture's own side, where its last pixel meets the stretch.
      return std::fabs(w < 0 ? w : w - n) > 0.5;
    }
    k = static_cast<int>(std::floor(w));
    // The second step brings negative remainders back into range: with n = 4, -1 becomes 3.
    k = ((k % n) + n) % n;
    // Without smoothing (Chromium honours it) any point clear of a pixel's
    // border; librsvg smooths every picture, so only pixel centres.
    return renderer == Renderer::kChromium && clipped ? f > 0.15 && f < 0.85 : std::fabs(f - 0.5) < 0.06;
  };
  if (!cell(u, kPictureWidth, i) || !cell(v, kPictureHeight, j)) {
    return false;
  }
  const bool stretched = clipped && (u < 0 || u >= kPictureWidth || v < 0 || v >= kPictureHeight);
  // Unsmoothed pixels are flat and can be judged tightly. Otherwise the stretched border, being
  // nearly flat, gets 12 and smoothed pixel centres get 32.
  if (renderer == Renderer::kChromium && clipped) {
    tolerance = 4;
  } else {
    tolerance = stretched ? 12 : 32;
  }
  return true;
}

}  // namespace

SamplePicture BitmapSamplePicture() {
  SamplePicture picture;
  // This id has to agree with the bitmap fills of BitmapSample, which ask for picture 7.
  picture.id = 7;
  picture.width = kPictureWidth;
  picture.height = kPictureHeight;
  for (const auto& row : kTexels) {
    for (const Rgb& c : row) {
      picture.rgb.push_back(static_cast<std::uint8_t>(c.r));
      picture.rgb.push_back(static_cast<std::uint8_t>(c.g));
      picture.rgb.push_back(static_cast<std::uint8_t>(c.b));
    }
  }
  return picture;
}

SvgSample BitmapSample(const std::string& folder) {
  // The link in the SVG is this bare file name, so the SVG must be saved into the same folder for
  // a renderer to find the picture.
  WriteFile(folder + "/pic 1.png", RgbPng(kPictureWidth, kPictureHeight, BitmapSamplePicture().rgb));
  struct Box {
    FillStyle fill;
    std::int32_t x0, y0, x1, y1;
  };
  const double s20 = std::sin(kPi / 9);
  const double c20 = std::cos(kPi / 9);
  FillStyle repeating;
  repeating.type = kFillRepeatingBitmap;
  repeating.bitmapId = 7;
  // One picture pixel covers 480 twips, or 24 pixels, and the whole is turned by 20 degrees.
  repeating.matrix = Matrix(480 * c20, 480 * s20, -480 * s20, 480 * c20, 1500, 1500);
  FillStyle clipped;
  clipped.type = kFillClippedBitmapHard;
  clipped.bitmapId = 7;
  // One picture pixel is 16 pixels wide, so the picture covers x from 3900 to 5180 and y from 1400
  // to 2360; the rest of its box shows the stretched border.
  clipped.matrix = Matrix(320, 0, 0, 320, 3900, 1400);
  FillStyle missing;
  missing.type = kFillClippedBitmap;
  // The lookup below knows no picture 99, so this box is expected to stay white.
  missing.bitmapId = 99;
  const std::vector<Box> boxes = {
      {repeating, 200, 200, 2800, 3800}, {clipped, 3200, 200, 5800, 3800}, {missing, 200, 4000, 5800, 4300}};
  std::vector<FillStyle> fills;
  for (const Box& box : boxes) {
    fills.push_back(box.fill);
  }
  const Bytes body =
      ShapeTagBody(kTagDefineShape3, 4, {0, 6000, 0, 4400}, fills, {}, [&](ShapeRecordWriter& w) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
          const Box& b = boxes[i];
          // This outline runs down the left side first, anticlockwise on screen, so its inside is
          // on the left and the index goes into fill0.
          w.MoveChange(b.x0, b.y0, static_cast<int>(i + 1), -1, -1);
          w.LineTo(b.x0, b.y1).LineTo(b.x1, b.y1).LineTo(b.x1, b.y0).LineTo(b.x0, b.y0);
        }
        w.End();
      });
  const SvgDocument provisional =
      WriteShapeSvg(Read(kTagDefineShape3, body), [](std::uint16_t id, SvgPicture& p) {
        // Returning false reports that there is no such picture.
        if (id != 7) {
          return false;
        }
        p.link = "provisional";
        p.width = kPictureWidth;
        p.height = kPictureHeight;
        return true;
      });
  SvgSample sample;
  sample.name = "bitmaps";
  sample.tagCode = kTagDefineShape3;
  sample.tagBody = body;
  // The shape is first written with a placeholder link, which is then replaced by the real file
  // name, so the replacing of links is part of what gets rendered.
  sample.svg = MendLinks(provisional, [](std::uint16_t, std::string& link) {
    link = "pic 1.png";
    return true;
  });
  sample.width = 300;
  sample.height = 220;
  sample.expect = [=](int x, int y, Renderer renderer) {
    const double px = Centre(x);
    const double py = Centre(y);
    for (const Box& b : boxes) {
      if (px < b.x0 - kEdgeMargin || px > b.x1 + kEdgeMargin || py < b.y0 - kEdgeMargin ||
          py > b.y1 + kEdgeMargin) {
        continue;
      }
      // Three pixels inside and the margin outside the outline are left unjudged.
      if (px < b.x0 + 60 || px > b.x1 - 60 || py < b.y0 + 60 || py > b.y1 - 60) {
        return Expected{};
      }
      if (b.fill.bitmapId != 7) {
        return Want({255, 255, 255});  // left out
      }
      double u = 0;
      double v = 0;
      // The result is in picture pixels: u from 0 to 4 and v from 0 to 3 lie on the picture
      // itself.
      Inverse(b.fill.matrix, px, py, u, v);
      int i = 0;
      int j = 0;
      int tolerance = 0;
      const bool isClipped = b.fill.type == kFillClippedBitmapHard;
      if (!JudgedTexel(u, v, isClipped, renderer, i, j, tolerance)) {
        return Expected{};
      }
      return Want(kTexels[j][i], tolerance);
    }
    // Away from the boxes nothing is drawn, and that is checked too.
    return Want({255, 255, 255});
  };
  return sample;
}

namespace {

struct Probe {
  int x, y;  // pixel
  bool inked;
};

// Makes a sample that is judged at the listed pixels and nowhere else. The tag code and body stay
// unset, so callers add them.
SvgSample ProbedSample(const std::string& name, SvgDocument svg, int width, int height, const ShapeColor& ink,
                       const std::vector<Probe>& probes) {
  SvgSample sample;
  sample.name = name;
  sample.svg = std::move(svg);
  sample.width = width;
  sample.height = height;
  std::map<std::pair<int, int>, bool> at;
  for (const Probe& p : probes) {
    // Should a pixel be listed twice, the later entry wins.
    at[{p.x, p.y}] = p.inked;
  }
  const Rgb colour = OverWhite(ink);
  sample.expect = [=](int x, int y, Renderer) {
    const auto found = at.find({x, y});
    if (found == at.end()) {
      return Expected{};
    }
    return Want(found->second ? colour : Rgb{255, 255, 255}, 12);
  };
  return sample;
}

}  // namespace

SvgSample LineSample() {
  const ShapeColor ink{20, 40, 160, 255};
  // Widths are in twips: 200 is 10 pixels, and 0 stands for a hairline, which is expected to show
  // about one pixel wide.
  const std::vector<LineStyle> lines = {PlainLine(200, ink.r, ink.g, ink.b),
                                        PlainLine(0, ink.r, ink.g, ink.b)};
  const Bytes body =
      ShapeTagBody(kTagDefineShape3, 5, {0, 4000, 0, 2000}, {}, lines, [](ShapeRecordWriter& w) {
        // The round end at (30, 20) has a radius of 5 pixels. The centre of pixel (26, 19) is
        // about 3.5 pixels away and inked; that of (22, 19) is about 7.5 away and white.
        w.MoveChange(600, 400, -1, -1, 1).LineTo(3400, 400);
        // 1210 twips is 60.5 pixels, the middle of pixel row 60, so the hairline fills that row
        // and leaves rows 58 and 62 white.
        w.MoveChange(600, 1210, -1, -1, 2).LineTo(3400, 1210);
        w.End();
      });
  // A 10-pixel line along y = 20 from x = 30 to 170, round at its ends; a
  // hairline along y = 60.5.
  SvgSample sample =
      ProbedSample("lines", WriteShapeSvg(Read(kTagDefineShape3, body), nullptr), 200, 100, ink,
                   {{26, 19, true},
                    {22, 19, false},
                    {100, 17, true},
                    {100, 12, false},
                    {100, 22, true},
                    {100, 27, false},
                    {173, 19, true},
                    {177, 19, false},
                    {100, 60, true},
                    {100, 58, false},
                    {100, 62, false},
                    {28, 60, false}});
  sample.tagCode = kTagDefineShape3;
  sample.tagBody = body;
  return sample;
}

SvgSample LineStyle2Sample() {
  const ShapeColor ink{150, 30, 30, 255};
  auto style2 = [&](std::uint8_t cap, std::uint8_t join) {
    LineStyle l = PlainLine(200, ink.r, ink.g, ink.b);
    l.extended = true;
    l.startCap = l.endCap = cap;
    l.join = join;
    // The limit is 8.8 fixed point, so this is 3.0; a right angle needs about 1.41, and its miter
    // is not cut off. WriteLine stores the value only for a miter join.
    l.miterLimit = 0x300;
    return l;
  };
  // The records below pick these by position, starting at 1.
  const std::vector<LineStyle> lines = {style2(kCapNone, kJoinRound), style2(kCapSquare, kJoinRound),
                                        style2(kCapNone, kJoinMiter), style2(kCapNone, kJoinBevel)};
  const Bytes body =
      ShapeTagBody(kTagDefineShape4, 6, {0, 4000, 0, 2800}, {}, lines, [](ShapeRecordWriter& w) {
        w.MoveChange(600, 400, -1, -1, 1).LineTo(3400, 400);
        w.MoveChange(600, 1000, -1, -1, 2).LineTo(3400, 1000);
        // The corner is at pixel (100, 80) and its miter reaches to (105, 75), which takes in the
        // centre of pixel (103, 76).
        w.MoveChange(600, 1600, -1, -1, 3).LineTo(2000, 1600).LineTo(2000, 2600);
        // The corner is at pixel (190, 80). The bevel cuts where the distances right and up add up
        // to 5: pixel (193, 76) has 3.5 + 3.5 and stays white, (191, 78) has 1.5 + 1.5 and is
        // inked.
        w.MoveChange(2400, 1600, -1, -1, 4).LineTo(3800, 1600).LineTo(3800, 2600);
        w.End();
      });
  // Butt caps end at x = 30; square caps reach 5 pixels past it; the miter
  // join fills the corner's outer square, the bevel cuts it.
  SvgSample sample =
      ProbedSample("lines2", WriteShapeSvg(Read(kTagDefineShape4, body), nullptr), 200, 140, ink,
                   {{27, 19, false},
                    {32, 19, true},
                    {27, 49, true},
                    {23, 49, false},
                    {100, 80, true},
                    {103, 76, true},
                    {193, 76, false},
                    {191, 78, true},
                    {60, 84, true}});
  sample.tagCode = kTagDefineShape4;
  sample.tagBody = body;
  return sample;
}

SvgSample MorphSample(bool end) {
  GridOptions start;
  start.columns = start.rows = 5;
  start.seed = 11;
  start.jitterSeed = 12;
  // Both grids keep the same size and seed, because the pairs below rely on edge i meaning the
  // same edge in each; only the point shifts, the cell size and the origin differ.
  GridOptions finish = start;
  finish.jitterSeed = 13;
  finish.cell = 560;
  finish.origin = 420;
  const Grid a = MakeGrid(start);
  const Grid b = MakeGrid(finish);
  const std::vector<MorphFillStyle> fills = {
      {SolidFill(220, 30, 30), SolidFill(30, 30, 220)},
      {SolidFill(30, 180, 40), SolidFill(240, 200, 0, 128)},
      {SolidFill(120, 60, 10, 200), SolidFill(0, 160, 160)},
  };
  std::mt19937 random(21);
  std::vector<int> style(static_cast<std::size_t>(a.Cells()));
  for (int& s : style) {
    // 0 leaves the cell empty; 1 to 3 pick one of the fills.
    s = static_cast<int>(random() % 4);
  }
  auto styleOf = [&](int cell) { return cell >= 0 ? style[static_cast<std::size_t>(cell)] : 0; };
  // Pairs of the same grid edge at either end, shuffled and turned alike.
  std::vector<std::pair<Placed, Placed>> pairs;
  for (std::size_t i = 0; i < a.edges.size(); ++i) {
    const int before = styleOf(a.edges[i].before);
    const int after = styleOf(a.edges[i].after);
    if (before != 0 || after != 0) {
      // Both ends take their styles from the start grid, so a cell keeps its fill pair throughout.
      pairs.emplace_back(FromGrid(a, a.edges[i], before, after), FromGrid(b, b.edges[i], before, after));
    }
  }
  // The format matches start and end edges by their order alone, so each pair must be moved, and
  // turned round, as one.
  std::shuffle(pairs.begin(), pairs.end(), random);
  for (auto& p : pairs) {
    if (random() % 2 != 0) {
      p = {Reversed(p.first), Reversed(p.second)};
    }
  }
  const Bytes body = MorphShapeTagBody(
      kTagDefineMorphShape, 8, {0, 4000, 0, 4000}, {0, 4000, 0, 4000}, fills, {},
      [&](ShapeRecordWriter& w) {
        Emitter emit(w);
        for (const auto& p : pairs) {
          emit.Edge(p.first);
        }
        w.End();
      },
      [&](ShapeRecordWriter& w) {
        Emitter emit(w);
        for (const auto& p : pairs) {
          // With both fills at 0 the emitter sees no style change and writes plain moves and
          // edges, which suits the index width of 0 in the end list.
          Placed e = p.second;
          e.fill0 = e.fill1 = 0;  // the end edges carry no styles
          emit.Edge(e);
        }
        w.End();
      });
  MorphShape morph;
  if (!ReadMorphShapeTag(kTagDefineMorphShape, body.data(), body.size(), morph).ok()) {
    throw std::runtime_error("the sample morph shape does not read back");
  }
  const MorphSvgs svgs = WriteMorphShapeSvgs(morph, nullptr);
  SvgSample sample;
  sample.name = end ? "morph_end" : "morph_start";
  sample.tagCode = kTagDefineMorphShape;
  sample.tagBody = body;
  sample.svg = end ? svgs.end : svgs.start;
  sample.width = sample.height = 200;
  // The expected picture is taken from the grid of the chosen end; the styles are the same for
  // both.
  const Grid grid = end ? b : a;
  sample.expect = [=](int x, int y, Renderer) {
    const double px = Centre(x);
    const double py = Centre(y);
    if (grid.NearEdge(px, py, kEdgeMargin)) {
      return Expected{};
    }
    const int cell = grid.CellAt(px, py);
    const int s = cell >= 0 ? style[static_cast<std::size_t>(cell)] : 0;
    if (s == 0) {
      return Want({255, 255, 255});
    }
    const MorphFillStyle& f = fills[static_cast<std::size_t>(s - 1)];
    return Want(OverWhite(end ? f.end.color : f.start.color));
  };
  return sample;
}

std::string WriteSample(const SvgSample& sample, const std::string& folder) {
  // An existing file of that name is replaced, so samples in one folder need different names.
  const std::string path = folder + "/" + sample.name + ".svg";
  WriteFile(path, Bytes(sample.svg.text.begin(), sample.svg.text.end()));
  return path;
}

// Compares the part of the raster that starts at (left, top), so a sample may also sit inside a
// larger page.
Judgement Judge(const SvgSample& sample, const Raster& raster, Renderer renderer, int left, int top) {
  Judgement j;
  if (raster.width < left + sample.width || raster.height < top + sample.height) {
    // A raster that is too small counts as one error with nothing judged, and keeps the loops from
    // reading past its pixels.
    j.wrong = 1;
    j.first = "the rendering is " + std::to_string(raster.width) + " x " + std::to_string(raster.height);
    return j;
  }
  for (int y = 0; y < sample.height; ++y) {
    for (int x = 0; x < sample.width; ++x) {
      const Expected e = sample.expect(x, y, renderer);
      if (!e.judged) {
        continue;
      }
      // The count lets a caller notice a sample in which hardly any pixel was judged and which
      // would pass without proving much.
      ++j.judged;
      const std::uint8_t* p = raster.At(left + x, top + y);
      // Each channel is held to the tolerance by itself; a difference equal to it still passes.
      if (std::abs(p[0] - e.r) > e.tolerance || std::abs(p[1] - e.g) > e.tolerance ||
          std::abs(p[2] - e.b) > e.tolerance) {
        // The count goes on for all wrong pixels, but the text describes only the first five.
        if (++j.wrong <= 5) {
          j.first += "(" + std::to_string(x) + "," + std::to_string(y) + "): got " + std::to_string(p[0]) +
                     " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + ", want " +
                     std::to_string(e.r) + " " + std::to_string(e.g) + " " + std::to_string(e.b) + "; ";
        }
      }
    }
  }
  return j;
}

}  // namespace swftest
