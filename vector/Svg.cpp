/*
 * Turns shapes into SVG text. For each document a DocumentWriter walks the layers and pairs each
 * style with the contours of the same index that BuildLayerOutlines made. WritePaint puts a
 * gradient or pattern into the text ahead of the path that uses it, and AppendPathData then writes
 * the path's contours. Everything is appended to one string and nothing is inserted earlier, so
 * the offsets noted for picture links stay right. Both entry functions work out the outlines first
 * and then use a fresh writer for each document.
 */
#include "vector/Svg.hpp"

#include <algorithm>

#include "vector/Outline.hpp"
#include "vector/SvgPaint.hpp"
#include "vector/SvgText.hpp"

namespace {

void AppendPoint(std::string& out, char command, std::int32_t x, std::int32_t y) {
  out.push_back(command);
  AppendPixels(out, x);
  out.push_back(' ');
  AppendPixels(out, y);
}

// The path data of `outlines` over `edges`; closed contours end with Z
// unless `leaveOpen`. A step that does not start where the last one ended
// (a morph shape's end edges along the start's contours) is reached with a
// straight line.
void AppendPathData(std::string& out, const Outlines& outlines, const std::vector<ShapeEdge>& edges,
                    bool leaveOpen) {
  for (std::size_t c = 0; c < outlines.Count(); ++c) {
    OutlinePoint at{};
    for (std::uint32_t s = outlines.Begin(c); s < outlines.End(c); ++s) {
      const EdgeStep& step = outlines.steps[s];
      const ShapeEdge& e = edges[step.edge];
      const OutlinePoint from = StepFrom(e, step.reversed);
      const OutlinePoint to = StepTo(e, step.reversed);
      // `at` holds a real position only from the second step on, so the first step moves the pen
      // without comparing.
      if (s == outlines.Begin(c)) {
        AppendPoint(out, 'M', from.x, from.y);
      } else if (from != at) {
        AppendPoint(out, 'L', from.x, from.y);
      }
      // A quadratic curve has the same control point in both directions, so a reversed step swaps
      // only its ends.
      if (e.curved) {
        AppendPoint(out, 'Q', e.cx, e.cy);
        out.push_back(' ');
        AppendPixels(out, to.x);
        out.push_back(' ');
        AppendPixels(out, to.y);
      } else {
        AppendPoint(out, 'L', to.x, to.y);
      }
      at = to;
    }
    if (outlines.closed[c] && !leaveOpen) {
      out.push_back('Z');
    }
  }
}

// Good for one document: Write moves doc_ out at its end. The shape and the lookup are held by
// reference and must outlive the writer.
class DocumentWriter {
 public:
  DocumentWriter(const VectorShape& shape, const PictureLookup& pictures)
      : shape_(shape), pictures_(pictures) {}

  SvgDocument Write(const std::vector<LayerOutlines>& outlines, FillRule rule) {
    std::size_t edges = 0;
    for (const ShapeLayer& layer : shape_.layers) {
      edges += layer.edges.size();
    }
    // About what an edge takes on both sides and in a stroke; more would
    // count against a limited address space for nothing.
    doc_.text.reserve(400 + edges * 32);
    const ShapeRect& b = shape_.bounds;
    // Widened before subtracting, so that bounds far apart do not overflow; bounds turned inside
    // out count as 0.
    const std::int64_t width = std::max<std::int64_t>(0, std::int64_t{b.xMax} - b.xMin);
    const std::int64_t height = std::max<std::int64_t>(0, std::int64_t{b.yMax} - b.yMin);
    std::string& out = doc_.text;
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\" width=\"";
    AppendPixels(out, width);
    out += "\" height=\"";
    AppendPixels(out, height);
    out += "\" viewBox=\"";
    AppendPixels(out, b.xMin);
    out.push_back(' ');
    AppendPixels(out, b.yMin);
    out.push_back(' ');
    AppendPixels(out, width);
    out.push_back(' ');
    AppendPixels(out, height);
    out += "\">\n";
    // A shape with no area still gives a well-formed document, but without paths or links, and no
    // fill is counted as left out.
    if (width > 0 && height > 0) {
      for (std::size_t i = 0; i < shape_.layers.size() && i < outlines.size(); ++i) {
        Layer(shape_.layers[i], outlines[i], rule);
      }
    }
    out += "</svg>\n";
    return std::move(doc_);
  }

 private:
  void Layer(const ShapeLayer& layer, const LayerOutlines& outlines, FillRule rule) {
    std::string& out = doc_.text;
    for (std::size_t f = 0; f < layer.fills.size() && f < outlines.fills.size(); ++f) {
      // A style that no edge uses gets no paint server and no id, and does not count as left out.
      if (outlines.fills[f].Count() == 0) {
        continue;
      }
      // Taken before WritePaint, so that the piece covers the pattern as well as the path.
      const std::size_t piece = out.size();
      // The number is used up even when nothing is drawn: ids may skip but do not repeat within a
      // document.
      const SvgPaint paint = WritePaint(out, layer.fills[f], ++nextId_, shape_.bounds, pictures_);
      if (!paint.drawn) {
        ++doc_.fillsLeftOut;
        continue;
      }
      out += "<path fill=\"";
      out += paint.value;
      // Each chunk of text closes the attribute before it and leaves its own value open. Alpha 128
      // gives fill-opacity 0.502; full alpha needs no attribute.
      if (paint.alpha != 255) {
        out += "\" fill-opacity=\"";
        AppendFraction255(out, paint.alpha);
      }
      out += rule == FillRule::kNonzero ? "\" fill-rule=\"nonzero\" d=\"" : "\" fill-rule=\"evenodd\" d=\"";
      AppendPathData(out, outlines.fills[f], layer.edges, false);
      out += "\"/>\n";
      NoteLink(paint, piece);
    }
    // Lines come after all fills of the layer, because SVG paints in document order and strokes
    // must lie on top.
    for (std::size_t l = 0; l < layer.lines.size() && l < outlines.lines.size(); ++l) {
      if (outlines.lines[l].Count() == 0) {
        continue;
      }
      Stroke(layer.lines[l], outlines.lines[l], layer.edges);
    }
  }

  void Stroke(const LineStyle& line, const Outlines& paths, const std::vector<ShapeEdge>& edges) {
    std::string& out = doc_.text;
    const std::size_t piece = out.size();
    SvgPaint paint;
    if (line.hasFill) {
      paint = WritePaint(out, line.fill, ++nextId_, shape_.bounds, pictures_);
      if (!paint.drawn) {
        ++doc_.fillsLeftOut;
        return;
      }
    } else {
      // A plain colour needs no paint server, so it takes no id and leaves no link.
      paint.drawn = true;
      AppendColor(paint.value, line.color);
      paint.alpha = line.color.a;
    }
    out += "<path fill=\"none\" stroke=\"";
    out += paint.value;
    if (paint.alpha != 255) {
      out += "\" stroke-opacity=\"";
      AppendFraction255(out, paint.alpha);
    }
    out += "\" stroke-width=\"";
    // Width 0 is a hairline: one unit wide whatever the scaling, where SVG would draw nothing for
    // a stroke width of 0. The last quote is left to the next chunk.
    if (line.width == 0) {
      out += "1\" vector-effect=\"non-scaling-stroke";
    } else {
      AppendPixels(out, line.width);
    }
    static const char* const kCaps[] = {"round", "butt", "square"};
    static const char* const kJoins[] = {"round", "bevel", "miter"};
    out += "\" stroke-linecap=\"";
    // The style's number is the index, and one outside the table falls back to round.
    out += kCaps[line.startCap < 3 ? line.startCap : 0];
    out += "\" stroke-linejoin=\"";
    out += kJoins[line.join < 3 ? line.join : 0];
    if (line.join == kJoinMiter) {
      // The movie's factor and SVG's limit are the same ratio (Svg.hpp says
      // why); SVG takes nothing below 1.
      out += "\" stroke-miterlimit=\"";
      // In 8.8 fixed point 768 gives 3, and 128 is raised to 256 and gives 1. The divisor is a
      // power of two, so the decimals end as AppendExact needs.
      AppendExact(out, std::max<std::int64_t>(line.miterLimit, 256), 256);
    }
    out += "\" d=\"";
    AppendPathData(out, paths, edges, line.noClose);
    out += "\"/>\n";
    NoteLink(paint, piece);
  }

  // Completes the link that WritePaint began with the piece around it. Call it once the path is
  // fully written, since the piece runs from `piece` to the present end of the text.
  void NoteLink(const SvgPaint& paint, std::size_t piece) {
    if (!paint.linked) {
      return;
    }
    SvgLink link = paint.link;
    link.pieceOffset = piece;
    link.pieceLength = doc_.text.size() - piece;
    doc_.links.push_back(link);
  }

  const VectorShape& shape_;
  const PictureLookup& pictures_;
  SvgDocument doc_;
  unsigned nextId_ = 0;
};

}  // namespace

SvgDocument WriteShapeSvg(const VectorShape& shape, const PictureLookup& pictures) {
  // The winding flag counts only for DefineShape4. The same rule must go to the outlines and to
  // the fill-rule attribute, or the contours would be filled by another rule than they were built
  // for.
  const FillRule rule =
      shape.tagCode == kTagDefineShape4 && shape.nonzeroWinding ? FillRule::kNonzero : FillRule::kEvenOdd;
  std::vector<LayerOutlines> outlines;
  outlines.reserve(shape.layers.size());
  for (const ShapeLayer& layer : shape.layers) {
    outlines.push_back(BuildLayerOutlines(layer, rule));
  }
  return DocumentWriter(shape, pictures).Write(outlines, rule);
}

MorphSvgs WriteMorphShapeSvgs(const MorphShape& morph, const PictureLookup& pictures) {
  const VectorShape start = MorphHalf(morph, false);
  const VectorShape end = MorphHalf(morph, true);
  // Both halves share the start's contours, whose steps are edge numbers, so the end needs its
  // edges in the same order and number. With one entry here, Write draws only the first layer.
  const std::vector<LayerOutlines> outlines = {BuildLayerOutlines(start.layers[0], FillRule::kEvenOdd)};
  MorphSvgs svgs;
  svgs.start = DocumentWriter(start, pictures).Write(outlines, FillRule::kEvenOdd);
  svgs.end = DocumentWriter(end, pictures).Write(outlines, FillRule::kEvenOdd);
  return svgs;
}
