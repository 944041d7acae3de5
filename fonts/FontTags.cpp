// DefineFont, DefineFont2 and DefineFont3: offsets, glyphs, codes and layout.
#include <algorithm>
#include <unordered_map>

#include "binfile/BitReader.hpp"
#include "binfile/Coding.hpp"
#include "fonts/FontRecords.hpp"
#include "fonts/GlyphContours.hpp"
#include "fonts/TagFields.hpp"
#include "vector/StyleArrays.hpp"

namespace {

// DefineFont2's flag byte.
constexpr std::uint8_t kHasLayout = 0x80;
constexpr std::uint8_t kShiftJis = 0x40;
constexpr std::uint8_t kWideOffsets = 0x08;
constexpr std::uint8_t kWideCodes = 0x04;
constexpr std::uint8_t kItalic = 0x02;
constexpr std::uint8_t kBold = 0x01;

FontStatus Problem(FontProblem problem, std::uint32_t number = 0, std::uint32_t glyph = 0) {
  return FontStatus{problem, number, glyph, std::string()};
}

// Where the glyph's index goes depends on the problem: an undefined style puts the style in
// `number` and the glyph in `glyph`, while the others put the glyph in `number`. A shape problem
// without a case of its own is reported as records that end early.
FontStatus GlyphProblem(const ShapeStatus& status, std::uint32_t glyph) {
  switch (status.problem) {
    case ShapeProblem::kStyleNotDefined:
      return Problem(FontProblem::kStyleNotDefined, status.number, glyph);
    case ShapeProblem::kNewStylesNotAllowed:
      return Problem(FontProblem::kGlyphNewStyles, glyph);
    default:
      return Problem(FontProblem::kGlyphRecordsEndEarly, glyph);
  }
}

// The glyphs of `table` (the offset table and what follows it), glyph i
// from offsets[i] up to the next offset, the last up to `end`.
FontStatus ReadGlyphs(const std::uint8_t* table, std::size_t size, const std::vector<std::uint32_t>& offsets,
                      std::size_t end, std::int32_t divisor, FontRecord& font) {
  // All offsets are checked before a glyph is read, so that table + from and the lengths below
  // stay within the table. An offset equal to `size` is allowed, for an empty glyph at the very
  // end. `end` isn't checked here: callers must pass one no greater than `size`.
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    if (offsets[i] > size) {
      return Problem(FontProblem::kGlyphOffsetPastTag, static_cast<std::uint32_t>(i));
    }
  }
  font.outlines.glyphs.resize(offsets.size());
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    const std::size_t from = offsets[i];
    // Offsets {8, 20, 20} with end 50 give glyphs of 12, 0 and 30 bytes.
    const std::size_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
    // Offsets that go down must stop here, as to - from is unsigned and would wrap to a huge
    // length.
    if (to < from) {
      return Problem(FontProblem::kGlyphRecordsEndEarly, static_cast<std::uint32_t>(i));
    }
    TtGlyph& glyph = font.outlines.glyphs[i];
    const ShapeStatus status = ReadGlyphContours(table + from, to - from, divisor, glyph);
    if (!status.ok()) {
      return GlyphProblem(status, static_cast<std::uint32_t>(i));
    }
    for (const TtContour& contour : glyph.contours) {
      // A glyph may be present and yet hold no point, so the flag is set by the first contour with
      // one, not by the glyph count.
      font.hasOutlines = font.hasOutlines || !contour.empty();
    }
  }
  return {};
}

// Advances from the right edges, ascent and descent from the outlines: for
// fonts without a layout.
void MeasureOutlines(TtOutlines& outlines) {
  // Needs the contours to be read already. Negating p.y can't overflow: ReadGlyphContours gives no
  // y below -INT32_MAX.
  for (TtGlyph& glyph : outlines.glyphs) {
    glyph.advance = RightEdge(glyph);
    for (const TtContour& contour : glyph.contours) {
      for (const TtPoint& p : contour) {
        outlines.ascent = std::max(outlines.ascent, p.y);
        outlines.descent = std::max(outlines.descent, -p.y);
      }
    }
  }
}

// `bits` must stand just past the last code, and the glyphs and codes must be in `font` already:
// the glyph count sets how many advances and bounds are read, and the codes turn kerning pairs
// into glyph indices.
FontStatus ReadLayout(BitReader& bits, std::int32_t divisor, FontRecord& font) {
  const std::size_t count = font.outlines.glyphs.size();
  TtOutlines& outlines = font.outlines;
  outlines.ascent = ScaleDown(TakeWord(bits), divisor);
  outlines.descent = ScaleDown(TakeWord(bits), divisor);
  // Leading, advances and kerning are signed, so the word is cast to 16 bits before it is widened:
  // 0xFFFF is -1, not 65535. Ascent and descent above are taken as unsigned.
  outlines.leading = ScaleDown(static_cast<std::int16_t>(TakeWord(bits)), divisor);
  for (std::size_t i = 0; i < count; ++i) {
    outlines.glyphs[i].advance = ScaleDown(static_cast<std::int16_t>(TakeWord(bits)), divisor);
  }
  // The bounds are those of the outlines, which TrueType measures itself.
  for (std::size_t i = 0; i < count && !bits.Past(); ++i) {
    // The bounds are read only to move `bits` on to the kerning count.
    TakeRect(bits);
  }
  const std::uint16_t pairs = TakeWord(bits);
  if (bits.Past()) {
    return Problem(FontProblem::kFieldsEndEarly);
  }
  std::unordered_map<std::uint16_t, std::uint16_t> glyphOfCode;
  // Going from the last glyph to the first lets the lower index overwrite the higher: codes {65,
  // 66, 65} map 65 to glyph 2, then to glyph 0.
  for (std::size_t i = font.codes.size(); i > 0; --i) {
    glyphOfCode[font.codes[i - 1]] = static_cast<std::uint16_t>(i - 1);  // the first glyph of a code
  }
  for (std::uint32_t i = 0; i < pairs; ++i) {
    const std::uint16_t left = font.wideCodes ? TakeWord(bits) : TakeByte(bits);
    const std::uint16_t right = font.wideCodes ? TakeWord(bits) : TakeByte(bits);
    const auto value = static_cast<std::int16_t>(TakeWord(bits));
    // Checked for each pair, so that a large count in a short tag stops at the first pair cut off.
    // Pairs before it stay in `font`.
    if (bits.Past()) {
      return Problem(FontProblem::kFieldsEndEarly);
    }
    const auto l = glyphOfCode.find(left);
    const auto r = glyphOfCode.find(right);
    // A pair of codes that no glyph has kerns nothing.
    if (l != glyphOfCode.end() && r != glyphOfCode.end()) {
      outlines.kerning.push_back(TtKerningPair{l->second, r->second, ScaleDown(value, divisor)});
    }
  }
  return {};
}

// This reads straight from the pointer, without a BitReader, so each size check must come before
// the read that it covers. The tag gives neither name nor codes, and both stay empty.
FontStatus ReadDefineFont(const std::uint8_t* body, std::size_t n, FontRecord& font) {
  if (n < 2) {
    return Problem(FontProblem::kFieldsEndEarly);
  }
  font.id = DecodeFixed16(body);
  const std::uint8_t* table = body + 2;
  const std::size_t size = n - 2;
  // An id with nothing after it is a font without glyphs, not an error.
  if (size == 0) {
    return {};
  }
  if (size < 2) {
    return Problem(FontProblem::kFieldsEndEarly);
  }
  // The first glyph follows the offsets: its offset tells how many there are.
  const std::uint16_t first = DecodeFixed16(table);
  // This also bounds the loop below, which reads no more than `first` bytes. An offset of 6 means
  // three 2-byte offsets, at 0, 2 and 4 from `table`.
  if (first > size) {
    return Problem(FontProblem::kGlyphOffsetPastTag, 0);
  }
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < first / 2u; ++i) {
    offsets.push_back(DecodeFixed16(table + 2 * i));
  }
  return ReadGlyphs(table, size, offsets, size, 1, font);
}

FontStatus ReadDefineFont2(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, int swfVersion,
                           FontRecord& font) {
  // DefineFont3 stores coordinates 20 times finer, and the divisor brings glyphs and layout alike
  // to the EM of 1024.
  const std::int32_t divisor = tagCode == kTagDefineFont3 ? 20 : 1;
  BitReader bits(body, n);
  font.id = TakeWord(bits);
  const std::uint8_t flags = TakeByte(bits);
  TakeByte(bits);  // the language
  const std::uint8_t nameLength = TakeByte(bits);
  const std::uint8_t* name = bits.TakeBytes(nameLength);
  const std::uint16_t count = TakeWord(bits);
  if (bits.Past()) {
    return Problem(FontProblem::kFieldsEndEarly);
  }
  font.name = StoredText(name, nameLength, swfVersion);
  font.bold = (flags & kBold) != 0;
  font.italic = (flags & kItalic) != 0;
  font.shiftJis = (flags & kShiftJis) != 0;
  font.wideCodes = (flags & kWideCodes) != 0;
  if (count == 0) {
    return {};  // a device font: a name and no glyph
  }
  // Offsets count from the start of the offset table, not from the body, so `table` and `size` are
  // fixed here before the offsets are read. The fields so far are whole bytes, which makes the
  // division exact.
  const std::size_t start = static_cast<std::size_t>(bits.At() / 8);
  const std::uint8_t* table = body + start;
  const std::size_t size = n - start;
  const bool wideOffsets = (flags & kWideOffsets) != 0;
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < count; ++i) {
    offsets.push_back(wideOffsets ? TakeDoubleWord(bits) : TakeWord(bits));
  }
  // The code table's offset follows the glyph offsets in the same width. It also serves as the end
  // of the last glyph.
  const std::uint32_t codeTable = wideOffsets ? TakeDoubleWord(bits) : TakeWord(bits);
  if (bits.Past()) {
    return Problem(FontProblem::kFieldsEndEarly);
  }
  const std::size_t codeSize = font.wideCodes ? 2 : 1;
  // An offset past the table holds no code; without that test the subtraction would wrap. With
  // size 100, codeTable 90 and wide codes, (100 - 90) / 2 = 5 codes are held, enough for 5 glyphs
  // but not for 6. As count is at least 1 here, passing also proves that codeTable is within
  // `size`.
  const std::size_t held = codeTable > size ? 0 : (size - codeTable) / codeSize;
  if (held < count) {
    return Problem(FontProblem::kCodeTableShort, static_cast<std::uint32_t>(held), count);
  }
  // A second reader starts at the code table, its bit position widened to 64 bits because a 32-bit
  // offset times 8 may not fit. After the codes it stands at the layout, and ReadLayout goes on
  // with it.
  BitReader codes(table, size, std::uint64_t{codeTable} * 8);
  for (std::size_t i = 0; i < count; ++i) {
    font.codes.push_back(font.wideCodes ? TakeWord(codes) : TakeByte(codes));
  }
  const FontStatus glyphs = ReadGlyphs(table, size, offsets, codeTable, divisor, font);
  if (!glyphs.ok()) {
    return glyphs;
  }
  if ((flags & kHasLayout) == 0) {
    MeasureOutlines(font.outlines);
    return {};
  }
  return ReadLayout(codes, divisor, font);
}

}  // namespace

// `font` is reset first and, on failure, keeps what was read up to then. Every code but
// DefineFont's is read in the DefineFont2 form, which measures its own outlines when it has no
// layout; DefineFont never has one, so it is measured here.
FontStatus ReadFontTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, int swfVersion,
                       FontRecord& font) {
  font = FontRecord{};
  if (tagCode != kTagDefineFont) {
    return ReadDefineFont2(tagCode, body, n, swfVersion, font);
  }
  const FontStatus status = ReadDefineFont(body, n, font);
  if (status.ok()) {
    MeasureOutlines(font.outlines);
  }
  return status;
}
