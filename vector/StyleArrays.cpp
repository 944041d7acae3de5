/*
 * Reads the style arrays of shape tags, and the rectangles and matrices stored with them, from a
 * shared BitReader. One set of functions serves plain and morph styles: a non-null `end` means
 * that each style also stores its second half, interleaved with the first. StyleFormat, derived
 * from the tag code, decides the widths and layouts. Every field must be taken in stored order,
 * since a skipped or swapped read shifts all that follows.
 */
#include "vector/StyleArrays.hpp"

namespace {

ShapeColor TakeColor(BitReader& bits, bool rgba) {
  ShapeColor color;
  const std::uint8_t* p = bits.TakeBytes(rgba ? 4 : 3);
  // With too few bytes left the colour stays opaque black; it is the callers' check of Past() that
  // reports the failure.
  if (p != nullptr) {
    color.r = p[0];
    color.g = p[1];
    color.b = p[2];
    color.a = rgba ? p[3] : std::uint8_t{255};
  }
  return color;
}

// A style count: a byte, or where the format has them, 0xFF and a 16-bit count.
std::uint32_t TakeCount(BitReader& bits, const StyleFormat& format) {
  // For example, FF 2C 01 gives 300 with extended counts; without them FF is itself the count,
  // 255.
  const std::uint32_t count = TakeByte(bits);
  return count == 0xFF && format.extendedCounts ? TakeWord(bits) : count;
}

bool IsKnownFillType(std::uint8_t type) {
  return type == kFillSolid || IsGradientFill(type) || IsBitmapFill(type);
}

// A gradient's stops; the morph form interleaves the two ends stop by stop.
void TakeGradient(BitReader& bits, bool rgba, FillStyle& fill, FillStyle* end) {
  // The head packs spread, interpolation and stop count: 0x52 is spread 1, interpolation 1 and 2
  // stops. Both ends of a morph share it.
  const std::uint8_t head = TakeByte(bits);
  const unsigned count = head & 0x0Fu;
  // The list puts the start before the end, which is the stored order, and a plain fill skips the
  // null `end`. The loops below rely on the same pattern.
  for (FillStyle* f : {&fill, end}) {
    if (f != nullptr) {
      f->spread = static_cast<std::uint8_t>(head >> 6);
      f->interpolation = static_cast<std::uint8_t>(head >> 4 & 3u);
    }
  }
  // Past() ends the loop early on truncated data; TakeFill then reports it.
  for (unsigned i = 0; i < count && !bits.Past(); ++i) {
    for (FillStyle* f : {&fill, end}) {
      if (f != nullptr) {
        GradientStop stop;
        stop.ratio = TakeByte(bits);
        stop.color = TakeColor(bits, rgba);
        f->stops.push_back(stop);
      }
    }
  }
}

// One FILLSTYLE, or with `end` one MORPHFILLSTYLE.
ShapeStatus TakeFill(BitReader& bits, const StyleFormat& format, FillStyle& fill, FillStyle* end) {
  fill.type = TakeByte(bits);
  // Tested before the type is judged, so that a truncated tag is not reported as an unknown fill
  // type.
  if (bits.Past()) {
    return {ShapeProblem::kRecordsEndEarly};
  }
  // The type decides the layout of the bytes after it, so reading cannot go on past an unknown
  // one.
  if (!IsKnownFillType(fill.type)) {
    return {ShapeProblem::kUnknownFillType, fill.type};
  }
  if (end != nullptr) {
    end->type = fill.type;
  }
  if (fill.type == kFillSolid) {
    for (FillStyle* f : {&fill, end}) {
      if (f != nullptr) {
        f->color = TakeColor(bits, format.rgba);
      }
    }
  } else if (IsGradientFill(fill.type)) {
    // Both matrices come before the shared gradient, and the focal points, again one for each end,
    // come after it.
    for (FillStyle* f : {&fill, end}) {
      if (f != nullptr) {
        f->matrix = TakeMatrix(bits);
      }
    }
    TakeGradient(bits, format.rgba, fill, end);
    if (fill.type == kFillFocalGradient) {
      for (FillStyle* f : {&fill, end}) {
        if (f != nullptr) {
          f->focalPoint = static_cast<std::int16_t>(TakeWord(bits));
        }
      }
    }
  } else {
    // The bitmap id is stored once for both ends, ahead of their matrices.
    fill.bitmapId = TakeWord(bits);
    if (end != nullptr) {
      end->bitmapId = fill.bitmapId;
    }
    for (FillStyle* f : {&fill, end}) {
      if (f != nullptr) {
        f->matrix = TakeMatrix(bits);
      }
    }
  }
  return bits.Past() ? ShapeStatus{ShapeProblem::kRecordsEndEarly} : ShapeStatus{};
}

// One LINESTYLE or LINESTYLE2, or with `end` their morph forms.
ShapeStatus TakeLine(BitReader& bits, const StyleFormat& format, LineStyle& line, LineStyle* end) {
  // In the morph form both widths come first, ahead of the flags.
  line.width = TakeWord(bits);
  if (end != nullptr) {
    end->width = TakeWord(bits);
  }
  if (format.lineStyle2) {
    // For example, 0x2800 means join 2 (miter) and hasFill, so a miter limit follows and then a
    // fill in place of the colour.
    const std::uint32_t flags = bits.Take(16);
    line.extended = true;
    line.startCap = static_cast<std::uint8_t>(flags >> 14);
    line.join = static_cast<std::uint8_t>(flags >> 12 & 3u);
    line.hasFill = (flags >> 11 & 1u) != 0;
    line.noHScale = (flags >> 10 & 1u) != 0;
    line.noVScale = (flags >> 9 & 1u) != 0;
    line.pixelHinting = (flags >> 8 & 1u) != 0;
    line.noClose = (flags >> 2 & 1u) != 0;
    line.endCap = static_cast<std::uint8_t>(flags & 3u);
    if (line.join == kJoinMiter) {
      line.miterLimit = TakeWord(bits);
    }
    if (end != nullptr) {
      // The flags and miter limit are stored once, so the end takes a copy of the whole line; its
      // own width, read earlier, has to be kept across that copy.
      const std::uint16_t width = end->width;
      *end = line;
      end->width = width;
    }
  }
  // A LINESTYLE leaves hasFill false and so comes through here for its colour.
  if (!line.hasFill) {
    line.color = TakeColor(bits, format.rgba);
    if (end != nullptr) {
      end->color = TakeColor(bits, format.rgba);
    }
    return bits.Past() ? ShapeStatus{ShapeProblem::kRecordsEndEarly} : ShapeStatus{};
  }
  return TakeFill(bits, format, line.fill, end != nullptr ? &end->fill : nullptr);
}

}  // namespace

StyleFormat FormatOfTag(std::uint16_t tagCode) {
  StyleFormat format;
  // DefineShape gets RGB, byte counts and LINESTYLE; DefineShape2 adds only extended counts, and
  // DefineShape3 and DefineMorphShape add alpha as well. The tests work by exclusion, so the code
  // must be that of a shape or morph shape tag.
  format.rgba = tagCode != kTagDefineShape && tagCode != kTagDefineShape2;
  format.extendedCounts = tagCode != kTagDefineShape;
  format.lineStyle2 = tagCode == kTagDefineShape4 || tagCode == kTagDefineMorphShape2;
  return format;
}

ShapeRect TakeRect(BitReader& bits) {
  bits.Align();
  // The five-bit width holds for all four values: a width of 15 makes 5 + 60 = 65 bits, padded to
  // 9 bytes.
  const unsigned n = bits.Take(5);
  ShapeRect rect;
  rect.xMin = bits.TakeSigned(n);
  rect.xMax = bits.TakeSigned(n);
  rect.yMin = bits.TakeSigned(n);
  rect.yMax = bits.TakeSigned(n);
  bits.Align();
  return rect;
}

ShapeMatrix TakeMatrix(BitReader& bits) {
  bits.Align();
  ShapeMatrix matrix;
  // Scale and skew are optional, each behind a flag bit and with its own width; when left out, the
  // defaults of 65536 and 0 stand. The translation is not optional.
  if (bits.Take(1) != 0) {
    const unsigned n = bits.Take(5);
    matrix.scaleX = bits.TakeSigned(n);
    matrix.scaleY = bits.TakeSigned(n);
  }
  if (bits.Take(1) != 0) {
    const unsigned n = bits.Take(5);
    matrix.rotateSkew0 = bits.TakeSigned(n);
    matrix.rotateSkew1 = bits.TakeSigned(n);
  }
  const unsigned n = bits.Take(5);
  matrix.translateX = bits.TakeSigned(n);
  matrix.translateY = bits.TakeSigned(n);
  bits.Align();
  return matrix;
}

ShapeStatus TakeFillStyles(BitReader& bits, const StyleFormat& format, std::vector<FillStyle>& fills,
                           std::vector<FillStyle>* end) {
  const std::uint32_t count = TakeCount(bits, format);
  for (std::uint32_t i = 0; i < count; ++i) {
    FillStyle fill;
    FillStyle endFill;
    // TakeFill fails once the data has run out, so a large count in a short tag stops at the first
    // missing style. Styles read before a failure stay in the arrays.
    const ShapeStatus status = TakeFill(bits, format, fill, end != nullptr ? &endFill : nullptr);
    if (!status.ok()) {
      return status;
    }
    fills.push_back(std::move(fill));
    // Both arrays grow together, so one index names the two ends of a style.
    if (end != nullptr) {
      end->push_back(std::move(endFill));
    }
  }
  // Catches a count that was itself read past the end when the loop did not run.
  return bits.Past() ? ShapeStatus{ShapeProblem::kRecordsEndEarly} : ShapeStatus{};
}

ShapeStatus TakeLineStyles(BitReader& bits, const StyleFormat& format, std::vector<LineStyle>& lines,
                           std::vector<LineStyle>* end) {
  const std::uint32_t count = TakeCount(bits, format);
  for (std::uint32_t i = 0; i < count; ++i) {
    LineStyle line;
    LineStyle endLine;
    const ShapeStatus status = TakeLine(bits, format, line, end != nullptr ? &endLine : nullptr);
    if (!status.ok()) {
      return status;
    }
    lines.push_back(std::move(line));
    if (end != nullptr) {
      end->push_back(std::move(endLine));
    }
  }
  return bits.Past() ? ShapeStatus{ShapeProblem::kRecordsEndEarly} : ShapeStatus{};
}
