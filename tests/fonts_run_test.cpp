// Fonts written by runs of the program: every kind of font tag, with info
// and name tags that come later, as files that fontTools (one Python run
// for them all) and FreeType load, against the glyphs, codes and names that
// the movie stores; what the options ask for and nothing more; the bound on
// the files that wait open for the movie's end.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/FontMovies.hpp"
#include "tests/support/FontReading.hpp"
#include "tests/support/FreeTypeFace.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

std::set<std::string> NamesOf(const std::map<std::string, Bytes>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) {
    names.insert(name);
  }
  return names;
}

// What one TrueType file must read back as. Entry g of contours and advances belongs to glyph g +
// 1 of the file, because glyph 0 is the empty .notdef. An empty cmap or kerning is compared too:
// it says that the file must have none.
struct FontCase {
  const char* file;
  std::vector<Contours> contours;  // glyphs 1 on
  std::vector<int> advances;
  std::map<int, int> cmap;
  std::vector<std::array<int, 3>> kerning;
  std::map<int, std::string> names;  // 0 copyright, 1 family, 2 subfamily
  // Bit 0 is bold and bit 1 italic, so 3 is both.
  int macStyle;
  const char* freeTypeFamily;  // as FreeType gives it: ASCII, '?' for any other character
};

// Fonts of every kind, whose info and name tags come after other tags; a
// font whose info never comes; a font that says its codes are ShiftJIS.
TEST(FontsRun, EveryKindLoadsWithItsGlyphsCodesAndNames) {
  Font2Spec sans;
  sans.id = 2;
  sans.name = "Zorbel Sans";
  // The ShiftJIS flag must not change the codes: movie2.ttf is expected to map 0x416 and 0x42F
  // just as stored.
  sans.italic = sans.shiftJis = true;
  sans.glyphs = {GlyphRecords(kWedgeGlyph), GlyphRecords(kArchGlyph)};
  sans.outlines = {kWedgeGlyph, kArchGlyph};
  sans.codes = {0x416, 0x42F};
  // The pair is stored by codes, {0x416, 0x42F, -40}, and must come back by glyphs, {1, 2, -40}.
  sans.layout = FontLayout{900, 200, 50, {500, 450}, {{0x416, 0x42F, -40}}};
  Font2Spec fine;
  fine.id = 3;
  fine.name = "Zorbel Fine";
  fine.bold = fine.italic = true;
  // DefineFont3 counts in twentieths of the other tags' units, so the outlines are scaled up by 20
  // and must come back as the plain box and arch. The layout is in twentieths too: advance 8000
  // gives 400, 9000 gives 450, and the kerning of -200 gives -10.
  fine.outlines = {ScaledOutline(kBoxGlyph, 20), ScaledOutline(kArchGlyph, 20)};
  fine.glyphs = {GlyphRecords(fine.outlines[0]), GlyphRecords(fine.outlines[1])};
  fine.codes = {'x', 'y'};
  fine.layout = FontLayout{18000, 4000, 0, {8000, 9000}, {{'x', 'y', -200}}};
  // The order of the tags is what counts here. The info of font 1 comes after two more fonts and a
  // picture, that of font 6 after all the fonts, and the name tag of font 3 after three tags of
  // other fonts. Font 5 gets neither, so its family is made from its id. A font file finished at
  // its own tag would lack these names and codes.
  const Bytes movie =
      SwfBuilder()
          .Version(8)
          .Tag(kDefineFont, DefineFontBody(1, {GlyphRecords(kBoxGlyph), GlyphRecords(kWedgeGlyph)}))
          .Tag(kDefineFont, DefineFontBody(6, {GlyphRecords(kArchGlyph), GlyphRecords(kBoxGlyph)}))
          .Tag(kDefineFont2, DefineFont2Body(sans))
          .Tag(kDefineBitsJpeg2, ImageBody(7, kTinyImage))
          .Tag(kDefineFontInfo, FontInfoBody(13, 1, "Zorbel Book", true, false, false, {'Z', 0xE9}))
          .LongTag(kDefineFont3, DefineFont2Body(fine))
          .Tag(kDefineFont4, Font4Body(4, false, false, "Zorbel Open", StoredOpenType()))
          .Tag(kDefineFont, DefineFontBody(5, {GlyphRecords(kWedgeGlyph)}))
          .Tag(kDefineFontInfo2,
               FontInfoBody(62, 6, "Zorbel \xE6\xBC\xA2", false, true, true, {0x6F22, 0x5B57}))
          .Tag(kDefineFontName, FontNameBody(3, "Zorbel Fine Bold Italic", "(c) 2024 Zorbel"))
          .End()
          .Build();
  const MovieRun run = RunOnMovie(movie, {"--fonts"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  // The info and name tags give no line. Each file is numbered by its tag's id, so font 6 stands
  // second here, where it was defined, though its info comes much later.
  EXPECT_EQ(run.lines,
            "DefineFont -> movie1.ttf\n"
            "DefineFont -> movie6.ttf\n"
            "DefineFont2 -> movie2.ttf\n"
            "DefineBits2 -> movie7.jpg\n"
            "DefineFont3 -> movie3.ttf\n"
            "DefineFont4 -> movie4.otf\n"
            "DefineFont -> movie5.ttf\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(NamesOf(run.files), (std::set<std::string>{"movie1.ttf", "movie2.ttf", "movie3.ttf", "movie4.otf",
                                                       "movie5.ttf", "movie6.ttf", "movie7.jpg"}));
  EXPECT_EQ(run.files.at("movie4.otf"), StoredOpenType()) << "DefineFont4's data as stored";

  // movie4.otf is left out, its bytes having been compared above. Without a layout a glyph's
  // advance comes from its outline: the wedge is 300 wide in movie1.ttf and movie5.ttf, but 500 in
  // movie2.ttf, whose layout says so. Codes belong to glyphs in stored order, so {0x6F22, 0x5B57}
  // of font 6 lead to glyphs 1 and 2.
  const FontCase cases[] = {
      {"movie1.ttf",
       {kBoxContours, kWedgeContours},
       {400, 300},
       {{'Z', 1}, {0xE9, 2}},
       {},
       {{1, "Zorbel Book"}, {2, "Bold"}},
       1,
       "Zorbel Book"},
      {"movie6.ttf",
       {kArchContours, kBoxContours},
       {400, 400},
       {{0x5B57, 2}, {0x6F22, 1}},
       {},
       {{1, "Zorbel \xE6\xBC\xA2"}, {2, "Italic"}},
       2,
       "Zorbel ?"},
      {"movie2.ttf",
       {kWedgeContours, kArchContours},
       {500, 450},
       {{0x416, 1}, {0x42F, 2}},
       {{1, 2, -40}},
       {{1, "Zorbel Sans"}, {2, "Italic"}},
       2,
       "Zorbel Sans"},
      {"movie3.ttf",
       {kBoxContours, kArchContours},
       {400, 450},
       {{'x', 1}, {'y', 2}},
       {{1, 2, -10}},
       {{0, "(c) 2024 Zorbel"}, {1, "Zorbel Fine"}, {2, "Bold Italic"}},
       3,
       "Zorbel Fine"},
      {"movie5.ttf", {kWedgeContours}, {300}, {}, {}, {{1, "Font 5"}, {2, "Regular"}}, 0, "Font 5"},
  };
  TempDir dir;
  std::vector<std::string> paths;
  for (const FontCase& c : cases) {
    paths.push_back(dir / c.file);
    WriteFile(paths.back(), run.files.at(c.file));
  }
  const std::vector<FontReading> readings = ReadWithFontTools(paths);
  ASSERT_EQ(readings.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const FontCase& c = cases[i];
    const FontReading& r = readings[i];
    SCOPED_TRACE(c.file);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.complaints, std::vector<std::string>());
    EXPECT_TRUE(r.fileSumOk);
    EXPECT_EQ(r.unitsPerEm, 1024);
    // One more than the stored glyphs, for .notdef. An ASSERT, since the loop below reads glyph g
    // + 1.
    ASSERT_EQ(r.glyphs.size(), c.contours.size() + 1);
    EXPECT_EQ(r.glyphs[0].contours, Contours()) << "an empty .notdef";
    FreeTypeFace face(paths[i]);
    ASSERT_EQ(face.Error(), 0);
    EXPECT_EQ(face.GlyphCount(), static_cast<int>(c.contours.size() + 1));
    for (std::size_t g = 0; g < c.contours.size(); ++g) {
      SCOPED_TRACE("glyph " + std::to_string(g + 1));
      EXPECT_EQ(CanonicalContours(r.glyphs[g + 1].contours), CanonicalContours(c.contours[g]));
      EXPECT_EQ(r.glyphs[g + 1].advance, c.advances[g]);
      int advance = 0;
      // Both readers had the same file, so the contours must agree as they stand, with no
      // canonical form. Outline also sets advance, so the check of advance has to follow it.
      EXPECT_EQ(face.Outline(static_cast<unsigned>(g + 1), advance), r.glyphs[g + 1].contours);
      EXPECT_EQ(advance, c.advances[g]);
    }
    // Platform 3, encoding 1, format 4, and on the next line platform 0, encoding 3, format 4.
    // Both tables must hold the same codes; for movie5.ttf, which has no codes, both must still be
    // there, and empty.
    EXPECT_EQ(r.cmaps.at("3.1.4"), c.cmap);
    EXPECT_EQ(r.cmaps.at("0.3.4"), c.cmap);
    for (const auto& [code, glyph] : c.cmap) {
      EXPECT_EQ(face.GlyphOfCode(static_cast<char32_t>(code)), static_cast<unsigned>(glyph)) << code;
    }
    EXPECT_EQ(r.kerning, c.kerning);
    for (const auto& [left, right, value] : c.kerning) {
      EXPECT_EQ(face.Kerning(static_cast<unsigned>(left), static_cast<unsigned>(right)), value);
    }
    for (const auto& [id, text] : c.names) {
      // A missing name compares as "(none)", where at() alone would throw and end the test before
      // the other files are looked at.
      EXPECT_EQ(r.names.count(id) == 1 ? r.names.at(id) : "(none)", text) << "name " << id;
    }
    EXPECT_EQ(r.names.count(0), c.names.count(0)) << "a copyright only from DefineFontName";
    EXPECT_EQ(face.Family(), c.freeTypeFamily);
    EXPECT_EQ(face.Style(), c.names.at(2));
    EXPECT_EQ(r.macStyle, c.macStyle);
    EXPECT_EQ(face.Bold(), (c.macStyle & 1) != 0);
    EXPECT_EQ(face.Italic(), (c.macStyle & 2) != 0);
  }
}

// Fonts and texts only when asked for: without the options a movie with
// them gives what it always gave.
TEST(FontsRun, FilesOnlyOfTheKindsAskedFor) {
  const Bytes movie = EveryFontAndTextMovie();
  const std::string fontLines =
      "DefineFont -> movie1.ttf\n"
      "DefineFont2 -> movie2.ttf\n"
      "DefineBits2 -> movie12.jpg\n"
      "DefineFont3 -> movie3.ttf\n"
      "DefineFont4 -> movie4.otf\n";
  const std::string textLines =
      "DefineText -> movie10.txt\n"
      "DefineEditText -> movie11.txt\n"
      "DefineBits2 -> movie12.jpg\n"
      "DefineText2 -> movie13.txt\n"
      "DefineEditText -> movie14.html\n";
  // errors counts what was left out by kind: the 4 fonts are the four DefineFont tags, the 4 texts
  // are DefineText, DefineText2 and two DefineEditText. A kind that was asked for drops out of the
  // message. The second case gives other options, none of which may bring fonts or texts.
  struct Case {
    std::vector<std::string> options;
    std::string lines;
    std::set<std::string> files;
    const char* errors;  // what was passed over
  } const cases[] = {
      {{},
       "DefineBits2 -> movie12.jpg\n",
       {"movie12.jpg"},
       "zorbx: movie.swf: 4 fonts, 4 texts not written (-A writes them)\n"},
      {{"-a", "-s", "--video", "-b", "--shapes"},
       "DefineBits2 -> movie12.jpg\n",
       {"movie12.jpg"},
       "zorbx: movie.swf: 4 fonts, 4 texts not written (-A writes them)\n"},
      {{"--fonts"},
       fontLines,
       {"movie1.ttf", "movie2.ttf", "movie3.ttf", "movie4.otf", "movie12.jpg"},
       "zorbx: movie.swf: 4 texts not written (-A writes them)\n"},
      {{"--texts"},
       textLines,
       {"movie10.txt", "movie11.txt", "movie12.jpg", "movie13.txt", "movie14.html"},
       "zorbx: movie.swf: 4 fonts not written (-A writes them)\n"},
      {{"--fonts", "--texts"},
       kEveryFontAndTextLines,
       {"movie1.ttf", "movie2.ttf", "movie3.ttf", "movie4.otf", "movie10.txt", "movie11.txt", "movie12.jpg",
        "movie13.txt", "movie14.html"},
       ""},
      {{"-A"},
       kEveryFontAndTextLines,
       {"movie1.ttf", "movie2.ttf", "movie3.ttf", "movie4.otf", "movie10.txt", "movie11.txt", "movie12.jpg",
        "movie13.txt", "movie14.html"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    const MovieRun run = RunOnMovie(movie, c.options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(NamesOf(run.files), c.files);
  }
}

// Font files wait open from their tag to the movie's end within the bound
// that sound and video files keep to: beside a video stream, the font past
// it is refused, and the run fails.
TEST(FontsRun, FontsWaitWithinTheBoundOnOpenFiles) {
  // The video stream and its frame come first, so that its file already holds a place when the
  // fonts arrive.
  SwfBuilder builder;
  builder.Tag(kDefineVideoStream, DefineVideoStreamBody(1, 1, 16, 16, 3))
      .Tag(kVideoFrame, VideoFrameBody(1, 0, {0x13, 1, 2, 3}));
  for (std::uint16_t id = 10; id < 10 + 256; ++id) {
    builder.Tag(kDefineFont, DefineFontBody(id, {GlyphRecords(kWedgeGlyph)}));
  }
  const Bytes movie = builder.End().Build();
  // Both cases end with 256 files, made up differently. Alone, the fonts 10 to 265 just fill the
  // bound. With the video open, fonts 10 to 264 take the other 255 places, and font 265 would be
  // the 257th file.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::size_t files;
    int exitStatus;
    std::string errors;
  } const cases[] = {
      {"fonts alone", {"--fonts"}, 256, 0, "zorbx: movie.swf: 1 video not written (-A writes them)\n"},
      {"beside a video",
       {"--fonts", "--video"},
       256,
       1,
       "zorbx: movie265.ttf: not made: more than 256 sound, video and font files would be open at once\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run = RunOnMovie(movie, c.options);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.files.size(), c.files);
    EXPECT_EQ(run.files.count("movie265.ttf"), c.exitStatus == 0 ? 1u : 0u);
    // The tag's line is printed in both cases, so the search is for that line with the error right
    // after it. A refused font must leave no file behind either, which the count above checks.
    const std::string refused = "DefineFont -> movie265.ttf\nError creating file.\n";
    EXPECT_EQ(run.lines.find(refused) != std::string::npos, c.exitStatus != 0) << run.lines.substr(0, 200);
  }
}

}  // namespace
