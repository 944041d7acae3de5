// Font tags as a movie stores them, built field by field, through the
// catalog to TrueType files that fontTools (one Python run for them all) and
// FreeType read back: contours, advances, kerning, codes, names and styles
// against the stored values, and FreeType's drawing against what the stored
// edges fill by their crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fonts/FontCatalog.hpp"
#include "tests/support/FontMovies.hpp"
#include "tests/support/FontReading.hpp"
#include "tests/support/FontTags.hpp"
#include "tests/support/FreeTypeFace.hpp"
#include "tests/support/OutlineGeometry.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// A square from a to b on both axes of TrueType's y-up space, stored with y
// down, turning one way or the other on screen.
GlyphPath Square(std::int32_t a, std::int32_t b, bool clockwiseOnScreen) {
  // Stored y grows downwards, so (a, -b) is the top left corner. This branch goes along the top
  // first: Square(300, 500, true) runs (300, -500), (500, -500), (500, -300), (300, -300) and
  // back.
  if (clockwiseOnScreen) {
    return GlyphPath{a, -b, {LineStep(b, -b), LineStep(b, -a), LineStep(a, -a), LineStep(a, -b)}};
  }
  return GlyphPath{a, -b, {LineStep(a, -a), LineStep(b, -a), LineStep(b, -b), LineStep(a, -b)}};
}

// A ring whose hole turns the same way as its outside.
const GlyphOutline kRing = {
    GlyphPath{100, -700, {LineStep(500, -700), LineStep(500, 0), LineStep(100, 0), LineStep(100, -700)}},
    GlyphPath{
        200, -600, {LineStep(400, -600), LineStep(400, -100), LineStep(200, -100), LineStep(200, -600)}}};
// Two curves, stored counter-clockwise on screen.
const GlyphOutline kLens = {
    GlyphPath{0, -300, {CurveStep(300, 300, 600, -300), CurveStep(300, -900, 0, -300)}}};
// A square in a hole in a square, each stored its own way.
const GlyphOutline kTarget = {Square(0, 800, false), Square(200, 600, false), Square(300, 500, true)};
const GlyphOutline kTriangle = {GlyphPath{0, 0, {LineStep(400, 0), LineStep(200, -600), LineStep(0, 0)}}};
// DefineFont3's twentieths, each rounding a half away from zero.
const GlyphOutline kFineTriangle = {
    GlyphPath{10, -10, {LineStep(2050, -30), LineStep(1030, -2010), LineStep(10, -10)}}};
const Bytes kOneByteSpace = {0x10};  // the bit counts and no record, as real movies store a space

using Contours = std::vector<ReadContour>;

// The outside runs up its left edge first and the hole along its bottom edge first, so the two now
// turn opposite ways, though both were stored clockwise on screen. Filling by winding would
// otherwise close the hole.
const Contours kRingStored = {{{100, 0, true}, {100, 700, true}, {500, 700, true}, {500, 0, true}},
                              {{200, 100, true}, {400, 100, true}, {400, 600, true}, {200, 600, true}}};
const Contours kLensStored = {{{0, 300, true}, {300, 900, false}, {600, 300, true}, {300, -300, false}}};
// The turn alternates with depth: the outer square is turned round against its stored way, the
// other two keep theirs.
const Contours kTargetStored = {{{0, 0, true}, {0, 800, true}, {800, 800, true}, {800, 0, true}},
                                {{200, 200, true}, {600, 200, true}, {600, 600, true}, {200, 600, true}},
                                {{300, 300, true}, {300, 500, true}, {500, 500, true}, {500, 300, true}}};
const Contours kTriangleStored = {{{0, 0, true}, {200, 600, true}, {400, 0, true}}};
// Stored (2050, -30) is 102.5 and 1.5 in whole units and becomes (103, 2); (1030, -2010) becomes
// (52, 101).
const Contours kFineTriangleStored = {{{1, 1, true}, {52, 101, true}, {103, 2, true}}};

struct Drawn {
  const GlyphOutline* outline;  // the glyph's stored edges
  double divisor;
};

// One case for each define() call of the test, in the same order: bodies are matched to cases by
// index alone.
struct FontCase {
  const char* name;
  std::vector<Contours> contours;  // glyphs 1 on
  std::vector<int> advances;
  std::map<int, int> cmap;
  std::vector<std::array<int, 3>> kerning;
  std::map<int, std::string> names;  // 0 copyright, 1 family, 2 subfamily
  int macStyle;
  std::array<int, 3> hhea;   // ascent, descent, line gap
  std::vector<Drawn> drawn;  // glyphs 1 on, to draw; null outlines are not drawn
};

TEST(FontTagsTest, EveryFontTagGivesTheFileItsFieldsSay) {
  FontCatalog fonts(8);
  std::vector<std::pair<std::size_t, std::string>> bodies;  // handle, body
  // An ASSERT in a lambda leaves only the lambda. A refused tag therefore adds no body, and the
  // check of bodies.size() below is what stops the test. The body is kept as it was at the font
  // tag, before any info tag has come.
  auto define = [&fonts, &bodies](std::uint16_t code, const Bytes& body) {
    FontFile f = fonts.DefineFont(code, body.data(), body.size());
    ASSERT_TRUE(f.status.ok()) << "font tag " << code;
    bodies.emplace_back(f.handle, f.body);
  };
  auto info = [&fonts](std::uint16_t code, const Bytes& body) {
    ASSERT_TRUE(fonts.FontInfo(code, body.data(), body.size()).ok()) << "info tag " << code;
  };

  define(10, DefineFontBody(1, {GlyphRecords(kRing), GlyphRecords(kLens, true), kOneByteSpace}));
  define(10, DefineFontBody(2, {GlyphRecords(kTarget), GlyphRecords(kTriangle, true)}));
  define(10, DefineFontBody(3, {GlyphRecords(kRing)}));
  Font2Spec cjk;
  cjk.id = 4;
  cjk.name = "Zorbel CJK";
  cjk.bold = cjk.italic = cjk.wideOffsets = true;
  cjk.glyphs = {GlyphRecords(kRing), GlyphRecords(kLens), GlyphRecords(kTarget, true)};
  cjk.outlines = {kRing, kLens, kTarget};
  cjk.codes = {0x6F22, 0x5B57, 'A'};
  // Kerning is stored by code and must come out by glyph, ordered by the left one: {0x5B57, 'A',
  // 30} is {2, 3, 30} and {'A', 0x6F22, -50} is {3, 1, -50}. 'Z' has no glyph in this font, so its
  // pair must vanish.
  cjk.layout =
      FontLayout{880, 120, 60, {1024, 1000, 700}, {{'A', 0x6F22, -50}, {0x5B57, 'A', 30}, {'Z', 'A', 11}}};
  define(48, DefineFont2Body(cjk));
  // The infos come after other fonts, as they may.
  info(13, FontInfoBody(13, 1, "Zorbel Book", true, false, false, {'O', 0xE9, ' '}));
  info(62, FontInfoBody(62, 2, "\xD0\x9A\xD0\xB8\xD1\x80", false, true, true, {0x416, 0x42F}));
  Font2Spec narrow;
  narrow.id = 5;
  // The length is given because the literal alone would end at the NUL. The family must read back
  // as plain Narrow.
  narrow.name = std::string("Narrow\0", 7);  // a trailing NUL, as some tools store
  narrow.wideCodes = false;
  narrow.glyphs = {GlyphRecords(kTriangle), GlyphRecords({})};
  narrow.codes = {'a', 'b'};
  define(48, DefineFont2Body(narrow));
  Font2Spec fine;
  fine.id = 6;
  fine.name = "Zorbel Fine";
  fine.glyphs = {GlyphRecords(ScaledOutline(kRing, 20)), GlyphRecords(kFineTriangle), kOneByteSpace};
  fine.outlines = {ScaledOutline(kRing, 20), kFineTriangle, {}};
  fine.codes = {'x', 'y', ' '};
  // Values on a half or below zero: 18010 / 20 = 900.5 gives ascent 901, 4010 gives descent -201,
  // the leading of -30 gives -2, and advances 20490 and 10 give 1025 and 1. The advance of -10
  // must become 0, since TrueType's advance widths are unsigned.
  fine.layout = FontLayout{18010, 4010, -30, {20490, 10, -10}, {{'x', 'y', -30}}};
  define(75, DefineFont2Body(fine));
  const Bytes name = FontNameBody(6, "Zorbel Fine Regular", "(c) 2024 Zorbel");
  ASSERT_TRUE(fonts.FontName(name.data(), name.size()).ok());

  // Where a font has no layout, the figures come from its outlines: the advance is the glyph's
  // right edge, and ascent and descent are the highest and lowest points, control points included.
  // In the first case the ring ends at x = 500 and the lens at 600, and the lens's control points
  // at 900 and -300 give the hhea values. An empty glyph has advance 0.
  const FontCase cases[] = {
      {"DefineFont with DefineFontInfo",
       {kRingStored, kLensStored, {}},
       {500, 600, 0},
       {{' ', 3}, {'O', 1}, {0xE9, 2}},
       {},
       {{1, "Zorbel Book"}, {2, "Bold"}},
       1,
       {900, -300, 0},
       {{&kRing, 1}, {&kLens, 1}}},
      {"DefineFont with DefineFontInfo2",
       {kTargetStored, kTriangleStored},
       {800, 400},
       {{0x416, 1}, {0x42F, 2}},
       {},
       {{1, "\xD0\x9A\xD0\xB8\xD1\x80"}, {2, "Italic"}},
       2,
       {800, 0, 0},
       {{&kTarget, 1}, {&kTriangle, 1}}},
      {"DefineFont without info",
       {kRingStored},
       {500},
       {},
       {},
       {{1, "Font 3"}, {2, "Regular"}},
       0,
       {700, 0, 0},
       {}},
      {"DefineFont2 with a layout",
       {kRingStored, kLensStored, kTargetStored},
       {1024, 1000, 700},
       {{'A', 3}, {0x5B57, 2}, {0x6F22, 1}},
       {{2, 3, 30}, {3, 1, -50}},
       {{1, "Zorbel CJK"}, {2, "Bold Italic"}},
       3,
       {880, -120, 60},
       {{nullptr, 1}, {nullptr, 1}, {&kTarget, 1}}},
      {"DefineFont2 without a layout",
       {kTriangleStored, {}},
       {400, 0},
       {{'a', 1}, {'b', 2}},
       {},
       {{1, "Narrow"}},
       0,
       {600, 0, 0},
       {}},
      {"DefineFont3 with DefineFontName",
       {kRingStored, kFineTriangleStored, {}},
       {1025, 1, 0},
       {{' ', 3}, {'x', 1}, {'y', 2}},
       {{1, 2, -2}},
       {{0, "(c) 2024 Zorbel"}, {1, "Zorbel Fine"}, {2, "Regular"}},
       0,
       {901, -201, -2},
       {{&fine.outlines[0], 20}}},
  };
  ASSERT_EQ(bodies.size(), std::size(cases));
  TempDir dir;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    TrueTypeEnds ends;
    // Asked for only now, after the infos and the name, since these give codes and names to fonts
    // whose bodies were handed out before. Each body must be joined with the ends of its own
    // handle.
    ASSERT_TRUE(fonts.Ends(bodies[i].first, ends));
    const std::string file = JoinTrueType(bodies[i].second, ends);
    paths.push_back(dir / ("font" + std::to_string(i) + ".ttf"));
    WriteFile(paths.back(), Bytes(file.begin(), file.end()));
  }
  const std::vector<FontReading> readings = ReadWithFontTools(paths);
  ASSERT_EQ(readings.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const FontCase& c = cases[i];
    const FontReading& r = readings[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.complaints, std::vector<std::string>());
    ASSERT_EQ(r.glyphs.size(), c.contours.size() + 1);
    FreeTypeFace face(paths[i]);
    ASSERT_EQ(face.Error(), 0);
    for (std::size_t g = 0; g < c.contours.size(); ++g) {
      SCOPED_TRACE("glyph " + std::to_string(g + 1));
      EXPECT_EQ(CanonicalContours(r.glyphs[g + 1].contours), CanonicalContours(c.contours[g]));
      EXPECT_EQ(r.glyphs[g + 1].advance, c.advances[g]);
      int advance = 0;
      EXPECT_EQ(face.Outline(static_cast<unsigned>(g + 1), advance), r.glyphs[g + 1].contours);
    }
    EXPECT_EQ(r.cmaps.at("3.1.4"), c.cmap);
    EXPECT_EQ(r.cmaps.at("0.3.4"), c.cmap);
    EXPECT_EQ(r.kerning, c.kerning);
    for (const auto& [left, right, value] : c.kerning) {
      EXPECT_EQ(face.Kerning(static_cast<unsigned>(left), static_cast<unsigned>(right)), value);
    }
    for (const auto& [id, text] : c.names) {
      EXPECT_EQ(r.names.count(id) == 1 ? r.names.at(id) : "(none)", text) << "name " << id;
    }
    EXPECT_EQ(r.names.count(0), c.names.count(0)) << "a copyright only from DefineFontName";
    EXPECT_EQ(r.macStyle, c.macStyle);
    EXPECT_EQ((std::array<int, 3>{r.ascent, r.descent, r.lineGap}), c.hhea);
    for (std::size_t g = 0; g < c.drawn.size(); ++g) {
      // A null entry only keeps the place, so that a later glyph, such as the third of Zorbel CJK,
      // can be drawn.
      if (c.drawn[g].outline == nullptr) {
        continue;
      }
      SCOPED_TRACE("drawing glyph " + std::to_string(g + 1));
      const std::vector<Polyline> edges = GlyphPolylines(*c.drawn[g].outline, c.drawn[g].divisor);
      // The stored edges are judged by counting crossings, where direction plays no part, while
      // FreeType fills by winding. The two agree on the ring only if its hole was turned against
      // its outside, so this checks the turning by its result and not by lists of points.
      const auto inside = [&edges](Vec2 p) { return EvenOddInside(edges, p); };
      const RasterCheck check = CompareRaster(face.Render(static_cast<unsigned>(g + 1), 64), 64, 1024, inside,
                                              edges, 24, {-50, -400, 900, 950});
      // Without this, a comparison that hardly touched the glyph would pass with nothing wrong.
      EXPECT_GT(check.inside, 40);
      EXPECT_EQ(check.wrong, 0);
    }
  }
}

}  // namespace
