// TrueType files from font models, read back by two independent readers:
// fontTools (in one Python run for all of them) and FreeType. Each must load
// every file without a complaint and find the model's contours, advances,
// kerning, codes and names; FreeType's drawing of a glyph must fill what the
// contours wind around.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fonts/TrueType.hpp"
#include "tests/support/FontReading.hpp"
#include "tests/support/FreeTypeFace.hpp"
#include "tests/support/OutlineGeometry.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// A ring: its outer contour clockwise, its hole counter-clockwise.
const TtGlyph kRing{{{{100, 0, true}, {100, 700, true}, {500, 700, true}, {500, 0, true}},
                     {{200, 100, true}, {400, 100, true}, {400, 600, true}, {200, 600, true}}},
                    600};
// A lens of two quadratic curves, and a second one nested in a hole of it.
const TtGlyph kLens{{{{0, 0, true}, {300, 600, false}, {600, 0, true}, {300, -600, false}},
                     {{150, 0, true}, {300, -150, false}, {450, 0, true}, {300, 150, false}}},
                    640};
// Steps past a byte and below 0, a point twice over, and one held at the bound.
const TtGlyph kWide{{{{-2000, -300, true},
                      {-2000, 1500, true},
                      {-2000, 1500, true},
                      {20000, 1500, true},
                      {3000, -300, true}}},
                    -5};
// 300 points whose flags are all the same: more than one repeat run.
TtGlyph Row() {
  TtGlyph g{{{}}, 70000};
  for (int x = 0; x < 300; ++x) {
    g.contours[0].push_back(TtPoint{x, 0, true});
  }
  g.contours[0].push_back(TtPoint{299, 100, true});
  g.contours[0].push_back(TtPoint{0, 100, true});
  return g;
}
const TtGlyph kSpace{{}, 250};

struct Expected {
  std::vector<std::vector<ReadContour>> contours;  // glyphs 1 on
  std::vector<int> advances;
  std::vector<int> lsbs;
  std::vector<std::array<int, 3>> kerning;  // by file glyph index
  std::map<int, int> cmap;
  std::map<int, std::string> names;
  int macStyle = 0;
  int fsSelection = 0;
  int weight = 400;
  std::array<int, 3> hhea{};  // ascent, descent, line gap
};

struct Case {
  const char* name;
  TtOutlines outlines;
  TtNaming naming;
  Expected expected;
};

std::vector<ReadContour> Contours(const TtGlyph& g) {
  std::vector<ReadContour> contours;
  for (const TtContour& c : g.contours) {
    ReadContour r;
    for (const TtPoint& p : c) {
      r.push_back(ReadPoint{p.x, p.y, p.onCurve});
    }
    contours.push_back(r);
  }
  return contours;
}

const std::vector<ReadContour> kWideStored = {
    {{-2000, -300, true}, {-2000, 1500, true}, {-2000, 1500, true}, {16383, 1500, true}, {3000, -300, true}}};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  {
    Case c{"shapes", {}, {}, {}};
    c.outlines.glyphs = {kRing, kLens, kWide, Row(), kSpace};
    c.outlines.ascent = 800;
    c.outlines.descent = 200;
    c.outlines.leading = 40;
    c.outlines.kerning = {{0, 1, -40}, {1, 0, 25}, {0, 1, 99}, {0, 9, 5}, {3, 4, 40000}};
    c.naming.family = "Zorbel Sans";
    // Code 0 and 0xFFFF mean none; 'O' twice goes to the first.
    c.naming.codes = {'O', 0, 0xFFFF, 'O', ' '};
    c.expected.contours = {Contours(kRing), Contours(kLens), kWideStored, Contours(Row()), {}};
    c.expected.advances = {600, 640, 0, 32767, 250};
    c.expected.lsbs = {100, 0, -2000, 0, 0};
    c.expected.kerning = {{1, 2, -40}, {2, 1, 25}, {4, 5, 32767}};
    c.expected.cmap = {{32, 5}, {79, 1}};
    c.expected.names = {{1, "Zorbel Sans"}, {2, "Regular"}, {4, "Zorbel Sans"}, {6, "ZorbelSans"}};
    c.expected.fsSelection = 0x00C0;
    c.expected.hhea = {800, -200, 40};
    cases.push_back(c);
  }
  struct Style {
    const char* name;
    bool bold;
    bool italic;
    int macStyle;
    int fsSelection;
    const char* subfamily;
    const char* postScript;
  } styles[] = {
      {"bold", true, false, 1, 0x00A0, "Bold", "Gdel-Bold"},
      {"italic", false, true, 2, 0x0081, "Italic", "Gdel-Italic"},
      {"bold italic", true, true, 3, 0x00A1, "Bold Italic", "Gdel-BoldItalic"},
  };
  for (const Style& s : styles) {
    Case c{s.name, {}, {}, {}};
    c.outlines.glyphs = {kRing, kLens, kRing};
    c.outlines.ascent = 1000;
    c.outlines.descent = 300;
    c.naming.family =
        "G\xC3\xB6"
        "del \xF0\x9F\x98\x80";  // a letter past Latin-1 and one past the BMP
    c.naming.copyright = "(c) 2004 Zorbel";
    c.naming.bold = s.bold;
    c.naming.italic = s.italic;
    // Cyrillic, CJK and Latin-1 codes.
    c.naming.codes = {0x0416, 0x6F22, 0x00E9};
    c.expected.contours = {Contours(kRing), Contours(kLens), Contours(kRing)};
    c.expected.advances = {600, 640, 600};
    c.expected.lsbs = {100, 0, 100};
    c.expected.cmap = {{0xE9, 3}, {0x416, 1}, {0x6F22, 2}};
    const std::string family = c.naming.family;
    c.expected.names = {{0, "(c) 2004 Zorbel"},
                        {1, family},
                        {2, s.subfamily},
                        {4, family + " " + s.subfamily},
                        {6, s.postScript}};
    c.expected.macStyle = s.macStyle;
    c.expected.fsSelection = s.fsSelection;
    c.expected.weight = s.bold ? 700 : 400;
    c.expected.hhea = {1000, -300, 0};
    cases.push_back(c);
  }
  {
    // 10,000 codes two apart, in two runs far from each other: one segment
    // each would pass the subtable's 64 KiB, so each run shares a segment
    // that lists its glyphs.
    Case c{"scattered codes", {}, {}, {}};
    c.outlines.glyphs.assign(10000, kSpace);
    c.outlines.glyphs[0] = kRing;
    for (int i = 0; i < 10000; ++i) {
      const int code = i < 5000 ? 0x1000 + 2 * i : 0x9000 + 2 * (i - 5000);
      c.naming.codes.push_back(static_cast<std::uint16_t>(code));
      c.expected.cmap[code] = i + 1;
    }
    c.naming.family = "Scattered";
    cases.push_back(c);
  }
  {
    // 30,000 codes two apart do not fit at all: those past the 32,751 codes
    // that one listing segment holds are left out.
    Case c{"too many codes", {}, {}, {}};
    c.outlines.glyphs.assign(30000, kSpace);
    c.outlines.glyphs[0] = kRing;
    for (int i = 0; i < 30000; ++i) {
      c.naming.codes.push_back(static_cast<std::uint16_t>(2 + 2 * i));
      if (2 + 2 * i <= 32752) {
        c.expected.cmap[2 + 2 * i] = i + 1;
      }
    }
    c.naming.family = "Crowded";
    cases.push_back(c);
  }
  {
    // 14,400 pairs: more than one kern subtable holds.
    Case c{"many pairs", {}, {}, {}};
    c.outlines.glyphs.assign(120, kRing);
    for (int l = 0; l < 120; ++l) {
      for (int r = 0; r < 120; ++r) {
        c.outlines.kerning.push_back(
            {static_cast<std::uint16_t>(l), static_cast<std::uint16_t>(r), l * 120 + r - 7000});
        c.expected.kerning.push_back({l + 1, r + 1, l * 120 + r - 7000});
      }
    }
    c.naming.family = "Kerned";
    cases.push_back(c);
  }
  return cases;
}

const std::vector<std::string> kTables = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx",
                                          "kern", "loca", "maxp", "name", "post"};

TEST(TrueTypeWriterTest, FontToolsAndFreeTypeReadBackTheModel) {
  TempDir dir;
  const std::vector<Case> cases = Cases();
  std::vector<std::string> paths;
  for (const Case& c : cases) {
    paths.push_back(dir / (std::string(c.name) + ".ttf"));
    const std::string file = WriteTrueType(c.outlines, c.naming);
    WriteFile(paths.back(), Bytes(file.begin(), file.end()));
  }
  const std::vector<FontReading> readings = ReadWithFontTools(paths);
  ASSERT_EQ(readings.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Expected& e = c.expected;
    const FontReading& r = readings[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.complaints, std::vector<std::string>());
    std::vector<std::string> tables = kTables;
    if (c.outlines.kerning.empty()) {
      tables.erase(tables.begin() + 6);
    }
    EXPECT_EQ(r.tables, tables);
    EXPECT_TRUE(r.fileSumOk);
    EXPECT_EQ(r.unitsPerEm, 1024);
    EXPECT_EQ(r.postFormat, 3.0);
    ASSERT_EQ(r.glyphs.size(), c.outlines.glyphs.size() + 1);
    EXPECT_TRUE(r.glyphs[0].contours.empty()) << ".notdef";
    FreeTypeFace face(paths[i]);
    ASSERT_EQ(face.Error(), 0);
    ASSERT_EQ(face.GlyphCount(), static_cast<int>(r.glyphs.size()));
    for (std::size_t g = 0; g < e.contours.size(); ++g) {
      SCOPED_TRACE("glyph " + std::to_string(g + 1));
      EXPECT_EQ(r.glyphs[g + 1].contours, e.contours[g]);
      EXPECT_EQ(r.glyphs[g + 1].advance, e.advances[g]);
      EXPECT_EQ(r.glyphs[g + 1].lsb, e.lsbs[g]);
      int advance = 0;
      EXPECT_EQ(face.Outline(static_cast<unsigned>(g + 1), advance), e.contours[g]);
      EXPECT_EQ(advance, e.advances[g]);
    }
    if (!e.kerning.empty()) {
      EXPECT_EQ(r.kerning, e.kerning);
      for (const auto& [left, right, value] : e.kerning) {
        ASSERT_EQ(face.Kerning(static_cast<unsigned>(left), static_cast<unsigned>(right)), value)
            << left << " " << right;
      }
    }
    if (!e.cmap.empty()) {
      EXPECT_EQ(r.cmaps.size(), 2u);
      EXPECT_EQ(r.cmaps.at("3.1.4"), e.cmap);
      EXPECT_EQ(r.cmaps.at("0.3.4"), e.cmap);
      for (const auto& [code, glyph] : e.cmap) {
        ASSERT_EQ(face.GlyphOfCode(static_cast<char32_t>(code)), static_cast<unsigned>(glyph)) << code;
      }
      EXPECT_EQ(face.GlyphOfCode(0), 0u);
    }
    for (const auto& [id, name] : e.names) {
      EXPECT_EQ(r.names.count(id) == 1 ? r.names.at(id) : "(none)", name) << "name " << id;
    }
    if (!e.names.empty() && e.names.count(0) == 0) {
      EXPECT_EQ(r.names.count(0), 0u) << "no copyright";
    }
    if (e.hhea[0] != 0) {
      EXPECT_EQ(r.macStyle, e.macStyle);
      EXPECT_EQ(r.fsSelection, e.fsSelection);
      EXPECT_EQ(r.weight, e.weight);
      EXPECT_EQ(face.Bold(), (e.macStyle & 1) != 0);
      EXPECT_EQ(face.Italic(), (e.macStyle & 2) != 0);
      EXPECT_EQ((std::array<int, 3>{r.ascent, r.descent, r.lineGap}), e.hhea);
      EXPECT_EQ(r.typo, e.hhea);
    }
  }
}

// The body does not depend on the names, codes or styles: one body, ended
// twice, gives two fonts that differ in them alone.
TEST(TrueTypeWriterTest, OneBodyTakesTheEndsThatComeLater) {
  TtOutlines outlines;
  outlines.glyphs = {kRing, kLens};
  const TrueTypeBody body = WriteTrueTypeBody(outlines);
  struct Ending {
    TtNaming naming;
    const char* family;
    int macStyle;
    std::map<int, int> cmap;
  } endings[] = {
      {{"First", "", false, false, {'a', 'b'}}, "First", 0, {{'a', 1}, {'b', 2}}},
      {{"Second", "", true, true, {0x416}}, "Second", 3, {{0x416, 1}}},
      {{"Third", "", false, false, {}}, "Third", 0, {}},
  };
  TempDir dir;
  std::vector<std::string> paths;
  for (const Ending& ending : endings) {
    paths.push_back(dir / (std::string(ending.family) + ".ttf"));
    const std::string file = JoinTrueType(body.bytes, WriteTrueTypeEnds(body.facts, ending.naming));
    WriteFile(paths.back(), Bytes(file.begin(), file.end()));
  }
  const std::vector<FontReading> readings = ReadWithFontTools(paths);
  ASSERT_EQ(readings.size(), std::size(endings));
  for (std::size_t i = 0; i < readings.size(); ++i) {
    SCOPED_TRACE(endings[i].family);
    ASSERT_EQ(readings[i].error, "");
    EXPECT_EQ(readings[i].complaints, std::vector<std::string>());
    EXPECT_TRUE(readings[i].fileSumOk);
    EXPECT_EQ(readings[i].names.at(1), endings[i].family);
    EXPECT_EQ(readings[i].macStyle, endings[i].macStyle);
    EXPECT_EQ(readings[i].cmaps.at("3.1.4"), endings[i].cmap);
    ASSERT_EQ(readings[i].glyphs.size(), 3u);
    EXPECT_EQ(readings[i].glyphs[2].contours, Contours(kLens));
  }
}

// FreeType's drawing at 64 pixels to the EM against the contours' own
// winding: the ring's hole and the lens's nested hole stay empty.
TEST(TrueTypeWriterTest, FreeTypeFillsWhatTheContoursWindAround) {
  const TtGlyph glyphs[] = {kRing, kLens, Row()};
  TtOutlines outlines;
  outlines.glyphs.assign(std::begin(glyphs), std::end(glyphs));
  TempDir dir;
  const std::string file = WriteTrueType(outlines, TtNaming{"Drawn", "", false, false, {}});
  WriteFile(dir / "drawn.ttf", Bytes(file.begin(), file.end()));
  FreeTypeFace face(dir / "drawn.ttf");
  ASSERT_EQ(face.Error(), 0);
  for (unsigned g = 1; g <= std::size(glyphs); ++g) {
    SCOPED_TRACE("glyph " + std::to_string(g));
    const std::vector<Polyline> edges = FlattenContours(Contours(glyphs[g - 1]));
    const auto inside = [&edges](Vec2 p) { return WindingNumber(edges, p) != 0; };
    const RasterCheck check =
        CompareRaster(face.Render(g, 64), 64, 1024, inside, edges, 24, {-100, -700, 700, 800});
    EXPECT_GT(check.inside, 20);
    EXPECT_GT(check.compared - check.inside, 40);
    EXPECT_EQ(check.wrong, 0);
  }
}

}  // namespace
