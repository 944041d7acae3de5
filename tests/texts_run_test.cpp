// Texts written by runs of the program with --texts: static texts in fonts
// of several kinds and scripts against the strings they spell, and edit
// fields as UTF-8 (from Latin-1 before SWF 6), as .txt or .html.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/FontMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using R = TextRecordSpec;

// Builds small movies in memory, runs the program on them with --texts, and compares the exit
// status, the error text, the printed lines and the files left behind with what each case expects.
// Static texts are put behind the fonts from WithFonts, because a text record holds glyph indices
// that spell something only through a font's codes. Edit fields hold their string themselves, so
// their movies carry one tag and no font. The expected files are whole maps from name to bytes, so
// a missing file, an extra one or a wrong byte fails alike.
std::map<std::string, Bytes> TextFiles(std::initializer_list<std::pair<const char*, const char*>> files) {
  std::map<std::string, Bytes> bytes;
  for (const auto& [name, text] : files) {
    bytes[name] = Text(text);
  }
  return bytes;
}

// Font 1: DefineFont with Latin-1 codes from its info; 2: DefineFont2 with
// Cyrillic codes; 3: DefineFont3 with CJK codes; 4: a DefineFont whose info
// never comes; 5: DefineFont2 with Greek codes.
SwfBuilder WithFonts() {
  // DefineFont3 stores its glyphs in units 20 times finer than the older font tags, so the box is
  // scaled up to match.
  const GlyphOutline fine = ScaledOutline(kBoxGlyph, 20);
  SwfBuilder movie;
  // A glyph index picks the code at the same position: in font 1, index 0 is H, 1 is i, 2 is
  // U+00E9 and 3 is the exclamation mark. Changing a code list changes the strings that the cases
  // below expect, and adding a font changes the count in the expected error line.
  movie.Version(8)
      .Tag(kDefineFont, DefineFontBody(1, std::vector<Bytes>(4, GlyphRecords(kBoxGlyph))))
      .Tag(kDefineFontInfo, FontInfoBody(13, 1, "Latin", false, false, false, {'H', 'i', 0xE9, '!'}))
      .Tag(kDefineFont2, SimpleFont2(2, "Cyrillic", std::vector<GlyphOutline>(6, kBoxGlyph),
                                     {0x41F, 0x440, 0x438, 0x432, 0x435, 0x442}))
      .Tag(kDefineFont3, SimpleFont2(3, "CJK", {fine, fine}, {0x6F22, 0x5B57}))
      .Tag(kDefineFont, DefineFontBody(4, {GlyphRecords(kBoxGlyph)}))
      .Tag(kDefineFont2, SimpleFont2(5, "Greek", {kBoxGlyph, kBoxGlyph}, {0x3A9, 0x3B1}));
  return movie;
}

// A record further down the page than the one before starts a new line; a step sideways or up does
// not. In the flipped text the Y offsets -100, -400, -300 land at 100, 400, 300, so the second
// record starts a line and the third stays on it. A record without a font keeps the last one, and
// a glyph without a code comes out as U+FFFD.
TEST(TextsRun, StaticTextsSpellTheirStrings) {
  struct Case {
    const char* name;
    // Tag codes with their bodies, added behind the fonts in this order, which is also the order
    // of the expected lines.
    std::vector<std::pair<std::uint16_t, Bytes>> tags;
    const char* lines;
    std::map<std::string, Bytes> files;
  } const cases[] = {
      {"one record in Latin-1 codes",
       {{kDefineText, DefineTextBody(11, 10, {R{1, 0, 100, false, {0, 1, 3}}})}},
       "DefineText -> movie10.txt\n",
       TextFiles({{"movie10.txt", "Hi!\n"}})},
      {"three fonts, each lower record a line, in DefineText2",
       {{kDefineText2, DefineTextBody(33, 11,
                                      {R{1, {}, 100, true, {0, 1}}, R{2, 0, 400, true, {0, 1, 2, 3, 4, 5}},
                                       R{3, 0, 700, true, {0, 1}}})}},
       "DefineText2 -> movie11.txt\n",
       TextFiles({{"movie11.txt",
                   "Hi\n\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n\xE6\xBC\xA2\xE5\xAD\x97\n"}})},
      {"records placed apart on one line run together",
       {{kDefineText,
         DefineTextBody(11, 12,
                        {R{5, 0, 100, false, {0}}, R{{}, 900, {}, false, {1}}, R{1, 2000, {}, false, {2}}})}},
       "DefineText -> movie12.txt\n",
       TextFiles({{"movie12.txt", "\xCE\xA9\xCE\xB1\xC3\xA9\n"}})},
      {"glyphs of a font without codes, and past its codes",
       {{kDefineText, DefineTextBody(11, 13, {R{4, 0, 100, false, {0}}, R{1, {}, {}, false, {1, 7}}})}},
       "DefineText -> movie13.txt\n",
       TextFiles({{"movie13.txt", "\xEF\xBF\xBDi\xEF\xBF\xBD\n"}})},
      {"a text that its matrix turns upside down goes down its page as its Y offsets fall",
       {{kDefineText,
         DefineTextBody(
             11, 16, {R{1, 0, -100, false, {0, 1}}, R{{}, 0, -400, false, {3}}, R{{}, {}, -300, false, {2}}},
             8, 8, true, nullptr, ShapeMatrix{65536, -65536, 0, 0, 0, 0})}},
       "DefineText -> movie16.txt\n",
       TextFiles({{"movie16.txt", "Hi\n!\xC3\xA9\n"}})},
      {"texts in turn, with wide glyph fields",
       {{kDefineText, DefineTextBody(11, 14, {R{2, 0, 100, false, {5, 4}}}, 13, 11)},
        {kDefineText2, DefineTextBody(33, 15, {R{3, 0, 100, false, {1}}})}},
       "DefineText -> movie14.txt\n"
       "DefineText2 -> movie15.txt\n",
       TextFiles({{"movie14.txt", "\xD1\x82\xD0\xB5\n"}, {"movie15.txt", "\xE5\xAD\x97\n"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh movie for each case, so that no text of an earlier case is in it.
    SwfBuilder movie = WithFonts();
    for (const auto& [code, body] : c.tags) {
      movie.Tag(code, body);
    }
    const MovieRun run = RunOnMovie(movie.End().Build(), {"--texts"});
    EXPECT_EQ(run.exitStatus, 0);
    // The fonts are read for their codes, and not written.
    EXPECT_EQ(run.errors, "zorbx: movie.swf: 5 fonts not written (-A writes them)\n");
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.files, c.files) << "the texts alone, and no font file";
  }
}

// An edit field with `text`, none when null.
Bytes Field(const Bytes* text, bool html = false) {
  // The character id 20 gives the output its name, movie20. A null pointer leaves the initial text
  // out of the tag, while a pointer to empty bytes stores one of no length; the two are separate
  // cases below.
  return EditTextBody(EditTextSpec{20,
                                   1,
                                   {},
                                   false,
                                   false,
                                   false,
                                   html,
                                   "field",
                                   text != nullptr ? std::optional<Bytes>(*text) : std::nullopt});
}

TEST(TextsRun, EditFieldsAsTheyAreStored) {
  // The literal is split before the e because a hex escape takes in every hex digit that follows:
  // \x9Fe would be read as one escape.
  const Bytes utf8 = Text(
      "Gr\xC3\xBC\xC3\x9F"
      "e\nZeile 2");
  const Bytes html = Text("<p>Caf\xC3\xA9</p>");
  // 0xFC and 0xDF are not valid UTF-8 here; they must come out as C3 BC and C3 9F, so bytes copied
  // unchanged would fail.
  const Bytes latin1 = {'G', 'r', 0xFC, 0xDF, 'e'};
  const Bytes endsWithNewline = Text("one\n");
  const Bytes withMark = Text("\xEF\xBB\xBFmark");
  const Bytes empty;
  struct Case {
    const char* name;
    // Decides how the stored bytes are read: as Latin-1 in version 5, as UTF-8 in 6 and 8.
    std::uint8_t version;
    Bytes body;
    const char* lines;
    std::map<std::string, Bytes> files;
  } const cases[] = {
      {"UTF-8 from SWF 6 on, a newline added", 8, Field(&utf8), "DefineEditText -> movie20.txt\n",
       TextFiles({{"movie20.txt",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e\nZeile 2\n"}})},
      {"HTML as stored, as .html", 6, Field(&html, true), "DefineEditText -> movie20.html\n",
       TextFiles({{"movie20.html", "<p>Caf\xC3\xA9</p>\n"}})},
      {"Latin-1 before SWF 6", 5, Field(&latin1), "DefineEditText -> movie20.txt\n",
       TextFiles({{"movie20.txt",
                   "Gr\xC3\xBC\xC3\x9F"
                   "e\n"}})},
      {"a text that ends with its newline keeps one", 8, Field(&endsWithNewline),
       "DefineEditText -> movie20.txt\n", TextFiles({{"movie20.txt", "one\n"}})},
      {"no byte order mark", 8, Field(&withMark), "DefineEditText -> movie20.txt\n",
       TextFiles({{"movie20.txt", "mark\n"}})},
      {"no initial text: no line, no file", 8, Field(nullptr), "", {}},
      {"an empty initial text: no line, no file", 8, Field(&empty), "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run =
        RunOnMovie(SwfBuilder().Version(c.version).Tag(kDefineEditText, c.body).End().Build(), {"--texts"});
    EXPECT_EQ(run.exitStatus, 0);
    // No font is in these movies, so the note about fonts not written must be absent too.
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.files, c.files);
  }
}

}  // namespace
