// Damaged font and text tags: every cut of each, and each kind of bad data,
// gives its own problem and no file; never a read past the tag's bytes
// (the sanitizer builds watch that).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fonts/FontCatalog.hpp"
#include "fonts/Texts.hpp"
#include "tests/support/FontTags.hpp"
#include "tests/support/ShapeTags.hpp"

namespace {

using namespace swftest;

// Builds well-formed font and text tag bodies from short specs, then cuts them at successive
// lengths or patches single bytes, and checks which problem the font catalogue and the text
// readers report. The tags that name fonts and the static texts look a font up by its id, so their
// tests define one in the same catalogue first. Failed fonts must come back with an empty body and
// failed texts with nothing to keep, while a few whole tags serve as controls.
const GlyphOutline kBox = {
    GlyphPath{0, 0, {LineStep(300, 0), LineStep(300, -600), LineStep(0, -600), LineStep(0, 0)}}};
const GlyphOutline kCurved = {GlyphPath{0, 0, {CurveStep(200, -800, 400, 0), LineStep(0, 0)}}};

// Fills in the layout and kerning parts too, so that cuts also fall inside them. The outlines,
// codes and advances number two each, to match the glyphs, so that any problem comes from the cut
// and not from the spec.
Font2Spec LaidOutFont(bool wide) {
  Font2Spec spec;
  spec.id = 7;
  spec.name = "Cut";
  spec.wideOffsets = wide;
  spec.wideCodes = wide;
  spec.glyphs = {GlyphRecords(kBox), GlyphRecords(kCurved, true)};
  spec.outlines = {kBox, kCurved};
  spec.codes = {'a', 'b'};
  spec.layout = FontLayout{800, 200, 0, {400, 500}, {{'a', 'b', -20}, {'b', 'a', 15}}};
  return spec;
}

Bytes Prefix(const Bytes& b, std::size_t n) { return Slice(b, 0, n); }

// Which of these a cut gives depends on where it falls, so the tests accept any of the four.
// Problems that only misread data would give, such as an undefined style, are left out and fail
// the test.
const std::set<FontProblem> kDamage = {FontProblem::kFieldsEndEarly, FontProblem::kGlyphOffsetPastTag,
                                       FontProblem::kGlyphRecordsEndEarly, FontProblem::kCodeTableShort};

TEST(FontDamageTest, EveryCutOfAFontTag) {
  struct Case {
    const char* name;
    std::uint16_t code;
    Bytes body;
  } cases[] = {
      {"DefineFont2, short fields", 48, DefineFont2Body(LaidOutFont(false))},
      {"DefineFont2, wide fields", 48, DefineFont2Body(LaidOutFont(true))},
      {"DefineFont3", 75, DefineFont2Body(LaidOutFont(true))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs up to and including the full length: the last round is the control that shows the uncut
    // tag is good.
    for (std::size_t n = 0; n <= c.body.size(); ++n) {
      SCOPED_TRACE(n);
      // A copy of exactly the cut bytes, so that a read past them shows.
      const Bytes cut = Prefix(c.body, n);
      // A new catalogue for each cut, so that no font defined by an earlier round can affect the
      // result.
      FontCatalog fonts(8);
      const FontFile f = fonts.DefineFont(c.code, cut.data(), cut.size());
      if (n == c.body.size()) {
        EXPECT_TRUE(f.status.ok());
      } else {
        EXPECT_EQ(kDamage.count(f.status.problem), 1u) << static_cast<int>(f.status.problem);
        EXPECT_TRUE(f.body.empty());
      }
    }
  }
}

// DefineFont ends with its last glyph, so a cut that leaves that glyph none
// of its bytes, or its bit counts alone, reads as an empty glyph: as real
// movies store a space. Every other cut is damage.
TEST(FontDamageTest, EveryCutOfADefineFont) {
  const Bytes last = GlyphRecords(kCurved);
  const Bytes body = DefineFontBody(3, {GlyphRecords(kBox), last});
  // The last glyph's records end the body, so taking their length off gives where they start.
  const std::size_t lastAt = body.size() - last.size();
  for (std::size_t n = 0; n <= body.size(); ++n) {
    SCOPED_TRACE(n);
    const Bytes cut = Prefix(body, n);
    FontCatalog fonts(8);
    const FontFile f = fonts.DefineFont(10, cut.data(), cut.size());
    if (n == body.size() || n == lastAt || n == lastAt + 1) {
      EXPECT_TRUE(f.status.ok());
    } else if (n == 2) {
      EXPECT_EQ(f.status.problem, FontProblem::kNoOutlines) << "the id alone: no glyph";
    } else {
      EXPECT_EQ(kDamage.count(f.status.problem), 1u) << static_cast<int>(f.status.problem);
    }
  }
}

TEST(FontDamageTest, EveryCutOfTheTagsThatNameFonts) {
  const Bytes glyph = GlyphRecords(kBox);
  // In the first row the id takes 2 bytes, the name's length 1, "Info" 4 and the flags 1, so the
  // codes begin at 8. The second row has a language byte as well, which makes it 9.
  struct Case {
    const char* name;
    std::uint16_t code;
    Bytes body;
    std::size_t codesAt;  // cuts from here on leave the code table short; 0: none
  } cases[] = {
      {"DefineFontInfo", 13, FontInfoBody(13, 3, "Info", false, false, false, {'a', 'b'}), 8},
      {"DefineFontInfo2", 62, FontInfoBody(62, 3, "Info", true, true, true, {0x416, 0x417}), 9},
      {"DefineFontName", 88, FontNameBody(3, "Name", "(c) Zorbel"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t n = 0; n < c.body.size(); ++n) {
      SCOPED_TRACE(n);
      FontCatalog fonts(8);
      // Two glyphs, to match the two codes in the tags above: with another count, even a whole
      // code table would not fit the font.
      const Bytes font = DefineFontBody(3, {glyph, glyph});
      const FontFile f = fonts.DefineFont(10, font.data(), font.size());
      ASSERT_TRUE(f.status.ok());
      const Bytes cut = Prefix(c.body, n);
      const FontStatus s = c.code == 88 ? fonts.FontName(cut.data(), cut.size())
                                        : fonts.FontInfo(c.code, cut.data(), cut.size());
      // The zero test is needed because each n is at least 0, and the tag with no code table would
      // otherwise count as short. A cut before the table leaves the font as it was, so Ends still
      // succeeds; a cut inside it makes Ends fail.
      const bool shortCodes = c.codesAt != 0 && n >= c.codesAt;
      EXPECT_EQ(s.problem, shortCodes ? FontProblem::kCodeTableShort : FontProblem::kFieldsEndEarly);
      TrueTypeEnds ends;
      EXPECT_EQ(fonts.Ends(f.handle, ends), !shortCodes) << "a short code table damages the font";
    }
  }
  const Bytes font4 = Font4Body(5, false, false, "Stored", Bytes{1, 2, 3});
  // The id, the flags and "Stored" with its closing zero take 2 + 1 + 7 = 10 bytes. The font data
  // after them has no length field, so a cut there could not be told from a shorter font.
  for (std::size_t n = 0; n < 10; ++n) {
    SCOPED_TRACE("DefineFont4 " + std::to_string(n));
    const Bytes cut = Prefix(font4, n);
    FontCatalog fonts(8);
    EXPECT_EQ(fonts.DefineFont4(cut.data(), cut.size()).status.problem, FontProblem::kFieldsEndEarly);
  }
}

// Where a DefineFont2 of no name stores its offsets.
constexpr std::size_t kOffsetTable = 7;

TEST(FontDamageTest, EachKindOfBadFontData) {
  const Bytes box = GlyphRecords(kBox);
  Font2Spec base;
  base.id = 4;
  base.glyphs = {box, box, box};
  base.codes = {'a', 'b', 'c'};
  // The meaning of number and glyph depends on the problem. For a style they are the style asked
  // for and the glyph that asks, and for a short code table the codes present and the glyphs to
  // cover. In the other rows number is the glyph's index and glyph stays 0.
  struct Case {
    const char* name;
    std::uint16_t code;
    Bytes body;
    FontProblem problem;
    std::uint32_t number;
    std::uint32_t glyph;
  };
  std::vector<Case> cases;
  {
    // Before the table come the id (2 bytes), flags, language and name length (1 each) and the
    // glyph count (2), which makes 7. Its entries are two bytes, low byte first, so glyph 2's is
    // at 7 + 4 = 11.
    Bytes body = DefineFont2Body(base);
    body[kOffsetTable + 2 * 2] = 0xF0;  // glyph 2's offset: 240
    body[kOffsetTable + 2 * 2 + 1] = 0x00;
    cases.push_back(
        {"DefineFont2: a glyph offset past the tag", 48, body, FontProblem::kGlyphOffsetPastTag, 2, 0});
  }
  {
    // Two glyphs need a table of 4 bytes, so the first offset is 4. Changing its low byte makes it
    // 255, past the end of this small tag.
    Bytes body = DefineFontBody(2, {box, box});
    body[2] = 0xFF;  // the first offset, which also counts the glyphs
    cases.push_back(
        {"DefineFont: a glyph offset past the tag", 10, body, FontProblem::kGlyphOffsetPastTag, 0, 0});
  }
  {
    Font2Spec spec = base;
    // Only the middle glyph loses bytes. Its own end must stop the reading, although glyph 2's
    // bytes follow it in the tag.
    spec.glyphs[1] = Prefix(box, 3);
    cases.push_back({"glyph records that end early", 48, DefineFont2Body(spec),
                     FontProblem::kGlyphRecordsEndEarly, 1, 0});
  }
  {
    // Three glyph offsets and the code table's take 4 * 2 = 8 bytes. A glyph runs up to where the
    // next one starts, so with glyph 1 at 7 it is glyph 0, starting at 8, that has no room and is
    // reported.
    Bytes body = DefineFont2Body(base);
    body[kOffsetTable + 2 * 1] = 0x07;  // glyph 1 before glyph 0, which starts at 8
    body[kOffsetTable + 2 * 1 + 1] = 0x00;
    cases.push_back({"offsets out of order", 48, body, FontProblem::kGlyphRecordsEndEarly, 0, 0});
  }
  {
    Font2Spec spec = base;
    spec.codes = {'a', 'b'};
    cases.push_back({"a code table shorter than the glyphs", 48, DefineFont2Body(spec),
                     FontProblem::kCodeTableShort, 2, 3});
  }
  {
    Font2Spec spec = base;
    spec.glyphs[2] =
        GlyphShape([](ShapeRecordWriter& w) { w.MoveChange(0, 0, 2, -1, -1).LineTo(100, 100).End(); }, 2);
    cases.push_back({"a fill style past the glyph's one", 48, DefineFont2Body(spec),
                     FontProblem::kStyleNotDefined, 2, 2});
  }
  {
    Font2Spec spec = base;
    spec.glyphs[0] =
        GlyphShape([](ShapeRecordWriter& w) { w.MoveChange(0, 0, 1, -1, 1).LineTo(100, 100).End(); }, 1, 1);
    cases.push_back({"a line style, which glyphs have none of", 48, DefineFont2Body(spec),
                     FontProblem::kStyleNotDefined, 1, 0});
  }
  {
    Font2Spec spec = base;
    spec.glyphs[1] = GlyphShape([](ShapeRecordWriter& w) { w.NewStyles(2, {}, {}).LineTo(100, 100).End(); });
    cases.push_back({"new styles in a glyph", 48, DefineFont2Body(spec), FontProblem::kGlyphNewStyles, 1, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontCatalog fonts(8);
    const FontFile f = fonts.DefineFont(c.code, c.body.data(), c.body.size());
    EXPECT_EQ(f.status.problem, c.problem);
    EXPECT_EQ(f.status.number, c.number);
    EXPECT_EQ(f.status.glyph, c.glyph);
    EXPECT_TRUE(f.body.empty());
  }
}

TEST(FontDamageTest, NothingToWriteAndNothingDefined) {
  FontCatalog fonts(8);
  Font2Spec device;
  device.name = "Zorbel Device";
  const Bytes deviceBody = DefineFont2Body(device);
  const FontFile d = fonts.DefineFont(48, deviceBody.data(), deviceBody.size());
  EXPECT_EQ(d.status.problem, FontProblem::kNoOutlines);
  EXPECT_EQ(d.status.name, "Zorbel Device");
  Font2Spec spaces;
  spaces.id = 2;
  spaces.name = "Spaces";
  // Two ways to store a space: a single byte of bit counts, and records with no path in them. A
  // font of nothing else has no outlines to write, yet its name is still reported.
  spaces.glyphs = {Bytes{0x10}, GlyphRecords({})};
  spaces.codes = {' ', 0xA0};
  const Bytes spacesBody = DefineFont2Body(spaces);
  const FontFile s = fonts.DefineFont(48, spacesBody.data(), spacesBody.size());
  EXPECT_EQ(s.status.problem, FontProblem::kNoOutlines);
  EXPECT_EQ(s.status.name, "Spaces");
  const Bytes bare = Font4Body(3, true, false, "Bare", {});
  const StoredFont b = fonts.DefineFont4(bare.data(), bare.size());
  EXPECT_EQ(b.status.problem, FontProblem::kNoOutlines);
  EXPECT_EQ(b.status.name, "Bare");
  const Bytes data = {'O', 'T', 'T', 'O', 0, 9};
  const Bytes stored = Font4Body(4, false, true, "Stored", data);
  const StoredFont o = fonts.DefineFont4(stored.data(), stored.size());
  ASSERT_TRUE(o.status.ok());
  // The result gives the stored font as a position and length within the tag's body, so the body
  // must still exist when the bytes are taken out.
  EXPECT_EQ(Bytes(stored.begin() + static_cast<long>(o.dataOffset),
                  stored.begin() + static_cast<long>(o.dataOffset + o.dataLength)),
            data);
  // No font 99 was defined. The number reported is the id that was looked up, as it is for 98
  // below.
  const Bytes info = FontInfoBody(62, 99, "Nobody", false, false, true, {'a'});
  const FontStatus i = fonts.FontInfo(62, info.data(), info.size());
  EXPECT_EQ(i.problem, FontProblem::kFontNotDefined);
  EXPECT_EQ(i.number, 99u);
  const Bytes name = FontNameBody(98, "Nobody", "");
  const FontStatus n = fonts.FontName(name.data(), name.size());
  EXPECT_EQ(n.problem, FontProblem::kFontNotDefined);
  EXPECT_EQ(n.number, 98u);
  // Fonts that give no file still count as defined for texts, DefineFont4 too.
  EXPECT_NE(fonts.CodesOf(2), nullptr);
  EXPECT_NE(fonts.CodesOf(3), nullptr);
  EXPECT_EQ(fonts.CodesOf(99), nullptr);
}

TEST(TextDamageTest, EveryCutOfATextTag) {
  FontCatalog fonts(8);
  const Bytes font = DefineFontBody(1, {GlyphRecords(kBox)});
  ASSERT_TRUE(fonts.DefineFont(10, font.data(), font.size()).status.ok());
  // The records leave out different fields, so the cuts fall in records of several shapes.
  const std::vector<TextRecordSpec> records = {
      {1, 0, 100, false, {0, 0}}, {{}, 40, 400, false, {0}}, {{}, {}, {}, false, {0, 0, 0}}};
  for (const std::uint16_t code : {std::uint16_t{11}, std::uint16_t{33}}) {
    std::vector<std::size_t> ends;
    const Bytes body = DefineTextBody(code, 5, records, 8, 8, true, &ends);
    std::set<std::size_t> boundaries(ends.begin(), ends.end());
    // Built with no records and no end byte, so its size is that of the fields before the first
    // record. A cut there or just after a whole record leaves only the end byte missing; a cut
    // elsewhere breaks off a field or a record. The two cases have separate problems.
    boundaries.insert(DefineTextBody(code, 5, {}, 8, 8, false).size());  // where the first record starts
    for (std::size_t n = 0; n < body.size(); ++n) {
      SCOPED_TRACE(std::to_string(code) + " cut at " + std::to_string(n));
      const Bytes cut = Prefix(body, n);
      const TextResult r = ReadStaticText(code, cut.data(), cut.size(), fonts);
      EXPECT_EQ(r.problem,
                boundaries.count(n) == 1 ? TextProblem::kNoEndRecord : TextProblem::kRecordsEndEarly);
      EXPECT_FALSE(r.keep);
    }
  }
  EditTextSpec spec;
  spec.font = 1;
  // Turns on optional fields so that cuts reach them too. The text comes last and ends with a zero
  // byte, so even the longest cut, which loses only that byte, must fail.
  spec.color = spec.maxLength = spec.layout = true;
  spec.text = Bytes{'c', 'u', 't'};
  const Bytes edit = EditTextBody(spec);
  for (std::size_t n = 0; n < edit.size(); ++n) {
    SCOPED_TRACE("DefineEditText cut at " + std::to_string(n));
    const Bytes cut = Prefix(edit, n);
    const TextResult r = ReadEditText(cut.data(), cut.size(), 8);
    EXPECT_EQ(r.problem, TextProblem::kRecordsEndEarly);
    EXPECT_FALSE(r.keep);
  }
}

TEST(TextDamageTest, GlyphFieldsPastThirtyTwoBits) {
  FontCatalog fonts(8);
  // There are no records here, so the width has to be refused from the tag's leading fields,
  // before any glyph is read. 33 is the first value past the limit and comes back as the number.
  Bytes body = DefineTextBody(11, 5, {});
  body[body.size() - 3] = 33;  // the glyph bits, before the advance bits and the end byte
  const TextResult r = ReadStaticText(11, body.data(), body.size(), fonts);
  EXPECT_EQ(r.problem, TextProblem::kFieldsTooWide);
  EXPECT_EQ(r.number, 33u);
  EXPECT_FALSE(r.keep);
}

}  // namespace
