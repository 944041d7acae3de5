// The SVG text itself: numbers written exactly, the document's frame, the
// attributes of every kind of fill and stroke, the links to pictures and
// their mending, the two files of a morph shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/ShapeTags.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/Svg.hpp"
#include "vector/SvgText.hpp"

namespace {

using namespace swftest;

// Each writer appends to the string it is given, so every case starts from an empty one. The
// comparison is on text, not value, because a stray trailing zero or an exponent would change the
// file even where the number stayed the same.
TEST(SvgTextTest, NumbersExactly) {
  // Twenty twips make a pixel, so every result ends within two decimals: 19 twips give 0.95 and 1
  // gives 0.05. The last case is the lowest 32-bit value, which must come through with its sign
  // and its final .4 intact.
  struct Case {
    std::int64_t twips;
    const char* text;
  } pixels[] = {{0, "0"},    {20, "1"},     {30, "1.5"}, {1, "0.05"},  {-1, "-0.05"},
                {-20, "-1"}, {-30, "-1.5"}, {2, "0.1"},  {19, "0.95"}, {-2147483648LL, "-107374182.4"}};
  for (const Case& c : pixels) {
    std::string s;
    AppendPixels(s, c.twips);
    EXPECT_EQ(s, c.text) << c.twips;
  }
  // The quotient is written out to its last digit, not rounded. The denominator 1310720 is 20
  // times 65536, a 16.16 number taken from twips to pixels. It has no prime factors but 2 and 5,
  // so the decimal ends: 3/1310720 is exactly 0.000002288818359375.
  struct Exact {
    std::int64_t numerator;
    std::int64_t denominator;
    const char* text;
  } exact[] = {{3, 1310720, "0.000002288818359375"},
               {-5, 4, "-1.25"},
               {0, 256, "0"},
               {-1, 256, "-0.00390625"},
               {640, 256, "2.5"}};
  for (const Exact& c : exact) {
    std::string s;
    AppendExact(s, c.numerator, c.denominator);
    EXPECT_EQ(s, c.text) << c.numerator << "/" << c.denominator;
  }
  // A byte over 255 seldom ends as a decimal, so this one is rounded: 128/255 is 0.50196 and
  // becomes 0.502, 1/255 becomes 0.0039. The ends 0 and 255 must give plain 0 and 1.
  struct Fraction {
    unsigned value;
    const char* text;
  } fractions[] = {{0, "0"}, {128, "0.502"}, {255, "1"}, {1, "0.0039"}, {64, "0.251"}};
  for (const Fraction& c : fractions) {
    std::string s;
    AppendFraction255(s, c.value);
    EXPECT_EQ(s, c.text) << c.value;
  }
  std::string m;
  // The initialiser holds both scales, then both skews, then the move in twips, while SVG wants a
  // b c d e f. So the second value, 32768, comes out fourth as 0.5, and the third, -65536, comes
  // out second as -1. The move 30, -20 is divided by 20 to give 1.5 -1.
  AppendMatrix(m, {131072, 32768, -65536, 0, 30, -20}, 65536);
  EXPECT_EQ(m, "matrix(2 -1 0 0.5 1.5 -1)");
  std::string colour;
  // The alpha of 1 leaves no trace in the text, since opacity goes into an attribute of its own.
  // The 0x05 checks that a small channel keeps its leading zero.
  AppendColor(colour, {0xAB, 0x05, 0xF0, 1});
  EXPECT_EQ(colour, "#ab05f0");
}

// Escaping works byte by byte: slashes and dots stay, so relative paths still work, while a
// percent sign becomes %25 and cannot be taken for an escape. The last case mixes a two-byte UTF-8
// letter with a lone E9 byte, and both are escaped as they stand.
TEST(SvgTextTest, LinksAreEscaped) {
  struct Case {
    const char* path;
    const char* link;
  } cases[] = {{"movie1.png", "movie1.png"},
               {"../out/a b&c\"<d>.png", "../out/a%20b%26c%22%3Cd%3E.png"},
               {"50%#x?.png", "50%25%23x%3F.png"},
               {"\xC3\xA9t\xE9.png", "%C3%A9t%E9.png"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LinkText(c.path), c.link);
  }
}

VectorShape Shape(std::uint16_t code, const ShapeRect& bounds, const std::vector<FillStyle>& fills,
                  const std::vector<LineStyle>& lines, const RecordsFunction& records,
                  std::uint8_t flags = 0) {
  // The shape goes through the bytes of a tag and back through the reader, so these tests cover
  // reading as well as writing. A failed read is reported but does not stop the test, and later
  // mismatches may simply follow from it.
  const Bytes body = ShapeTagBody(code, 1, bounds, fills, lines, records, flags);
  VectorShape shape;
  EXPECT_TRUE(ReadShapeTag(code, body.data(), body.size(), shape).ok());
  return shape;
}

// A 2 x 2 pixel square at (1, 2), style 1 inside, a line style 1 around it.
void Square(ShapeRecordWriter& w) {
  // Coordinates are in twips, so 20, 40 is the pixel 1, 2. The last line returns to the starting
  // point, which is what lets the outline be written with a closing Z.
  w.MoveChange(20, 40, 0, 1, 1).LineTo(60, 40).LineTo(60, 80).LineTo(20, 80).LineTo(20, 40).End();
}

// The one test that compares a whole document, so any change to attribute order, spacing or line
// ends shows here. The bounds run xmin, xmax, ymin, ymax: -10 to 90 twips is 5 pixels wide from
// -0.5. The final edge is written out as L1 2 even though Z follows it.
TEST(SvgTextTest, TheWholeOfASmallShape) {
  const VectorShape shape =
      Shape(kTagDefineShape, {-10, 90, 0, 100}, {SolidFill(255, 0, 0)}, {PlainLine(30, 0, 0, 255)}, Square);
  const SvgDocument doc = WriteShapeSvg(shape, nullptr);
  EXPECT_EQ(doc.text,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
            "version=\"1.1\" width=\"5\" height=\"5\" viewBox=\"-0.5 0 5 5\">\n"
            "<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M1 2L3 2L3 4L1 4L1 2Z\"/>\n"
            "<path fill=\"none\" stroke=\"#0000ff\" stroke-width=\"1.5\" stroke-linecap=\"round\" "
            "stroke-linejoin=\"round\" d=\"M1 2L3 2L3 4L1 4L1 2Z\"/>\n"
            "</svg>\n");
  EXPECT_TRUE(doc.links.empty());
  EXPECT_EQ(doc.fillsLeftOut, 0u);
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches would count too. The
  // needles "<path" and "<pattern" differ at their fifth character, so neither count includes the
  // other.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

LineStyle Style2(std::uint8_t cap, std::uint8_t join, std::uint16_t miter = 0, bool noClose = false) {
  // The width of 40 twips is the stroke-width of 2 that the cases below look for.
  LineStyle l = PlainLine(40, 10, 20, 30);
  l.extended = true;
  l.startCap = cap;
  // The end cap stays round whatever start cap is asked for. The cases that expect butt or square
  // therefore show that the written cap follows the start cap.
  l.endCap = kCapRound;
  l.join = join;
  l.miterLimit = miter;
  l.noClose = noClose;
  return l;
}

// Each case draws one small shape and looks for pieces of text that must or must not appear, then
// counts the paths. The styles built first are shared: the radial fill is a copy of the focal one,
// and the gradient line carries the linear fill.
TEST(SvgTextTest, FillsAndStrokes) {
  FillStyle linear;
  linear.type = kFillLinearGradient;
  linear.matrix = {131072, 32768, 0, 0, 30, -20};
  // Spread 1 must come out as reflect and interpolation 1 as linearRGB. The fills below use spread
  // 2, which gives repeat, and 3, for which no spreadMethod is written.
  linear.spread = 1;
  linear.interpolation = 1;
  linear.stops = {{0, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}}};
  FillStyle focal;
  focal.type = kFillFocalGradient;
  focal.spread = 2;
  // The focal point is in 256ths of the radius: -128 is -0.5, and half of 819.2 gives the fx of
  // -409.6.
  focal.focalPoint = -128;
  focal.stops = {{255, {1, 2, 3, 255}}};
  // The copy keeps the focal point of -128, yet the expected radial gradient has no fx or fy, so
  // the type decides whether they are written.
  FillStyle radial = focal;
  radial.type = kFillRadialGradient;
  radial.spread = 3;
  LineStyle gradientLine = Style2(kCapNone, kJoinRound);
  gradientLine.hasFill = true;
  gradientLine.fill = linear;
  struct Case {
    const char* label;
    std::uint16_t code;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::uint8_t flags;
    std::vector<std::string> has;
    std::vector<std::string> hasNot;
    // Fills and strokes each count as a path. The first case expects 2, one fill and one stroke,
    // because its second fill style is on no edge.
    std::size_t paths;
  } cases[] = {
      {"a colour with alpha, and a style no edge uses",
       kTagDefineShape3,
       {SolidFill(1, 2, 3, 128), SolidFill(9, 9, 9)},
       {PlainLine(0, 4, 5, 6, 64)},
       0,
       {"<path fill=\"#010203\" fill-opacity=\"0.502\" fill-rule=\"evenodd\"",
        "stroke=\"#040506\" stroke-opacity=\"0.251\" stroke-width=\"1\" "
        "vector-effect=\"non-scaling-stroke\""},
       {"#090909"},
       2},
      {"DefineShape4's winding flag",
       kTagDefineShape4,
       {SolidFill(1, 2, 3)},
       {},
       4,
       {"fill-rule=\"nonzero\""},
       {"evenodd"},
       1},
      {"DefineShape4 without it",
       kTagDefineShape4,
       {SolidFill(1, 2, 3)},
       {},
       0,
       {"fill-rule=\"evenodd\""},
       {"nonzero"},
       1},
      {"butt caps and bevel joins",
       kTagDefineShape4,
       {},
       {Style2(kCapNone, kJoinBevel)},
       0,
       {"stroke-width=\"2\" stroke-linecap=\"butt\" stroke-linejoin=\"bevel\" d=\"M1 2L3 2L3 4L1 4L1 2Z\""},
       {"miterlimit", "fill=\"#"},
       1},
      {"square caps and a miter limit",
       kTagDefineShape4,
       {},
       {Style2(kCapSquare, kJoinMiter, 0x280)},
       0,
       {"stroke-linecap=\"square\" stroke-linejoin=\"miter\" stroke-miterlimit=\"2.5\""},
       {},
       1},
      {"a miter limit below 1",
       kTagDefineShape4,
       {},
       {Style2(kCapRound, kJoinMiter, 0x80)},
       0,
       {"stroke-linecap=\"round\" stroke-linejoin=\"miter\" stroke-miterlimit=\"1\""},
       {},
       1},
      {"no close",
       kTagDefineShape4,
       {},
       {Style2(kCapRound, kJoinRound, 0, true)},
       0,
       {"d=\"M1 2L3 2L3 4L1 4L1 2\""},
       {"Z"},
       1},
      {"gradients",
       kTagDefineShape3,
       {linear, focal, radial},
       {},
       0,
       {"<linearGradient id=\"s1\" gradientUnits=\"userSpaceOnUse\" x1=\"-819.2\" y1=\"0\" x2=\"819.2\" "
        "y2=\"0\" "
        "gradientTransform=\"matrix(2 0 0 0.5 1.5 -1)\" spreadMethod=\"reflect\" "
        "color-interpolation=\"linearRGB\">\n"
        "<stop offset=\"0\" stop-color=\"#ff0000\"/>\n"
        "<stop offset=\"0.502\" stop-color=\"#00ff00\" stop-opacity=\"0.502\"/>\n</linearGradient>\n"
        "<path fill=\"url(#s1)\"",
        "<radialGradient id=\"s2\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"0\" r=\"819.2\" "
        "fx=\"-409.6\" "
        "fy=\"0\" gradientTransform=\"matrix(1 0 0 1 0 0)\" spreadMethod=\"repeat\">",
        "<radialGradient id=\"s3\" gradientUnits=\"userSpaceOnUse\" cx=\"0\" cy=\"0\" r=\"819.2\" "
        "gradientTransform=\"matrix(1 0 0 1 0 0)\">"},
       {},
       3},
      {"a line painted with a gradient",
       kTagDefineShape4,
       {},
       {gradientLine},
       0,
       {"</linearGradient>\n<path fill=\"none\" stroke=\"url(#s1)\" stroke-width=\"2\""},
       {},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Style numbers count from 1 and 0 means none, so a case with an empty list must not refer to
    // style 1.
    const int fill = c.fills.empty() ? 0 : 1;
    const int line = c.lines.empty() ? 0 : 1;
    const int fillCount = static_cast<int>(c.fills.size());
    const VectorShape shape = Shape(
        c.code, {0, 100, 0, 100}, c.fills, c.lines,
        [&](ShapeRecordWriter& w) {
          w.MoveChange(20, 40, 0, fill, line).LineTo(60, 40).LineTo(60, 80).LineTo(20, 80).LineTo(20, 40);
          // Every other fill style on a square of its own.
          for (int f = 2; f <= fillCount; ++f) {
            // Solid fills are passed over so that the second colour of the first case stays unused
            // and its #090909 can be required to be absent. The index is f - 1 because styles
            // count from 1 and the vector from 0.
            if (c.fills[static_cast<std::size_t>(f - 1)].type != kFillSolid) {
              // Style 2 starts at x = 200 twips and style 3 at 300, clear of the first square,
              // which ends at 60.
              w.MoveChange(f * 100, 0, -1, f, 0)
                  .LineTo(f * 100 + 10, 0)
                  .LineTo(f * 100, 10)
                  .LineTo(f * 100, 0);
            }
          }
          w.End();
        },
        c.flags);
    const std::string text = WriteShapeSvg(shape, nullptr).text;
    for (const std::string& part : c.has) {
      EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
    for (const std::string& part : c.hasNot) {
      EXPECT_EQ(text.find(part), std::string::npos) << part << "\nin\n" << text;
    }
    EXPECT_EQ(Count(text, "<path"), c.paths);
  }
}

// SVG paints in document order, so the order of the elements is the order of the layers. A shape
// that brings in new styles midway must finish the first layer, strokes included, before the
// second layer's fill begins.
TEST(SvgTextTest, LayersInOrderFillsBeforeStrokes) {
  const VectorShape shape =
      Shape(kTagDefineShape2, {0, 200, 0, 200}, {SolidFill(1, 1, 1)}, {PlainLine(20, 2, 2, 2)},
            [](ShapeRecordWriter& w) {
              w.MoveChange(0, 0, -1, 1, 1).LineTo(100, 0).LineTo(0, 100).LineTo(0, 0);
              // From here style 1 means the first entry of the new lists, so the same numbers now
              // stand for colours 3 and 4 in place of 1 and 2.
              w.NewStyles(kTagDefineShape2, {SolidFill(3, 3, 3)}, {PlainLine(20, 4, 4, 4)}, -1, 1, 1);
              w.LineTo(50, 50).LineTo(0, 50).LineTo(0, 0).End();
            });
  const std::string text = WriteShapeSvg(shape, nullptr).text;
  const std::size_t at[] = {text.find("fill=\"#010101\""), text.find("stroke=\"#020202\""),
                            text.find("fill=\"#030303\""), text.find("stroke=\"#040404\"")};
  for (std::size_t i = 0; i < 4; ++i) {
    // This must come before the comparisons: npos is the largest size_t, so a missing last element
    // would still pass as coming after the others.
    ASSERT_NE(at[i], std::string::npos) << i;
  }
  EXPECT_LT(at[0], at[1]);
  EXPECT_LT(at[1], at[2]);
  EXPECT_LT(at[2], at[3]);
}

// The frame is written even when nothing is drawn. Bounds from 60 to 40 give a width of 0, not
// -20, and the view box still starts at the first value, 3 pixels. The last two cases do have
// filled edges, so it is the empty frame that suppresses their path.
TEST(SvgTextTest, EmptyAndZeroSizeShapesHaveNoPath) {
  struct Case {
    const char* label;
    ShapeRect bounds;
    bool edges;
    const char* frame;
  } cases[] = {
      {"no edge", {0, 200, 0, 100}, false, "width=\"10\" height=\"5\" viewBox=\"0 0 10 5\""},
      {"zero size", {40, 40, 0, 100}, true, "width=\"0\" height=\"5\" viewBox=\"2 0 0 5\""},
      {"bounds the wrong way round", {60, 40, 0, 100}, true, "width=\"0\" height=\"5\" viewBox=\"3 0 0 5\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const bool edges = c.edges;
    const VectorShape shape =
        Shape(kTagDefineShape3, c.bounds, {SolidFill(1, 2, 3)}, {}, [edges](ShapeRecordWriter& w) {
          if (edges) {
            w.MoveChange(0, 0, 1, -1, -1).LineTo(40, 0).LineTo(40, 40).LineTo(0, 0);
          }
          w.End();
        });
    const std::string text = WriteShapeSvg(shape, nullptr).text;
    EXPECT_NE(text.find(c.frame), std::string::npos) << text;
    EXPECT_EQ(text.find("<path"), std::string::npos) << text;
    EXPECT_NE(text.find("</svg>\n"), std::string::npos);
  }
}

FillStyle Bitmap(std::uint8_t type, std::uint16_t id) {
  FillStyle f;
  f.type = type;
  f.bitmapId = id;
  // A scale of 20 in 16.16 lays one picture pixel over 20 twips, which is one pixel of the
  // drawing. The pattern's matrix therefore shows a scale of 1, and the move of 40 twips shows as
  // 2.
  f.matrix = {20 << 16, 20 << 16, 0, 0, 40, 0};
  return f;
}

bool Pictures(std::uint16_t id, SvgPicture& p) {
  // Returning false tells the writer that the picture has no file. Id 65535 takes this way, and
  // its fills are counted as left out.
  if (id != 5 && id != 6) {
    return false;
  }
  // The link is handed over unescaped, and the space in it must reach the document as %20.
  p.link = id == 5 ? "a b.png" : "sub/six.png";
  p.width = 4;
  p.height = 3;
  return true;
}

// Three fills and one line meet the two known pictures and one unknown. Besides the text, this
// checks the offsets recorded for each link, then uses them to rename one picture and drop the
// other without writing the shape again.
TEST(SvgTextTest, PictureFillsAndTheirLinks) {
  LineStyle pictureLine = Style2(kCapRound, kJoinRound);
  pictureLine.hasFill = true;
  pictureLine.fill = Bitmap(kFillRepeatingBitmap, 65535);
  const VectorShape shape = Shape(kTagDefineShape4, {0, 2000, 0, 2000},
                                  {Bitmap(kFillRepeatingBitmapHard, 5), Bitmap(kFillRepeatingBitmap, 65535),
                                   Bitmap(kFillClippedBitmap, 6)},
                                  {pictureLine}, [](ShapeRecordWriter& w) {
                                    for (int f = 1; f <= 3; ++f) {
                                      // Only the first triangle carries the line, whose picture is
                                      // unknown. That makes two paints left out, the second fill
                                      // and this line, and leaves two paths.
                                      w.MoveChange(f * 100, 0, f, 0, f == 1 ? 1 : 0).LineTo(f * 100 + 50, 0);
                                      w.LineTo(f * 100, 50).LineTo(f * 100, 0);
                                    }
                                    w.End();
                                  });
  const SvgDocument doc = WriteShapeSvg(shape, Pictures);
  EXPECT_EQ(doc.fillsLeftOut, 2u) << "the fill and the line of the picture that is not written";
  EXPECT_NE(doc.text.find("<pattern id=\"s1\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"4\" "
                          "height=\"3\" viewBox=\"0 0 4 3\" patternTransform=\"matrix(1 0 0 1 2 0)\">\n"
                          "<image id=\"s1i\" width=\"4\" height=\"3\" preserveAspectRatio=\"none\" "
                          "image-rendering=\"pixelated\" xlink:href=\"a%20b.png\"/>\n</pattern>\n"
                          "<path fill=\"url(#s1)\""),
            std::string::npos)
      << doc.text;
  // A clipped, smoothed picture: its tile covers the shape's bounds, its
  // edges stretched over the rest.
  EXPECT_NE(doc.text.find("<image id=\"s3i\" width=\"4\" height=\"3\" preserveAspectRatio=\"none\" "
                          "xlink:href=\"sub/six.png\"/>"),
            std::string::npos);
  // The eight copies reuse the image by its id and surround the picture itself, so the link
  // appears once however many times the picture is drawn.
  EXPECT_EQ(Count(doc.text, "<use xlink:href=\"#s3i\"/>"), 8u) << "four sides and four corners";
  EXPECT_EQ(Count(doc.text, "<pattern"), 2u);
  EXPECT_EQ(Count(doc.text, "<path"), 2u);
  // A wrong count has to stop the test here, as the loop and the mending checks index both links.
  ASSERT_EQ(doc.links.size(), 2u);
  const char* const links[] = {"a%20b.png", "sub/six.png"};
  for (std::size_t i = 0; i < 2; ++i) {
    const SvgLink& l = doc.links[i];
    EXPECT_EQ(l.id, i == 0 ? 5 : 6);
    // Offset and length must cover exactly the escaped link, since mending replaces just that
    // stretch of text.
    EXPECT_EQ(doc.text.substr(l.offset, l.length), links[i]);
    const std::string piece = doc.text.substr(l.pieceOffset, l.pieceLength);
    // A piece runs from the opening of the pattern to the end of the one path that uses it.
    // Cutting it out whole leaves neither a path pointing at a missing pattern nor a pattern
    // without a use.
    EXPECT_EQ(piece.rfind("<pattern", 0), 0u) << piece;
    EXPECT_EQ(piece.substr(piece.size() - 3), "/>\n");
    EXPECT_EQ(Count(piece, "<path"), 1u);
  }

  // Mended: the first picture renamed, the second not written after all.
  const SvgDocument mended = MendLinks(doc, [](std::uint16_t id, std::string& link) {
    // The new name is set for both ids, but for picture 6 the false below wins and its piece is
    // dropped. The name has a space and an ampersand to show that mending escapes links as writing
    // does.
    link = "a_2 & b.png";
    return id == 5;
  });
  // The two paints left out in the first writing are carried over, and the dropped picture adds
  // the third.
  EXPECT_EQ(mended.fillsLeftOut, 3u);
  ASSERT_EQ(mended.links.size(), 1u);
  // The recorded place must fit the new text: the link has grown from 9 to 17 characters, so a
  // length kept from the old document would cut it short.
  EXPECT_EQ(mended.text.substr(mended.links[0].offset, mended.links[0].length), "a_2%20%26%20b.png");
  EXPECT_EQ(mended.text.find("six"), std::string::npos);
  EXPECT_EQ(Count(mended.text, "<pattern"), 1u);
  EXPECT_EQ(Count(mended.text, "<path"), 1u);
  // What is not a picture's piece is as it was.
  std::string expected = doc.text;
  // The later piece is erased first. Replacing the first link lengthens the text by 8 characters,
  // which would make the second link's recorded offset wrong.
  expected.erase(doc.links[1].pieceOffset, doc.links[1].pieceLength);
  expected.replace(doc.links[0].offset, doc.links[0].length, "a_2%20%26%20b.png");
  EXPECT_EQ(mended.text, expected);
}

// One tag yields two documents, each with its own bounds, colours, widths and edges. The two ends
// have three edges each, but the first is straight at the start and curved at the end, and each
// file must keep its own form.
TEST(SvgTextTest, MorphShapeStartAndEndFiles) {
  const MorphFillStyle fill{SolidFill(255, 0, 0), SolidFill(0, 0, 255, 51)};
  const MorphLineStyle line{PlainLine(20, 1, 1, 1), PlainLine(60, 2, 2, 2)};
  const Bytes body = MorphShapeTagBody(
      kTagDefineMorphShape, 4, {0, 200, 0, 200}, {-100, 100, 0, 400}, {fill}, {line},
      [](ShapeRecordWriter& w) {
        w.MoveChange(0, 0, 1, 0, 1).LineTo(100, 0).CurveTo(150, 50, 100, 100).LineTo(0, 0).End();
      },
      [](ShapeRecordWriter& w) {
        // The end's records only move and draw, naming no styles. Its path still has to be painted
        // with style 1, chosen in the start's records, using the end colour: blue with an alpha of
        // 51, which is 0.2 of 255.
        w.MoveTo(-100, 0).CurveTo(0, -40, 100, 0).LineTo(100, 400).LineTo(-100, 0).End();
      });
  MorphShape morph;
  ASSERT_TRUE(ReadMorphShapeTag(kTagDefineMorphShape, body.data(), body.size(), morph).ok());
  const MorphSvgs svgs = WriteMorphShapeSvgs(morph, nullptr);
  EXPECT_NE(svgs.start.text.find("viewBox=\"0 0 10 10\""), std::string::npos);
  EXPECT_NE(
      svgs.start.text.find("<path fill=\"#ff0000\" fill-rule=\"evenodd\" d=\"M0 0L5 0Q7.5 2.5 5 5L0 0Z\"/>"),
      std::string::npos)
      << svgs.start.text;
  EXPECT_NE(svgs.start.text.find("stroke=\"#010101\" stroke-width=\"1\""), std::string::npos);
  EXPECT_NE(svgs.end.text.find("viewBox=\"-5 0 10 20\""), std::string::npos);
  EXPECT_NE(svgs.end.text.find("<path fill=\"#0000ff\" fill-opacity=\"0.2\" fill-rule=\"evenodd\" "
                               "d=\"M-5 0Q0 -2 5 0L5 20L-5 0Z\"/>"),
            std::string::npos)
      << svgs.end.text;
  // The end width of 60 twips gives 3 pixels where the start's 20 gave 1, so neither file may
  // borrow the other's line style.
  EXPECT_NE(svgs.end.text.find("stroke=\"#020202\" stroke-width=\"3\""), std::string::npos);
}

}  // namespace
