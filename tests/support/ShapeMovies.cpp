/*
 * Builds the bodies of shape, morph shape and picture tags for test movies, and picks attribute
 * values back out of SVG text. The shape functions describe a rectangle as records in a lambda
 * that the tag writers call at the right point; FileLinks filters what Attributes finds by plain
 * text search.
 */
#include "tests/support/ShapeMovies.hpp"

#include "tests/support/Compress.hpp"
#include "tests/support/ShapeTags.hpp"

namespace swftest {

Bytes RectangleShape(std::uint16_t code, std::uint16_t id, const ShapeRect& rect, const FillStyle& fill) {
  return ShapeTagBody(code, id, rect, {fill}, {}, [&](ShapeRecordWriter& w) {
    w.MoveChange(rect.xMin, rect.yMin, -1, 1, -1)
        .LineTo(rect.xMax, rect.yMin)
        .LineTo(rect.xMax, rect.yMax)
        .LineTo(rect.xMin, rect.yMax)
        .LineTo(rect.xMin, rect.yMin);
    w.End();
  });
}

Bytes RectangleMorph(std::uint16_t code, std::uint16_t id, const ShapeRect& start, const ShapeRect& end,
                     const MorphFillStyle& fill) {
  const auto edges = [](const ShapeRect& r, bool styled) {
    return [r, styled](ShapeRecordWriter& w) {
      // The end edges get index widths of 0 from MorphShapeTagBody, so they name no fill.
      w.MoveChange(r.xMin, r.yMin, -1, styled ? 1 : -1, -1)
          .LineTo(r.xMax, r.yMin)
          .LineTo(r.xMax, r.yMax)
          .LineTo(r.xMin, r.yMax)
          .LineTo(r.xMin, r.yMin);
      w.End();
    };
  };
  return MorphShapeTagBody(code, id, start, end, {fill}, {}, edges(start, true), edges(end, false));
}

FillStyle BitmapFill(std::uint16_t id) {
  FillStyle fill;
  fill.type = kFillClippedBitmap;
  fill.bitmapId = id;
  // 20 twips to a picture pixel.
  fill.matrix.scaleX = fill.matrix.scaleY = 20 * 65536;
  return fill;
}

Bytes LosslessBody(const SamplePicture& picture) {
  Bytes argb;
  // Bytes left over after the last full triple are dropped.
  for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    argb.insert(argb.end(), {0xFF, picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]});
  }
  return ImageBody(picture.id, LosslessData(5, picture.width, picture.height, Zlib(argb)));
}

std::vector<std::string> Attributes(const std::string& svg, const std::string& name) {
  std::vector<std::string> values;
  // The leading space keeps x from matching inside cx="1".
  const std::string key = " " + name + "=\"";
  for (std::size_t at = svg.find(key); at != std::string::npos; at = svg.find(key, at + 1)) {
    const std::size_t from = at + key.size();
    // With no closing quote the value runs to the end of the text.
    values.push_back(svg.substr(from, svg.find('"', from) - from));
  }
  return values;
}

std::vector<std::string> FileLinks(const std::string& svg) {
  std::vector<std::string> files;
  for (const std::string& link : Attributes(svg, "xlink:href")) {
    // A link that starts with # points into the same SVG; an empty one still counts as a file.
    if (link.empty() || link[0] != '#') {
      files.push_back(link);
    }
  }
  return files;
}

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace swftest
