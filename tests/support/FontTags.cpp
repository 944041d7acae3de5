/*
 * Turns plain specs into the bodies of font and text tags, byte by byte. GlyphRecords writes an
 * outline as shape bytes, which DefineFontBody and DefineFont2Body place behind a table of
 * offsets, while GlyphPolylines gives the same outline as geometry to compare against. Optional
 * fields are handled twice, first as a flag bit and later as the field itself, and both must agree
 * or a reader loses its place. Sizes, counts and offsets are cast to the width of their field
 * without a check, so specs have to stay within it.
 */
#include "tests/support/FontTags.hpp"

#include <algorithm>

#include "tests/support/BitWriter.hpp"
#include "tests/support/ShapeTags.hpp"

namespace swftest {

namespace {

ShapeRect BoxOf(const GlyphOutline& outline) {
  if (outline.empty()) {
    return ShapeRect{};
  }
  // Starts from a real point instead of zero, so a glyph away from the origin does not get the
  // origin in its box. Both x bounds come before the y bounds.
  ShapeRect box{outline[0].x, outline[0].x, outline[0].y, outline[0].y};
  auto add = [&box](std::int32_t x, std::int32_t y) {
    box.xMin = std::min(box.xMin, x);
    box.xMax = std::max(box.xMax, x);
    box.yMin = std::min(box.yMin, y);
    box.yMax = std::max(box.yMax, y);
  };
  for (const GlyphPath& path : outline) {
    add(path.x, path.y);
    for (const GlyphStep& s : path.steps) {
      add(s.x, s.y);
    }
  }
  return box;
}

void Text(BitWriter& out, const std::string& text) {
  for (const char c : text) {
    out.Byte(static_cast<std::uint8_t>(c));
  }
}

}  // namespace

GlyphStep LineStep(std::int32_t x, std::int32_t y) { return GlyphStep{false, 0, 0, x, y}; }

GlyphStep CurveStep(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y) {
  return GlyphStep{true, cx, cy, x, y};
}

Bytes GlyphRecords(const GlyphOutline& outline, bool fill1) {
  return GlyphShape([&outline, fill1](ShapeRecordWriter& w) {
    bool first = true;
    for (const GlyphPath& path : outline) {
      if (first) {
        // The fill is named with the first move alone; a SWF shape keeps its styles until a record
        // changes them, so later paths need just MoveTo.
        w.MoveChange(path.x, path.y, fill1 ? 0 : 1, fill1 ? 1 : 0, -1);
        first = false;
      } else {
        w.MoveTo(path.x, path.y);
      }
      for (const GlyphStep& s : path.steps) {
        if (s.curve) {
          w.CurveTo(s.cx, s.cy, s.x, s.y);
        } else {
          w.LineTo(s.x, s.y);
        }
      }
    }
    w.End();
  });
}

std::vector<Polyline> GlyphPolylines(const GlyphOutline& outline, double divisor) {
  std::vector<Polyline> lines;
  // With a divisor of 20, (400, -600) becomes (20, 30).
  auto at = [divisor](std::int32_t x, std::int32_t y) { return Vec2{x / divisor, -y / divisor}; };
  for (const GlyphPath& path : outline) {
    Polyline line{at(path.x, path.y)};
    for (const GlyphStep& s : path.steps) {
      if (s.curve) {
        AppendQuadratic(line, line.back(), at(s.cx, s.cy), at(s.x, s.y));
      } else {
        line.push_back(at(s.x, s.y));
      }
    }
    // Relies on each path ending with a step to its own start; a path left open would lose a real
    // corner here.
    line.pop_back();  // back at the start
    lines.push_back(line);
  }
  return lines;
}

Bytes DefineFontBody(std::uint16_t id, const std::vector<Bytes>& glyphs) {
  BitWriter out;
  out.Word(id);
  // Offsets count from the start of the table, so the first equals the table's size. Two glyphs of
  // 10 and 12 bytes give 4 and 14, and a reader gets the glyph count by halving the first offset.
  std::size_t offset = 2 * glyphs.size();
  for (const Bytes& g : glyphs) {
    out.Word(static_cast<std::uint16_t>(offset));
    offset += g.size();
  }
  for (const Bytes& g : glyphs) {
    out.Raw(g);
  }
  return out.Data();
}

std::size_t GlyphOffsetInBody(const Font2Spec& spec, std::size_t glyph) {
  // The 7 bytes are the id (2), flags (1), language (1), name length (1) and glyph count (2). With
  // an 11-byte name, two glyphs and narrow offsets, the first glyph starts at 7 + 11 + 2 * 3 = 24.
  // Passing the glyph count as `glyph` gives the start of the code table. Any change to the header
  // written by DefineFont2Body has to be made here too.
  std::size_t offset = 7 + spec.name.size() + (spec.wideOffsets ? 4 : 2) * (spec.glyphs.size() + 1);
  for (std::size_t i = 0; i < glyph; ++i) {
    offset += spec.glyphs[i].size();
  }
  return offset;
}

Bytes DefineFont2Body(const Font2Spec& spec) {
  BitWriter out;
  out.Word(spec.id);
  const unsigned flags = (spec.layout ? 0x80u : 0u) | (spec.shiftJis ? 0x40u : 0u) |
                         (spec.wideOffsets ? 0x08u : 0u) | (spec.wideCodes ? 0x04u : 0u) |
                         (spec.italic ? 0x02u : 0u) | (spec.bold ? 0x01u : 0u);
  out.Byte(static_cast<std::uint8_t>(flags)).Byte(0).Byte(static_cast<std::uint8_t>(spec.name.size()));
  Text(out, spec.name);
  out.Word(static_cast<std::uint16_t>(spec.glyphs.size()));
  const std::size_t offsetSize = spec.wideOffsets ? 4 : 2;
  // Counted from the start of the table, which has one more entry than there are glyphs: two
  // glyphs with narrow offsets start at 6.
  std::size_t offset = offsetSize * (spec.glyphs.size() + 1);
  auto put = [&out, &spec](std::size_t v) {
    if (spec.wideOffsets) {
      out.DWord(static_cast<std::uint32_t>(v));
    } else {
      out.Word(static_cast<std::uint16_t>(v));
    }
  };
  for (const Bytes& g : spec.glyphs) {
    put(offset);
    offset += g.size();
  }
  put(offset);  // the code table's
  for (const Bytes& g : spec.glyphs) {
    out.Raw(g);
  }
  // Shared by the code table and the kerning pairs, because wideCodes sets the width of both.
  auto code = [&out, &spec](std::uint16_t c) {
    if (spec.wideCodes) {
      out.Word(c);
    } else {
      out.Byte(static_cast<std::uint8_t>(c));
    }
  };
  for (const std::uint16_t c : spec.codes) {
    code(c);
  }
  if (spec.layout) {
    const FontLayout& layout = *spec.layout;
    // Signed values go out as their two's complement bits, so a leading of -20 is written as
    // 0xFFEC.
    out.Word(layout.ascent).Word(layout.descent).Word(static_cast<std::uint16_t>(layout.leading));
    for (const std::int16_t a : layout.advances) {
      out.Word(static_cast<std::uint16_t>(a));
    }
    // One box is written per glyph whatever the number of outlines, since a reader counts them by
    // the glyphs; a missing outline gives a zero box.
    for (std::size_t i = 0; i < spec.glyphs.size(); ++i) {
      WriteRect(out, i < spec.outlines.size() ? BoxOf(spec.outlines[i]) : ShapeRect{});
    }
    out.Word(static_cast<std::uint16_t>(layout.kerning.size()));
    for (const KerningRecord& k : layout.kerning) {
      code(k.left);
      code(k.right);
      out.Word(static_cast<std::uint16_t>(k.adjustment));
    }
  }
  return out.Data();
}

Bytes FontInfoBody(std::uint16_t tagCode, std::uint16_t id, const std::string& name, bool bold, bool italic,
                   bool wide, const std::vector<std::uint16_t>& codes) {
  BitWriter out;
  out.Word(id).Byte(static_cast<std::uint8_t>(name.size()));
  Text(out, name);
  out.Byte(static_cast<std::uint8_t>((italic ? 0x04 : 0) | (bold ? 0x02 : 0) | (wide ? 0x01 : 0)));
  // DefineFontInfo2 alone has this byte; in a DefineFontInfo a reader would take it for the first
  // code.
  if (tagCode == 62) {
    out.Byte(1);  // the language
  }
  // No count is stored with the codes, so a reader has to know it from the font or from the length
  // of the tag.
  for (const std::uint16_t c : codes) {
    if (wide) {
      out.Word(c);
    } else {
      out.Byte(static_cast<std::uint8_t>(c));
    }
  }
  return out.Data();
}

Bytes FontNameBody(std::uint16_t id, const std::string& name, const std::string& copyright) {
  BitWriter out;
  out.Word(id);
  Text(out, name);
  out.Byte(0);
  Text(out, copyright);
  out.Byte(0);
  return out.Data();
}

Bytes Font4Body(std::uint16_t id, bool bold, bool italic, const std::string& name,
                const std::optional<Bytes>& data) {
  BitWriter out;
  // The data flag follows the optional, not its size: empty but present data sets 0x04 and adds no
  // bytes.
  out.Word(id).Byte(static_cast<std::uint8_t>((data ? 0x04 : 0) | (italic ? 0x02 : 0) | (bold ? 0x01 : 0)));
  Text(out, name);
  out.Byte(0);
  if (data) {
    out.Raw(*data);
  }
  return out.Data();
}

Bytes DefineTextBody(std::uint16_t tagCode, std::uint16_t id, const std::vector<TextRecordSpec>& records,
                     unsigned glyphBits, unsigned advanceBits, bool endByte, std::vector<std::size_t>* ends,
                     const ShapeMatrix& matrix) {
  BitWriter out;
  out.Word(id);
  WriteRect(out, ShapeRect{0, 20000, -2000, 8000});
  WriteMatrix(out, matrix);
  out.Byte(static_cast<std::uint8_t>(glyphBits)).Byte(static_cast<std::uint8_t>(advanceBits));
  for (const TextRecordSpec& r : records) {
    // The top bit marks a text record, so even a record without any style change differs from the
    // zero byte that ends the list.
    out.Byte(static_cast<std::uint8_t>(0x80 | (r.font ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.y ? 0x02 : 0) |
                                       (r.x ? 0x01 : 0)));
    if (r.font) {
      out.Word(*r.font);
    }
    if (r.color) {
      out.Byte(10).Byte(20).Byte(30);
      // DefineText2 colours carry an alpha byte, DefineText colours do not.
      if (tagCode == 33) {
        out.Byte(128);
      }
    }
    if (r.x) {
      out.Word(static_cast<std::uint16_t>(*r.x));
    }
    if (r.y) {
      out.Word(static_cast<std::uint16_t>(*r.y));
    }
    // The height shares the font's flag but comes after the colour and the offsets, hence the
    // second test of r.font.
    if (r.font) {
      out.Word(240);
    }
    out.Byte(static_cast<std::uint8_t>(r.glyphs.size()));
    for (const std::uint32_t g : r.glyphs) {
      // Each index must fit in glyphBits. The advance of 100 takes seven bits and a sign, so 8 is
      // the least advanceBits that holds it.
      out.Bits(g, glyphBits).Signed(100, advanceBits);
    }
    // The next record starts on a whole byte, and the size noted in `ends` counts this padding.
    out.Align();
    if (ends != nullptr) {
      ends->push_back(out.Data().size());
    }
  }
  if (endByte) {
    out.Byte(0);
  }
  return out.Data();
}

Bytes EditTextBody(const EditTextSpec& spec) {
  BitWriter out;
  out.Word(spec.id);
  WriteRect(out, ShapeRect{0, 4000, 0, 800});
  // Two flag bytes come first, and the fields they announce follow in the format's fixed order,
  // which is not the order of the bits.
  out.Byte(static_cast<std::uint8_t>((spec.text ? 0x80 : 0) | (spec.color ? 0x04 : 0) |
                                     (spec.maxLength ? 0x02 : 0) | (spec.font ? 0x01 : 0)));
  out.Byte(static_cast<std::uint8_t>((spec.fontClass ? 0x80 : 0) | (spec.layout ? 0x20 : 0) |
                                     (spec.html ? 0x02 : 0)));
  if (spec.font) {
    out.Word(*spec.font);
  }
  if (spec.fontClass) {
    Text(out, *spec.fontClass);
    out.Byte(0);
  }
  // One height serves either way of naming the font, and is left out when neither is given.
  if (spec.font || spec.fontClass) {
    out.Word(240);
  }
  if (spec.color) {
    out.Byte(1).Byte(2).Byte(3).Byte(255);
  }
  if (spec.maxLength) {
    out.Word(80);
  }
  if (spec.layout) {
    out.Byte(1).Word(20).Word(40).Word(0).Word(static_cast<std::uint16_t>(-20));
  }
  // Has no flag: an empty name still leaves its NUL.
  Text(out, spec.variable);
  out.Byte(0);
  if (spec.text) {
    out.Raw(*spec.text).Byte(0);
  }
  return out.Data();
}

}  // namespace swftest
