/*
 * Turns shape values into the bit-packed bytes of SWF shape tags. The tag body functions write the
 * id, the bounds and the style arrays, then start a ShapeRecordWriter on the same output and let
 * the caller's function write records through it. That writer remembers the pen and the widths of
 * the style indices, so its calls must come in drawing order and finish with End. The sizes of the
 * style arrays fix the index widths, and the tag code decides which layout of colours, counts and
 * lines is used.
 */
#include "tests/support/ShapeTags.hpp"

#include <algorithm>
#include <cstdlib>

namespace swftest {

namespace {

// The first two shape tags store colours as RGB; the later ones and the morph tags store RGBA.
bool HasAlpha(std::uint16_t tagCode) { return tagCode != kTagDefineShape && tagCode != kTagDefineShape2; }
bool HasLineStyle2(std::uint16_t tagCode) {
  return tagCode == kTagDefineShape4 || tagCode == kTagDefineMorphShape2;
}

void WriteColor(BitWriter& out, const ShapeColor& c, bool alpha) {
  out.Byte(c.r).Byte(c.g).Byte(c.b);
  if (alpha) {
    out.Byte(c.a);
  }
}

void WriteCount(BitWriter& out, std::size_t count, bool extended) {
  // A count of 300 becomes 0xFF and then the word 300, while 254 stays one byte. Without the
  // extended form a count has to stay below 256, as only its low byte is written.
  if (count >= 0xFF && extended) {
    out.Byte(0xFF).Word(static_cast<std::uint16_t>(count));
  } else {
    out.Byte(static_cast<std::uint8_t>(count));
  }
}

std::uint8_t GradientHead(const FillStyle& f) {
  // Spread takes the top two bits, interpolation the next two, the stop count the low four: spread
  // 2, interpolation 0 and two stops give 0x82.
  return static_cast<std::uint8_t>(f.spread << 6 | f.interpolation << 4 | (f.stops.size() & 0x0F));
}

// One fill; with `end`, the morph form of the pair.
void WriteFill(BitWriter& out, const FillStyle& f, const FillStyle* end, bool alpha) {
  // A morph pair shares one type byte, taken from the start fill; the type of the end fill is not
  // looked at.
  out.Byte(f.type);
  if (f.type == kFillSolid) {
    WriteColor(out, f.color, alpha);
    if (end != nullptr) {
      WriteColor(out, end->color, alpha);
    }
  } else if (IsGradientFill(f.type)) {
    WriteMatrix(out, f.matrix);
    if (end != nullptr) {
      WriteMatrix(out, end->matrix);
    }
    out.Byte(GradientHead(f));
    // Start and end stops alternate under one count, so the end fill needs at least as many stops
    // as the start.
    for (std::size_t i = 0; i < f.stops.size(); ++i) {
      out.Byte(f.stops[i].ratio);
      WriteColor(out, f.stops[i].color, alpha);
      if (end != nullptr) {
        out.Byte(end->stops[i].ratio);
        WriteColor(out, end->stops[i].color, alpha);
      }
    }
    if (f.type == kFillFocalGradient) {
      out.Word(static_cast<std::uint16_t>(f.focalPoint));
      if (end != nullptr) {
        out.Word(static_cast<std::uint16_t>(end->focalPoint));
      }
    }
  } else {
    // Whatever is neither solid nor a gradient is laid out as a bitmap fill. The pair shares the
    // start's picture id.
    out.Word(f.bitmapId);
    WriteMatrix(out, f.matrix);
    if (end != nullptr) {
      WriteMatrix(out, end->matrix);
    }
  }
}

void WriteLine(BitWriter& out, const LineStyle& l, const LineStyle* end, bool alpha, bool style2) {
  out.Word(l.width);
  if (end != nullptr) {
    out.Word(end->width);
  }
  if (style2) {
    // The flags below fill exactly two bytes: 2+2+1+1+1, then 1+5+1+2 bits. The start style's
    // flags settle the layout for both ends of a morph.
    out.Align();
    out.Bits(l.startCap, 2).Bits(l.join, 2).Flag(l.hasFill).Flag(l.noHScale).Flag(l.noVScale);
    out.Flag(l.pixelHinting).Bits(0, 5).Flag(l.noClose).Bits(l.endCap, 2);
    if (l.join == kJoinMiter) {
      out.Word(l.miterLimit);
    }
    if (l.hasFill) {
      // The fill takes the place of the colours, so none may follow it.
      WriteFill(out, l.fill, end != nullptr ? &end->fill : nullptr, alpha);
      return;
    }
  }
  WriteColor(out, l.color, alpha);
  if (end != nullptr) {
    WriteColor(out, end->color, alpha);
  }
}

}  // namespace

void WriteRect(BitWriter& out, const ShapeRect& rect) {
  unsigned n = 0;
  // One width serves the four values, so the widest of them sets it.
  for (std::int32_t v : {rect.xMin, rect.xMax, rect.yMin, rect.yMax}) {
    n = std::max(n, SignedBits(v));
  }
  out.Align();
  out.Bits(n, 5).Signed(rect.xMin, n).Signed(rect.xMax, n).Signed(rect.yMin, n).Signed(rect.yMax, n);
  out.Align();
}

void WriteMatrix(BitWriter& out, const ShapeMatrix& m) {
  out.Align();
  // 65536 is 1.0 in 16.16 fixed point. One flag covers both scales, so both are written as soon as
  // one differs from 1.
  const bool scale = m.scaleX != 65536 || m.scaleY != 65536;
  out.Flag(scale);
  if (scale) {
    const unsigned n = std::max(SignedBits(m.scaleX), SignedBits(m.scaleY));
    out.Bits(n, 5).Signed(m.scaleX, n).Signed(m.scaleY, n);
  }
  const bool rotate = m.rotateSkew0 != 0 || m.rotateSkew1 != 0;
  out.Flag(rotate);
  if (rotate) {
    const unsigned n = std::max(SignedBits(m.rotateSkew0), SignedBits(m.rotateSkew1));
    out.Bits(n, 5).Signed(m.rotateSkew0, n).Signed(m.rotateSkew1, n);
  }
  // Translation has no flag of its own: a width of 0 says that it is zero and that no values
  // follow.
  const unsigned n = m.translateX == 0 && m.translateY == 0
                         ? 0
                         : std::max(SignedBits(m.translateX), SignedBits(m.translateY));
  out.Bits(n, 5);
  if (n > 0) {
    out.Signed(m.translateX, n).Signed(m.translateY, n);
  }
  out.Align();
}

void WriteFillStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<FillStyle>& fills) {
  WriteCount(out, fills.size(), tagCode != kTagDefineShape);
  for (const FillStyle& f : fills) {
    WriteFill(out, f, nullptr, HasAlpha(tagCode));
  }
}

void WriteLineStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<LineStyle>& lines) {
  WriteCount(out, lines.size(), tagCode != kTagDefineShape);
  for (const LineStyle& l : lines) {
    WriteLine(out, l, nullptr, HasAlpha(tagCode), HasLineStyle2(tagCode));
  }
}

void WriteMorphFillStyles(BitWriter& out, const std::vector<MorphFillStyle>& fills) {
  // Morph tags always have the extended count and RGBA colours, whichever of the two it is.
  WriteCount(out, fills.size(), true);
  for (const MorphFillStyle& f : fills) {
    WriteFill(out, f.start, &f.end, true);
  }
}

void WriteMorphLineStyles(BitWriter& out, std::uint16_t tagCode, const std::vector<MorphLineStyle>& lines) {
  WriteCount(out, lines.size(), true);
  for (const MorphLineStyle& l : lines) {
    WriteLine(out, l.start, &l.end, true, HasLineStyle2(tagCode));
  }
}

ShapeRecordWriter::ShapeRecordWriter(BitWriter& out, unsigned fillBits, unsigned lineBits)
    : out_(out), fillBits_(fillBits), lineBits_(lineBits) {
  out_.Align();
  // The widths are stored in four bits each, so neither can exceed 15.
  out_.Bits(fillBits, 4).Bits(lineBits, 4);
}

void ShapeRecordWriter::StyleFields(int fill0, int fill1, int line) {
  // The fields run fill0, fill1, line, the reverse of their flags in the record. A field may be
  // written only where its flag was set, or the bits after it are misread.
  if (fill0 >= 0) {
    out_.Bits(static_cast<std::uint32_t>(fill0), fillBits_);
  }
  if (fill1 >= 0) {
    out_.Bits(static_cast<std::uint32_t>(fill1), fillBits_);
  }
  if (line >= 0) {
    out_.Bits(static_cast<std::uint32_t>(line), lineBits_);
  }
}

ShapeRecordWriter& ShapeRecordWriter::Change(int fill0, int fill1, int line) {
  // At least one style must be given: with three times -1 these six bits are all zero, which is
  // what End writes.
  out_.Bits(0, 1).Flag(false).Flag(line >= 0).Flag(fill1 >= 0).Flag(fill0 >= 0).Flag(false);
  StyleFields(fill0, fill1, line);
  return *this;
}

ShapeRecordWriter& ShapeRecordWriter::MoveTo(std::int32_t x, std::int32_t y) {
  return MoveChange(x, y, -1, -1, -1);
}

ShapeRecordWriter& ShapeRecordWriter::MoveChange(std::int32_t x, std::int32_t y, int fill0, int fill1,
                                                 int line) {
  out_.Bits(0, 1).Flag(false).Flag(line >= 0).Flag(fill1 >= 0).Flag(fill0 >= 0).Flag(true);
  const unsigned n = std::max(SignedBits(x), SignedBits(y));
  // A move is stored relative to the shape's origin, not to the pen, so the absolute position goes
  // out as it is.
  out_.Bits(n, 5).Signed(x, n).Signed(y, n);
  StyleFields(fill0, fill1, line);
  x_ = x;
  y_ = y;
  return *this;
}

ShapeRecordWriter& ShapeRecordWriter::NewStyles(std::uint16_t tagCode, const std::vector<FillStyle>& fills,
                                                const std::vector<LineStyle>& lines, int fill0, int fill1,
                                                int line) {
  const unsigned fillBits = IndexBits(fills.size());
  const unsigned lineBits = IndexBits(lines.size());
  out_.Bits(0, 1).Flag(true).Flag(line >= 0).Flag(fill1 >= 0).Flag(fill0 >= 0).Flag(false);
  // The indices of this record name the new styles, in the widths that
  // were in force before it.
  StyleFields(fill0, fill1, line);
  WriteFillStyles(out_, tagCode, fills);
  WriteLineStyles(out_, tagCode, lines);
  // The new widths hold from the next record on; the pen stays where it was.
  out_.Bits(fillBits, 4).Bits(lineBits, 4);
  fillBits_ = fillBits;
  lineBits_ = lineBits;
  return *this;
}

ShapeRecordWriter& ShapeRecordWriter::LineTo(std::int32_t x, std::int32_t y, bool general) {
  const std::int32_t dx = x - x_;
  const std::int32_t dy = y - y_;
  // The width is stored less 2 in four bits, so it runs from 2 to 17: a delta that needs 8 bits is
  // stored with a 6.
  const unsigned n = std::max({SignedBits(dx), SignedBits(dy), 2u});
  out_.Bits(1, 1).Bits(1, 1).Bits(n - 2, 4);
  if (general || (dx != 0 && dy != 0)) {
    out_.Flag(true).Signed(dx, n).Signed(dy, n);
  } else if (dx == 0) {
    out_.Flag(false).Flag(true).Signed(dy, n);
  } else {
    out_.Flag(false).Flag(false).Signed(dx, n);
  }
  x_ = x;
  y_ = y;
  return *this;
}

ShapeRecordWriter& ShapeRecordWriter::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x,
                                              std::int32_t y) {
  // The control point is relative to the pen, the end point to the control point: from (0, 0) by
  // (100, 0) to (100, 50) gives 100, 0, 0, 50.
  const std::int32_t d[4] = {cx - x_, cy - y_, x - cx, y - cy};
  unsigned n = 2;
  for (std::int32_t v : d) {
    n = std::max(n, SignedBits(v));
  }
  out_.Bits(1, 1).Bits(0, 1).Bits(n - 2, 4);
  for (std::int32_t v : d) {
    out_.Signed(v, n);
  }
  x_ = x;
  y_ = y;
  return *this;
}

void ShapeRecordWriter::End() { out_.Bits(0, 6).Align(); }

unsigned IndexBits(std::size_t count) { return UnsignedBits(count); }

Bytes ShapeTagBody(std::uint16_t tagCode, std::uint16_t id, const ShapeRect& bounds,
                   const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                   const RecordsFunction& records, std::uint8_t flags) {
  BitWriter out;
  out.Word(id);
  WriteRect(out, bounds);
  if (tagCode == kTagDefineShape4) {
    WriteRect(out, bounds);
    out.Byte(flags);
  }
  WriteFillStyles(out, tagCode, fills);
  WriteLineStyles(out, tagCode, lines);
  // Creating the writer puts the index widths into the output, so it has to come right after the
  // style arrays.
  ShapeRecordWriter writer(out, IndexBits(fills.size()), IndexBits(lines.size()));
  records(writer);
  return out.Data();
}

Bytes MorphShapeTagBody(std::uint16_t tagCode, std::uint16_t id, const ShapeRect& startBounds,
                        const ShapeRect& endBounds, const std::vector<MorphFillStyle>& fills,
                        const std::vector<MorphLineStyle>& lines, const RecordsFunction& start,
                        const RecordsFunction& end) {
  BitWriter head;
  head.Word(id);
  WriteRect(head, startBounds);
  WriteRect(head, endBounds);
  if (tagCode == kTagDefineMorphShape2) {
    WriteRect(head, startBounds);
    WriteRect(head, endBounds);
    head.Byte(0);
  }
  // Styles and start edges are gathered apart because their size has to be known before they are
  // written.
  BitWriter styles;
  WriteMorphFillStyles(styles, fills);
  WriteMorphLineStyles(styles, tagCode, lines);
  ShapeRecordWriter startWriter(styles, IndexBits(fills.size()), IndexBits(lines.size()));
  start(startWriter);
  BitWriter endEdges;
  ShapeRecordWriter endWriter(endEdges, 0, 0);
  end(endWriter);
  // This offset, counted from the byte after it, leads to the end edges.
  head.DWord(static_cast<std::uint32_t>(styles.Data().size()));
  head.Raw(styles.Data());
  head.Raw(endEdges.Data());
  return head.Data();
}

Bytes GlyphShape(const RecordsFunction& records, unsigned fillBits, unsigned lineBits) {
  BitWriter out;
  // No style arrays precede a glyph's records, so the widths come from the caller.
  ShapeRecordWriter writer(out, fillBits, lineBits);
  records(writer);
  return out.Data();
}

FillStyle SolidFill(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  FillStyle f;
  // Only the colour is set; the other members, the type among them, keep the defaults of
  // FillStyle.
  f.color = {r, g, b, a};
  return f;
}

LineStyle PlainLine(std::uint16_t width, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  LineStyle l;
  l.width = width;
  l.color = {r, g, b, a};
  return l;
}

}  // namespace swftest
