// Static texts and edit fields built field by field, in fonts whose codes
// are known, against the strings they spell: Latin-1, Cyrillic and CJK
// codes, lines, glyphs without codes, fonts the movie lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/FontCatalog.hpp"
#include "fonts/Texts.hpp"
#include "tests/support/FontTags.hpp"

namespace {

using namespace swftest;

// Each test builds a tag's body from a spec in memory, hands its bytes to a reader and checks the
// text, problem and flags that come back. Static texts are read against a font catalog that the
// fixture fills first, because their records hold glyph indices and only a font's codes turn those
// into characters. Edit fields hold their own characters, so their reader takes the SWF version in
// place of the catalog. The glyphs are plain bars throughout, as the expected strings depend on
// codes and not on outlines.
const GlyphOutline kBar = {
    GlyphPath{0, 0, {LineStep(100, 0), LineStep(100, -500), LineStep(0, -500), LineStep(0, 0)}}};

// Font 1: DefineFont with Latin-1 codes from its info; 2: DefineFont2 with
// Cyrillic codes; 3: DefineFont3 with CJK codes and two glyphs without one;
// 4: a DefineFont whose info never comes.
class StaticTextTest : public ::testing::Test {
 protected:
  // Order matters for font 1: its info names a font by id, so the DefineFont must already be in
  // the catalog. Each code list has one entry per glyph, in glyph order, so glyph 2 of font 1 is
  // 0xE9.
  void SetUp() override {
    const Bytes glyph = GlyphRecords(kBar);
    Define(10, DefineFontBody(1, {glyph, glyph, glyph, glyph}));
    const Bytes info = FontInfoBody(13, 1, "Latin", false, false, false, {'H', 'i', 0xE9, '!'});
    ASSERT_TRUE(fonts_.FontInfo(13, info.data(), info.size()).ok());
    Font2Spec cyrillic;
    cyrillic.id = 2;
    cyrillic.glyphs.assign(6, glyph);
    // Glyphs 0 to 5 spell a Russian greeting. Each code takes two bytes in UTF-8: 0x41F becomes D0
    // 9F.
    cyrillic.codes = {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442};
    Define(48, DefineFont2Body(cyrillic));
    Font2Spec cjk;
    cjk.id = 3;
    cjk.glyphs.assign(4, GlyphRecords(Bar20()));
    // The first two codes take three bytes each in UTF-8, such as E6 BC A2 for 0x6F22. The entries
    // 0 and 0xFFFF stand for no character and come out as U+FFFD.
    cjk.codes = {0x6F22, 0x5B57, 0, 0xFFFF};
    Define(75, DefineFont2Body(cjk));
    Define(10, DefineFontBody(4, {glyph}));
  }

  // The same bar at 20 times the size, 100 becoming 2000, because DefineFont3 stores its outlines
  // in units 20 times finer.
  static GlyphOutline Bar20() {
    return {
        GlyphPath{0, 0, {LineStep(2000, 0), LineStep(2000, -10000), LineStep(0, -10000), LineStep(0, 0)}}};
  }

  // A failed ASSERT returns from this helper alone, so SetUp goes on to the next font, but
  // googletest then skips the test's body.
  void Define(std::uint16_t code, const Bytes& body) {
    ASSERT_TRUE(fonts_.DefineFont(code, body.data(), body.size()).status.ok()) << code;
  }

  FontCatalog fonts_{8};
};

// An empty font or Y in a record leaves the earlier value in force. A line breaks when Y grows
// past that of the record before, not past the line's first: with Y at 400, 300, 400 and 500, the
// second glyph stays on the line and the next two each start one. A record without glyphs adds no
// empty line.
TEST_F(StaticTextTest, GlyphsBecomeTheirFontsCodes) {
  using R = TextRecordSpec;
  struct Case {
    const char* name;
    std::uint16_t tagCode;
    std::vector<TextRecordSpec> records;
    const char* text;
    TextProblem problem;
    // The font id that the problem is about, otherwise 0. When several fonts are lacking, the
    // first counts: 77 here, though 78 is lacking too.
    std::uint32_t number;
    // Bit widths of a glyph entry's index and advance. Three bits hold indices up to 7, enough for
    // that case's highest, 2, while index 9 needs the wider field.
    unsigned glyphBits;
    unsigned advanceBits;
  } cases[] = {
      {"one record", 11, {R{1, 0, 100, false, {0, 1, 3}}}, "Hi!\n", TextProblem::kNone, 0, 8, 8},
      {"fonts switched on one line, no space guessed",
       11,
       {R{1, {}, 100, false, {0, 1}}, R{2, 500, {}, false, {0, 1, 2, 3, 4, 5}}},
       "Hi\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n",
       TextProblem::kNone,
       0,
       8,
       8},
      {"each lower Y a line",
       11,
       {R{1, {}, 100, false, {0, 1}}, R{{}, 0, 400, false, {2}}, R{3, {}, 700, false, {0, 1}}},
       "Hi\n\xC3\xA9\n\xE6\xBC\xA2\xE5\xAD\x97\n",
       TextProblem::kNone,
       0,
       8,
       8},
      {"the same, in DefineText2 with RGBA colours and odd field widths",
       33,
       {R{1, {}, 100, true, {0, 1}}, R{{}, 0, 400, true, {2}}, R{3, {}, 700, true, {0, 1}}},
       "Hi\n\xC3\xA9\n\xE6\xBC\xA2\xE5\xAD\x97\n",
       TextProblem::kNone,
       0,
       3,
       9},
      {"a raised record stays on its line, the return and a lowered one break it",
       11,
       {R{1, {}, 400, false, {0}}, R{{}, {}, 300, false, {1}}, R{{}, {}, 400, false, {3}},
        R{{}, {}, 500, false, {2}}},
       "Hi\n!\n\xC3\xA9\n",
       TextProblem::kNone,
       0,
       8,
       8},
      {"the same Y breaks nothing, and no line is left empty",
       11,
       {R{1, {}, 100, false, {0}}, R{{}, 900, 100, false, {1}}, R{{}, {}, 300, false, {}},
        R{{}, {}, 600, false, {3}}},
       "Hi\n!\n",
       TextProblem::kNone,
       0,
       8,
       8},
      {"no code: 0, 0xFFFF, past the glyphs, a DefineFont without info",
       11,
       {R{3, {}, 100, false, {2, 3, 9}}, R{4, {}, {}, false, {0}}},
       "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\n",
       TextProblem::kNone,
       0,
       8,
       8},
      {"a font the movie lacks: its glyphs left out, the rest kept",
       11,
       {R{1, {}, 100, false, {0}}, R{77, {}, {}, false, {0, 1}}, R{2, {}, {}, false, {0}},
        R{78, {}, {}, false, {0}}},
       "H\xD0\x9F\n",
       TextProblem::kFontNotDefined,
       77,
       8,
       8},
      {"glyphs before any font",
       11,
       {R{{}, {}, 100, false, {0}}, R{1, {}, {}, false, {1}}},
       "i\n",
       TextProblem::kGlyphsWithoutFont,
       0,
       8,
       8},
      {"no record", 11, {}, "\n", TextProblem::kNone, 0, 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = DefineTextBody(c.tagCode, 9, c.records, c.glyphBits, c.advanceBits);
    // The tag code goes to the builder and the reader alike, since colours take three bytes in tag
    // 11 and four in tag 33.
    const TextResult r = ReadStaticText(c.tagCode, body.data(), body.size(), fonts_);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.number, c.number);
    // A problem doesn't discard the text: what could be read is still kept.
    EXPECT_TRUE(r.keep);
    EXPECT_FALSE(r.html);
  }
}

// Copies byte for byte without any conversion, so 0xE9 stays one byte and invalid UTF-8 reaches
// the reader unchanged.
Bytes Of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The version picks the decoding: at 5 the byte E9 is Latin-1 and becomes C3 A9, while at 8 a
// stray FF becomes U+FFFD. A final newline is added only where the text lacks one. Some literals
// are split because a hex escape would otherwise swallow a following letter such as e or b.
TEST(EditTextTest, TheInitialTextAsUtf8) {
  struct Case {
    const char* name;
    EditTextSpec spec;
    int swfVersion;
    const char* text;
    bool html;
  } cases[] = {
      {"UTF-8 from SWF 6, its CR kept",
       {1,
        {},
        {},
        false,
        false,
        false,
        false,
        "v",
        Of("Gr\xC3\xBC\xC3\x9F"
           "e\r\xE6\xBC\xA2")},
       6,
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\xE6\xBC\xA2\n",
       false},
      {"Latin-1 before",
       {1, {}, {}, false, false, false, false, "v", Of("caf\xE9")},
       5,
       "caf\xC3\xA9\n",
       false},
      {"a byte that is not UTF-8",
       {1,
        {},
        {},
        false,
        false,
        false,
        false,
        "v",
        Of("a\xFF"
           "b")},
       8,
       "a\xEF\xBF\xBD"
       "b\n",
       false},
      {"its byte order mark dropped, its newline kept",
       {1, {}, {}, false, false, false, false, "v", Of("\xEF\xBB\xBFhello\n")},
       9,
       "hello\n",
       false},
      {"HTML as stored",
       {1, {}, {}, false, false, false, true, "v", Of("<p>hi &amp; bye</p>")},
       8,
       "<p>hi &amp; bye</p>\n",
       true},
      {"every optional field before it",
       {1, 3, {}, true, true, true, false, "a.b", Of("all")},
       8,
       "all\n",
       false},
      {"a font by class name",
       {1, {}, std::string("Zorbel"), false, false, false, false, "v", Of("class")},
       10,
       "class\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes body = EditTextBody(c.spec);
    const TextResult r = ReadEditText(body.data(), body.size(), c.swfVersion);
    EXPECT_EQ(r.problem, TextProblem::kNone);
    EXPECT_TRUE(r.keep);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.html, c.html);
  }
}

// The first field has no initial text at all, the second has one of zero bytes, and both must give
// the same result. This differs from a static text without records, which is kept as a lone
// newline.
TEST(EditTextTest, NoInitialTextGivesNothing) {
  const EditTextSpec specs[] = {{1, 3, {}, true, false, false, false, "v", {}},
                                {1, {}, {}, false, false, false, false, "v", Bytes{}}};
  for (const EditTextSpec& spec : specs) {
    const Bytes body = EditTextBody(spec);
    const TextResult r = ReadEditText(body.data(), body.size(), 8);
    EXPECT_EQ(r.problem, TextProblem::kNoText);
    EXPECT_FALSE(r.keep);
  }
}

}  // namespace
