// Damaged font and text tags in runs of the program: each gets its line
// after the tag's, and no file (a text keeps what it could read), the walk
// goes on, and the exit status stays 0; and every cut of a movie with
// fonts and texts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FontMovies.hpp"
#include "tests/support/FontReading.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using R = TextRecordSpec;

std::set<std::string> NamesOf(const std::map<std::string, Bytes>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) {
    names.insert(name);
  }
  return names;
}

// Takes the body by value and gives back the changed copy. The offset goes in low byte first, so
// 0x7FFF is stored as FF 7F. Both bytes must lie within the body, as nothing checks at. In a
// DefineFont body, 4 is the place of glyph 1's offset: two bytes of id, then two for each glyph.
Bytes WithOffset(Bytes body, std::size_t at, std::uint16_t offset) {
  body[at] = static_cast<std::uint8_t>(offset & 0xFF);
  body[at + 1] = static_cast<std::uint8_t>(offset >> 8);
  return body;
}

// Neither glyphs nor codes, so only the name is left to tell of. It goes into a message of one
// line, where the line break of "Two\nLines" is expected as U+FFFD.
Bytes DeviceFont(std::uint16_t id, const std::string& name) { return SimpleFont2(id, name, {}, {}); }

// A tag header that claims one byte more than a tag may hold, its id, and
// the end of the movie.
Bytes PastTheLimit(std::uint16_t code, std::uint16_t id) {
  // The length is 16777216 + 1 = 16777217, the figure that the messages quote, yet only the two
  // bytes of the id follow. The id must still be read, because the expected lines name movie5.ttf
  // and movie12.txt.
  return Concat({LongTagHeader(code, (16u << 20) + 1), Word(id)});
}

TEST(FontsAndTextsDamage, EachProblemGetsItsLine) {
  const Bytes box = GlyphRecords(kBoxGlyph);
  const Bytes wedge = GlyphRecords(kWedgeGlyph);
  // The last two bytes are gone. In the case that uses it another glyph follows, whose records
  // must not be read as the rest of this one.
  const Bytes boxCut = Slice(box, 0, box.size() - 2);
  // A glyph has one fill style, number 1; this one draws with style 2.
  const Bytes thirdStyle = GlyphShape(
      [](ShapeRecordWriter& w) {
        w.MoveChange(0, 0, 2, 0, -1).LineTo(100, 0).LineTo(0, -100).LineTo(0, 0).End();
      },
      2);
  // Style 1 is in order here; the damage is the new style list in the middle of the outline. The
  // case puts a good box before it, so the message must name glyph 1.
  const Bytes ownStyles = GlyphShape([](ShapeRecordWriter& w) {
    w.MoveChange(0, 0, 1, 0, -1).LineTo(100, 0).NewStyles(2, {}, {}).LineTo(0, 0).End();
  });
  EditTextSpec cutField;
  cutField.id = 30;
  cutField.text = Text("cut");
  const Bytes field = EditTextBody(cutField);
  // Filled by DefineTextBody with the place where each record ends. Cutting at ends[0] + 2 keeps
  // the first record whole and two bytes of the second, so the damage is a record that ends early
  // and not a missing end byte.
  std::vector<std::size_t> ends;
  const Bytes twoRecords =
      DefineTextBody(11, 31, {R{1, 0, 100, false, {0, 0}}, R{{}, {}, 200, false, {0}}}, 8, 8, true, &ends);
  // Font 1, named by an info tag; the texts' font.
  const std::vector<std::pair<std::uint16_t, Bytes>> font1 = {
      {kDefineFont, DefineFontBody(1, {box, wedge})},
      {kDefineFontInfo, FontInfoBody(13, 1, "Latin", false, false, false, {'H', 'i'})}};

  // Each problem is told twice: in lines, and in errors with the name of the file that it
  // concerns. When an info or name tag ends early, or is for a font that is not defined, errors
  // gives movie.swf instead, as no font loses its file by it.
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint16_t, Bytes>> tags;
    // Movies that set this have no End tag, so their expected output also closes with the line on
    // the unexpected end of the file.
    Bytes raw;  // after the tags, in place of the End tag when set
    // A font's problem stands after its own line even when a later tag causes it. In the case of
    // the later info whose codes fall short, the picture comes before the info in the movie, yet
    // the damage is expected before the picture's line: the lines have to wait until the font is
    // settled.
    const char* lines;
    // Empty where nothing may be written. A text whose glyphs lack a font is listed, as the rest
    // of it is kept; a text whose records or fields end early is not.
    std::set<std::string> files;
    const char* errors;
  } const cases[] = {
      {"a glyph offset past the tag",
       {{kDefineFont, WithOffset(DefineFontBody(3, {box, wedge}), 4, 0x7FFF)}},
       {},
       "DefineFont -> movie3.ttf\nDamaged font: the offset of glyph 1 is past the tag.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: the offset of glyph 1 is past the tag.\n"},
      {"glyph records that end early",
       {{kDefineFont2,
         [&] {
           Font2Spec spec;
           spec.id = 3;
           spec.glyphs = {boxCut, wedge};
           spec.codes = {'a', 'b'};
           return DefineFont2Body(spec);
         }()}},
       {},
       "DefineFont2 -> movie3.ttf\nDamaged font: the records of glyph 0 end early.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: the records of glyph 0 end early.\n"},
      {"a code table shorter than the glyphs",
       {{kDefineFont2,
         [&] {
           Font2Spec spec;
           spec.id = 3;
           spec.glyphs = {box, wedge};
           spec.codes = {'a'};
           return DefineFont2Body(spec);
         }()}},
       {},
       "DefineFont2 -> movie3.ttf\nDamaged font: its codes end after 1 of its 2 glyphs.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: its codes end after 1 of its 2 glyphs.\n"},
      {"a style index past the glyph's one style",
       {{kDefineFont3,
         [&] {
           Font2Spec spec;
           spec.id = 3;
           spec.glyphs = {thirdStyle};
           spec.codes = {'a'};
           return DefineFont2Body(spec);
         }()}},
       {},
       "DefineFont3 -> movie3.ttf\nDamaged font: style 2 of glyph 0 is not defined.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: style 2 of glyph 0 is not defined.\n"},
      {"styles of a glyph's own",
       {{kDefineFont, DefineFontBody(3, {box, ownStyles})}},
       {},
       "DefineFont -> movie3.ttf\nDamaged font: glyph 1 brings styles of its own.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: glyph 1 brings styles of its own.\n"},
      {"fields that end early",
       {{kDefineFont2, Slice(SimpleFont2(3, "Zorbel", {kBoxGlyph}, {'a'}), 0, 6)}},
       {},
       "DefineFont2 -> movie3.ttf\nDamaged font: its fields end early.\n",
       {},
       "zorbx: movie3.ttf: not written: Damaged font: its fields end early.\n"},
      {"a later info whose codes fall short",
       {{kDefineFont, DefineFontBody(1, {box, wedge})},
        {kDefineBitsJpeg2, ImageBody(2, kTinyImage)},
        {kDefineFontInfo, FontInfoBody(13, 1, "Latin", false, false, false, {'H'})}},
       {},
       "DefineFont -> movie1.ttf\nDamaged font: its codes end after 1 of its 2 glyphs.\n"
       "DefineBits2 -> movie2.jpg\n",
       {"movie2.jpg"},
       "zorbx: movie1.ttf: not written: Damaged font: its codes end after 1 of its 2 glyphs.\n"},
      {"an info and a name for fonts not defined",
       {{kDefineFontInfo2, FontInfoBody(62, 9, "Lost", false, false, true, {'a'})},
        {kDefineFontName, FontNameBody(8, "Lost", "(c)")}},
       {},
       "Damaged font: font 9 is not defined.\nDamaged font: font 8 is not defined.\n",
       {},
       "zorbx: movie.swf: not written: Damaged font: font 9 is not defined.\n"
       "zorbx: movie.swf: not written: Damaged font: font 8 is not defined.\n"},
      {"an info and a name whose fields end early: the fonts keep their files",
       {{kDefineFont, DefineFontBody(1, {box})},
        {kDefineFontInfo, Slice(FontInfoBody(13, 1, "Latin", false, false, false, {'H'}), 0, 4)},
        {kDefineFont2, SimpleFont2(2, "Sans", {kBoxGlyph}, {'a'})},
        {kDefineFontName, Concat({Word(2), Text("Sans")})}},
       {},
       "DefineFont -> movie1.ttf\nDamaged font: the name and codes of font 1 end early.\n"
       "DefineFont2 -> movie2.ttf\nDamaged font: the names of font 2 end early.\n",
       {"movie1.ttf", "movie2.ttf"},
       "zorbx: movie.swf: not written: Damaged font: the name and codes of font 1 end early.\n"
       "zorbx: movie.swf: not written: Damaged font: the names of font 2 end early.\n"},
      {"fonts with no outlines: a device font, DefineFont4 without data, a DefineFont of no glyph",
       {{kDefineFont2, DeviceFont(3, "Zorbel Device")},
        {kDefineFont4, Font4Body(4, false, false, "Zorbel Open", std::nullopt)},
        {kDefineFont, Word(5)},
        {kDefineFont2, DeviceFont(6, "Two\nLines")}},
       {},
       "DefineFont2 -> movie3.ttf\nFont not written: it holds no outlines, only the name Zorbel Device.\n"
       "DefineFont4 -> movie4.otf\nFont not written: it holds no outlines, only the name Zorbel Open.\n"
       "DefineFont -> movie5.ttf\nFont not written: it holds no outlines, and no name.\n"
       "DefineFont2 -> movie6.ttf\nFont not written: it holds no outlines, only the name "
       "Two\xEF\xBF\xBDLines.\n",
       {},
       "zorbx: movie3.ttf: Font not written: it holds no outlines, only the name Zorbel Device.\n"
       "zorbx: movie4.otf: Font not written: it holds no outlines, only the name Zorbel Open.\n"
       "zorbx: movie5.ttf: Font not written: it holds no outlines, and no name.\n"
       "zorbx: movie6.ttf: Font not written: it holds no outlines, only the name Two\xEF\xBF\xBDLines.\n"},
      {"a font tag past the most read",
       {},
       PastTheLimit(kDefineFont2, 5),
       "DefineFont2 -> movie5.ttf\nFont too large: 16777217 bytes.\nUnexpected end of file.\n",
       {},
       "zorbx: movie5.ttf: not written: Font too large: 16777217 bytes.\n"
       "zorbx: movie.swf: ends before its End tag\n"},
      {"a font tag that the movie's end cuts",
       {},
       Slice(TagBytes(kDefineFont4, Font4Body(4, false, false, "Open", StoredOpenType())), 0, 30),
       "DefineFont4 -> movie4.otf\nDamaged font: its data ends early.\nUnexpected end of file.\n",
       {},
       "zorbx: movie4.otf: not written: Damaged font: its data ends early.\n"
       "zorbx: movie.swf: ends before its End tag\n"},
      {"glyphs of a font not defined, and glyphs before any font: the rest kept",
       {font1[0],
        font1[1],
        {kDefineText, DefineTextBody(11, 10, {R{77, 0, 100, false, {0}}, R{1, {}, {}, false, {0}}})},
        {kDefineText2, DefineTextBody(33, 11, {R{{}, 0, 100, false, {0}}, R{1, {}, {}, false, {1}}})}},
       {},
       "DefineFont -> movie1.ttf\n"
       "DefineText -> movie10.txt\nDamaged text: font 77 is not defined.\n"
       "DefineText2 -> movie11.txt\nDamaged text: its first glyphs have no font.\n",
       {"movie1.ttf", "movie10.txt", "movie11.txt"},
       "zorbx: movie10.txt: Damaged text: font 77 is not defined.\n"
       "zorbx: movie11.txt: Damaged text: its first glyphs have no font.\n"},
      {"texts whose records end early, or have no end byte, or too wide fields; a field cut",
       {font1[0],
        font1[1],
        {kDefineText, Slice(twoRecords, 0, ends[0] + 2)},
        {kDefineText, DefineTextBody(11, 32, {R{1, 0, 100, false, {0}}}, 8, 8, false)},
        {kDefineText2, DefineTextBody(33, 33, {R{1, 0, 100, false, {}}}, 33, 8)},
        {kDefineEditText, Slice(field, 0, field.size() - 2)}},
       {},
       "DefineFont -> movie1.ttf\n"
       "DefineText -> movie31.txt\nDamaged text: its records end early.\n"
       "DefineText -> movie32.txt\nDamaged text: it has no end-of-records byte.\n"
       "DefineText2 -> movie33.txt\nDamaged text: its glyph fields are 33 bits wide.\n"
       "DefineEditText -> movie30.txt\nDamaged text: its fields end early.\n",
       {"movie1.ttf"},
       "zorbx: movie31.txt: not written: Damaged text: its records end early.\n"
       "zorbx: movie32.txt: not written: Damaged text: it has no end-of-records byte.\n"
       "zorbx: movie33.txt: not written: Damaged text: its glyph fields are 33 bits wide.\n"
       "zorbx: movie30.txt: not written: Damaged text: its fields end early.\n"},
      {"a text tag past the most read",
       {},
       PastTheLimit(kDefineText, 12),
       "DefineText -> movie12.txt\nText too large: 16777217 bytes.\nUnexpected end of file.\n",
       {},
       "zorbx: movie12.txt: not written: Text too large: 16777217 bytes.\n"
       "zorbx: movie.swf: ends before its End tag\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBuilder movie;
    movie.Version(8);
    for (const auto& [code, body] : c.tags) {
      movie.Tag(code, body);
    }
    // An End tag after raw would only be taken for part of the body that raw claims.
    if (c.raw.empty()) {
      movie.End();
    } else {
      movie.Raw(c.raw);
    }
    const MovieRun run = RunOnMovie(movie.Build(), {"--fonts", "--texts"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(NamesOf(run.files), c.files);
    EXPECT_EQ(run.errors, c.errors);
  }
}

// The cut movie's lines are the whole run's up to the cut, less the lines
// of the tag that the cut is in and the lines that tell what it damaged,
// then "Unexpected end of file."; every text, picture and stored font is
// the whole run's, and every TrueType file loads, with the whole run's
// glyphs and, as far as the movie went, its names.
TEST(FontsAndTextsDamage, EveryCutOfAMovieWithFontsAndTexts) {
  const Bytes movie = EveryFontAndTextMovie();
  const MovieRun whole = RunOnMovie(movie, {"--fonts", "--texts"});
  ASSERT_EQ(whole.exitStatus, 0);
  ASSERT_EQ(whole.lines, kEveryFontAndTextLines);
  const std::vector<std::string> wholeLines = Lines(whole.lines);
  const std::string ending = "Unexpected end of file.\n";
  std::map<std::string, std::set<Bytes>> fontsMet;  // every TrueType file of each name that a cut gave
  // Every cut in the plain build; every third under a sanitizer, whose runs
  // are slow, the plain build having tried them all: counted from the end,
  // so that a cut after the last tag but End, the only one that keeps the
  // late copyright, is among them.
  const std::size_t step = UnderSanitizer() ? 3 : 1;
  // From the first byte after the header, so that the header is whole in each cut, up to one byte
  // short of the movie, which cuts the End tag itself.
  for (std::size_t cut = SwfBuilder().HeaderSize(); cut < movie.size(); ++cut) {
    // The longest cut, size - 1, gives 0 here and is tried whatever the movie's size. With 1000
    // bytes and a step of 3 the cuts are 999, 996, 993 and so on.
    if ((movie.size() - 1 - cut) % step != 0) {
      continue;
    }
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const MovieRun run = RunOnMovie(Slice(movie, 0, cut), {"--fonts", "--texts"});
    ASSERT_EQ(run.exitStatus, 0);
    std::vector<std::string> lines = Lines(run.lines);
    ASSERT_FALSE(lines.empty());
    // Each cut loses at least part of the End tag, so this line must come last. It is then taken
    // off, because the whole run has none to match it.
    ASSERT_EQ(lines.back(), ending);
    lines.pop_back();
    std::set<std::string> dropped;  // files whose line says that they are not written
    // How many of the whole run's lines have been met, and so the index of the next one expected.
    // Lines on damage do not move it.
    std::size_t matched = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].rfind("Damaged ", 0) == 0) {
        // Of the tag before, unless it tells of an info or name tag, which has no line of its own.
        if (lines[i].find(" of font ") == std::string::npos) {
          // matched - 1 is the tag line just met. The file name begins 4 characters after the
          // start of " -> " and keeps its line break, as it does where dropped is looked up below.
          // It is taken from the whole run, because the cut run may give the file another ending.
          dropped.insert(wholeLines[matched - 1].substr(wholeLines[matched - 1].find(" -> ") + 4));
        }
        continue;
      }
      ASSERT_LT(matched, wholeLines.size()) << run.lines;
      // The tag that the cut is in may end before it tells its file's kind.
      const bool cutTag = i + 1 < lines.size() && lines[i + 1].rfind("Damaged ", 0) == 0;
      // Cuts at the last dot: "DefineEditText -> movie14.html" gives "DefineEditText -> movie14",
      // which also fits a cut field that is still called movie14.txt.
      const auto stem = [](const std::string& line) { return line.substr(0, line.rfind('.')); };
      if (cutTag) {
        ASSERT_EQ(stem(lines[i]), stem(wholeLines[matched])) << run.lines;
      } else {
        ASSERT_EQ(lines[i], wholeLines[matched]) << run.lines;
      }
      ++matched;
    }
    // The files that must be there: one for each line that the cut reached, less the dropped ones.
    // The line break is taken off here, to compare with names on disk.
    std::set<std::string> named;
    for (std::size_t i = 0; i < matched; ++i) {
      const std::string& line = wholeLines[i];
      const std::string file = line.substr(line.find(" -> ") + 4);
      if (dropped.count(file) == 0) {
        named.insert(file.substr(0, file.size() - 1));
      }
    }
    EXPECT_EQ(NamesOf(run.files), named) << run.lines;
    for (const auto& [name, bytes] : run.files) {
      // The size is tested first, as size() - 4 would wrap round for a shorter name. TrueType
      // files are put aside and not compared here, because a cut before an info or name tag
      // rightly changes them.
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ttf") == 0) {
        fontsMet[name].insert(bytes);
      } else if (name == "movie12.jpg") {
        EXPECT_TRUE(IsPrefix(bytes, whole.files.at(name))) << "a JPEG picture is written as far as it goes";
      } else {
        EXPECT_TRUE(bytes == whole.files.at(name)) << name;
      }
    }
  }
  // One reading of every distinct font file the cuts gave.
  TempDir dir;
  // names[i] is the movie's name for the file at paths[i]. On disk the files are numbered, because
  // several versions share a name.
  std::vector<std::string> paths;
  std::vector<std::string> names;
  for (const auto& [name, versions] : fontsMet) {
    for (const Bytes& bytes : versions) {
      paths.push_back(dir / (std::to_string(paths.size()) + ".ttf"));
      names.push_back(name);
      WriteFile(paths.back(), bytes);
    }
    WriteFile(dir / ("whole-" + name), whole.files.at(name));
  }
  ASSERT_EQ(fontsMet.size(), 3u);
  // Exactly two: a cut inside the info tag must give the same bytes as a cut before it, with no
  // half-read name or codes.
  EXPECT_EQ(fontsMet.at("movie1.ttf").size(), 2u) << "with its info and without";
  EXPECT_EQ(fontsMet.at("movie3.ttf").size(), 2u) << "with its copyright and without";
  std::vector<std::string> wholePaths;
  for (const auto& [name, versions] : fontsMet) {
    wholePaths.push_back(dir / ("whole-" + name));
  }
  // The cut versions first, then the whole ones: their readings are told apart by position alone,
  // the whole ones starting at paths.size().
  std::vector<std::string> all = paths;
  all.insert(all.end(), wholePaths.begin(), wholePaths.end());
  const std::vector<FontReading> readings = ReadWithFontTools(all);
  ASSERT_EQ(readings.size(), all.size());
  std::map<std::string, const FontReading*> wholeReading;
  std::size_t k = paths.size();
  // Walks the map in the same order as the loop that filled wholePaths, so k meets each whole file
  // under its own name.
  for (const auto& [name, versions] : fontsMet) {
    wholeReading[name] = &readings[k++];
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const FontReading& r = readings[i];
    const FontReading& w = *wholeReading.at(names[i]);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.complaints, std::vector<std::string>());
    ASSERT_EQ(r.glyphs.size(), w.glyphs.size());
    for (std::size_t g = 0; g < r.glyphs.size(); ++g) {
      // Compared with no canonical form: the outlines come from the font tag, which was complete,
      // so a later cut may not even move a starting point.
      EXPECT_EQ(r.glyphs[g].contours, w.glyphs[g].contours);
    }
    // A font whose info the cut left out has no codes, and its family is
    // named after its id; one whose name tag it left out, no copyright.
    const bool infoCame = r.names.at(1) == w.names.at(1);
    // Only movie1.ttf can rightly come here: DefineFont stores no name, while DefineFont2 and
    // DefineFont3 bring their own.
    if (!infoCame) {
      EXPECT_EQ(r.names.at(1), "Font 1");
      EXPECT_EQ(r.cmaps.at("3.1.4"), (std::map<int, int>()));
    } else {
      EXPECT_EQ(r.cmaps, w.cmaps);
    }
    EXPECT_TRUE(r.names.count(0) == 0 || r.names.at(0) == w.names.at(0));
  }
}

}  // namespace
