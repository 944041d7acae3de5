#include "vector/SvgPaint.hpp"

#include <algorithm>
#include <cmath>

#include "vector/SvgText.hpp"

namespace {

// Gradients are drawn over the movie's gradient square, from -16384 to
// 16384 twips, written in pixels (819.2) so that renderers working in
// fixed point keep their range; the matrix's scales then apply as they are.
constexpr std::int64_t kSquareScale = 65536;
// A picture's pixels are twips to its matrix, which scales them to twips.
constexpr std::int64_t kPictureScale = 65536 * 20;

void AppendId(std::string& out, unsigned id) {
  out.push_back('s');
  AppendInteger(out, id);
}

void WriteGradient(std::string& out, const FillStyle& fill, unsigned id) {
  const bool linear = fill.type == kFillLinearGradient;
  out += linear ? "<linearGradient id=\"" : "<radialGradient id=\"";
  AppendId(out, id);
  out += "\" gradientUnits=\"userSpaceOnUse\" ";
  if (linear) {
    out += "x1=\"-819.2\" y1=\"0\" x2=\"819.2\" y2=\"0\"";
  } else {
    out += "cx=\"0\" cy=\"0\" r=\"819.2\"";
    if (fill.type == kFillFocalGradient) {
      // The focal point is a fraction of the radius in 8.8 fixed point.
      out += " fx=\"";
      AppendPixels(out, std::int64_t{fill.focalPoint} * 16384 / 256);
      out += "\" fy=\"0\"";
    }
  }
  out += " gradientTransform=\"";
  AppendMatrix(out, fill.matrix, kSquareScale);
  out += fill.spread == 1   ? "\" spreadMethod=\"reflect\""
         : fill.spread == 2 ? "\" spreadMethod=\"repeat\""
                            : "\"";
  if (fill.interpolation == 1) {
    out += " color-interpolation=\"linearRGB\"";
  }
  out += ">\n";
  for (const GradientStop& stop : fill.stops) {
    out += "<stop offset=\"";
    AppendFraction255(out, stop.ratio);
    out += "\" stop-color=\"";
    AppendColor(out, stop.color);
    if (stop.color.a != 255) {
      out += "\" stop-opacity=\"";
      AppendFraction255(out, stop.color.a);
    }
    out += "\"/>\n";
  }
  out += linear ? "</linearGradient>\n" : "</radialGradient>\n";
}

struct Tile {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

// The tile of a clipped picture: the picture and, in the picture's own
// pixels, all that the shape's bounds reach, so that the tile never repeats
// where the shape draws.
Tile ClippedTile(const ShapeMatrix& m, const ShapeRect& bounds, std::uint32_t width, std::uint32_t height) {
  double x0 = 0;
  double y0 = 0;
  double x1 = width;
  double y1 = height;
  const double a = m.scaleX / 65536.0;
  const double b = m.rotateSkew0 / 65536.0;
  const double c = m.rotateSkew1 / 65536.0;
  const double d = m.scaleY / 65536.0;
  const double det = a * d - b * c;
  if (std::fabs(det) > 1e-12) {
    const double corners[4][2] = {{double(bounds.xMin), double(bounds.yMin)},
                                  {double(bounds.xMax), double(bounds.yMin)},
                                  {double(bounds.xMin), double(bounds.yMax)},
                                  {double(bounds.xMax), double(bounds.yMax)}};
    for (const auto& corner : corners) {
      const double px = corner[0] - m.translateX;
      const double py = corner[1] - m.translateY;
      const double u = (d * px - c * py) / det;
      const double v = (a * py - b * px) / det;
      x0 = std::min(x0, u);
      x1 = std::max(x1, u);
      y0 = std::min(y0, v);
      y1 = std::max(y1, v);
    }
  }
  // Bounded, so that a picture shrunk to nothing gives no absurd tile.
  constexpr double kLimit = 1e8;
  Tile tile;
  tile.x = static_cast<std::int64_t>(std::floor(std::max(x0, -kLimit))) - 1;
  tile.y = static_cast<std::int64_t>(std::floor(std::max(y0, -kLimit))) - 1;
  tile.width = static_cast<std::int64_t>(std::ceil(std::min(x1, kLimit))) + 1 - tile.x;
  tile.height = static_cast<std::int64_t>(std::ceil(std::min(y1, kLimit))) + 1 - tile.y;
  return tile;
}

void AppendBox(std::string& out, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
  AppendInteger(out, x);
  out.push_back(' ');
  AppendInteger(out, y);
  out.push_back(' ');
  AppendInteger(out, w);
  out.push_back(' ');
  AppendInteger(out, h);
}

// One stretch of the picture's edge over `place`: of the outermost row,
// column or corner pixel, the middle fiftieth `source` (in hundredths of a
// pixel), drawn without smoothing; a renderer that smooths all the same
// (librsvg does) then blends in little of the neighbours.
void WriteEdgeStretch(std::string& out, unsigned id, const Tile& place, const Tile& source) {
  if (place.width <= 0 || place.height <= 0) {
    return;
  }
  out += "<svg x=\"";
  AppendInteger(out, place.x);
  out += "\" y=\"";
  AppendInteger(out, place.y);
  out += "\" width=\"";
  AppendInteger(out, place.width);
  out += "\" height=\"";
  AppendInteger(out, place.height);
  out += "\" viewBox=\"";
  AppendExact(out, source.x, 100);
  out.push_back(' ');
  AppendExact(out, source.y, 100);
  out.push_back(' ');
  AppendExact(out, source.width, 100);
  out.push_back(' ');
  AppendExact(out, source.height, 100);
  out += "\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\"><use xlink:href=\"#";
  AppendId(out, id);
  out += "i\"/></svg>\n";
}

void WriteBitmap(std::string& out, const FillStyle& fill, unsigned id, const ShapeRect& bounds,
                 const SvgPicture& picture, SvgPaint& paint) {
  const bool clipped = fill.type == kFillClippedBitmap || fill.type == kFillClippedBitmapHard;
  const bool hard = fill.type == kFillRepeatingBitmapHard || fill.type == kFillClippedBitmapHard;
  const std::int64_t w = picture.width;
  const std::int64_t h = picture.height;
  const Tile tile =
      clipped ? ClippedTile(fill.matrix, bounds, picture.width, picture.height) : Tile{0, 0, w, h};
  out += "<pattern id=\"";
  AppendId(out, id);
  out += "\" patternUnits=\"userSpaceOnUse\" x=\"";
  AppendInteger(out, tile.x);
  out += "\" y=\"";
  AppendInteger(out, tile.y);
  out += "\" width=\"";
  AppendInteger(out, tile.width);
  out += "\" height=\"";
  AppendInteger(out, tile.height);
  out += "\" viewBox=\"";
  AppendBox(out, tile.x, tile.y, tile.width, tile.height);
  out += "\" patternTransform=\"";
  AppendMatrix(out, fill.matrix, kPictureScale);
  out += "\">\n<image id=\"";
  AppendId(out, id);
  out += "i\" width=\"";
  AppendInteger(out, w);
  out += "\" height=\"";
  AppendInteger(out, h);
  out += hard ? "\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\" xlink:href=\""
              : "\" preserveAspectRatio=\"none\" xlink:href=\"";
  paint.linked = true;
  paint.link.id = fill.bitmapId;
  paint.link.offset = out.size();
  out += LinkText(picture.link);
  paint.link.length = out.size() - paint.link.offset;
  out += "\"/>\n";
  if (clipped) {
    const std::int64_t left = -tile.x;
    const std::int64_t top = -tile.y;
    const std::int64_t right = tile.x + tile.width - w;
    const std::int64_t bottom = tile.y + tile.height - h;
    // The sides, then the corners, each from the picture's outermost pixels
    // (in hundredths: the middle of the first or last pixel, or all pixels).
    const std::int64_t first = 49;
    const std::int64_t lastX = 100 * w - 51;
    const std::int64_t lastY = 100 * h - 51;
    WriteEdgeStretch(out, id, {tile.x, 0, left, h}, {first, 0, 2, 100 * h});
    WriteEdgeStretch(out, id, {w, 0, right, h}, {lastX, 0, 2, 100 * h});
    WriteEdgeStretch(out, id, {0, tile.y, w, top}, {0, first, 100 * w, 2});
    WriteEdgeStretch(out, id, {0, h, w, bottom}, {0, lastY, 100 * w, 2});
    WriteEdgeStretch(out, id, {tile.x, tile.y, left, top}, {first, first, 2, 2});
    WriteEdgeStretch(out, id, {w, tile.y, right, top}, {lastX, first, 2, 2});
    WriteEdgeStretch(out, id, {tile.x, h, left, bottom}, {first, lastY, 2, 2});
    WriteEdgeStretch(out, id, {w, h, right, bottom}, {lastX, lastY, 2, 2});
  }
  out += "</pattern>\n";
}

}  // namespace

SvgPaint WritePaint(std::string& out, const FillStyle& fill, unsigned id, const ShapeRect& bounds,
                    const PictureLookup& pictures) {
  SvgPaint paint;
  if (fill.type == kFillSolid) {
    paint.drawn = true;
    AppendColor(paint.value, fill.color);
    paint.alpha = fill.color.a;
    return paint;
  }
  if (IsBitmapFill(fill.type)) {
    SvgPicture picture;
    if (!pictures || !pictures(fill.bitmapId, picture) || picture.width == 0 || picture.height == 0) {
      return paint;
    }
    WriteBitmap(out, fill, id, bounds, picture, paint);
  } else {
    WriteGradient(out, fill, id);
  }
  paint.drawn = true;
  paint.value = "url(#";
  AppendId(paint.value, id);
  paint.value.push_back(')');
  return paint;
}
