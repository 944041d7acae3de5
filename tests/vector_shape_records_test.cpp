// The reader of shape records: tags built field by field, read back into
// the plain model; every cut of each kind of tag; every kind of bad data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/BitWriter.hpp"
#include "tests/support/ShapeTags.hpp"
#include "vector/ShapeRecords.hpp"

namespace {

using namespace swftest;

// Checks the shape reader by building tag bodies in memory, reading them and comparing the
// resulting model with known values. Two bodies are written bit by bit, so the layout is tested
// apart from the writers of the test support; the other tests use those writers, with points given
// as absolute positions. ExpectEdges and ExpectSameFill compare edges and fills for several tests.
// The last two tests turn to input that must be refused: well-formed records with bad contents,
// then good tags cut short.
struct EdgeValues {
  // Absolute positions in the order of travel: start, control point, end. The tables below put 0,
  // 0 for the control point of a straight edge.
  std::int32_t x0, y0, cx, cy, x1, y1;
  // Style indices count from 1, and 0 means no style on that side or no line.
  int fill0, fill1, line;
  bool curved;
};

// The sizes are asserted first because the loop indexes both lists. A failed assertion leaves this
// helper, not the test that called it.
void ExpectEdges(const std::vector<ShapeEdge>& got, const std::vector<EdgeValues>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("edge " + std::to_string(i));
    const ShapeEdge& g = got[i];
    const EdgeValues& w = want[i];
    EXPECT_EQ(g.x0, w.x0);
    EXPECT_EQ(g.y0, w.y0);
    EXPECT_EQ(g.x1, w.x1);
    EXPECT_EQ(g.y1, w.y1);
    EXPECT_EQ(g.curved, w.curved);
    // A control point has a meaning for curves alone, so what the reader leaves there for a
    // straight edge is not checked.
    if (w.curved) {
      EXPECT_EQ(g.cx, w.cx);
      EXPECT_EQ(g.cy, w.cy);
    }
    EXPECT_EQ(g.fill0, w.fill0);
    EXPECT_EQ(g.fill1, w.fill1);
    EXPECT_EQ(g.line, w.line);
  }
}

// A DefineShape written bit by bit as the format lays it out, with no help
// from the shape writers of the test support.
Bytes HandMadeDefineShape() {
  // The order of the calls is the layout itself, and the edges are stored as steps from the
  // current point. A width too small for its value would change what is read: 6 signed bits hold
  // -32 to 31, enough for the 10 and 20 of the move.
  BitWriter out;
  out.Word(7);  // character id
  // RECT of 9-bit fields: xmin 0, xmax 200, ymin -100, ymax 100.
  out.Bits(9, 5).Signed(0, 9).Signed(200, 9).Signed(-100, 9).Signed(100, 9).Align();
  out.Byte(1);                                // one fill style
  // DefineShape stores colours without alpha, so three bytes follow the fill type here and after
  // the line width.
  out.Byte(0x00).Byte(255).Byte(0).Byte(10);  // solid, RGB
  out.Byte(1);                                // one line style
  out.Word(40).Byte(0).Byte(0).Byte(255);     // width, RGB
  // One bit for each index is enough, as both arrays have one entry and an index is 0 or 1.
  out.Bits(1, 4).Bits(1, 4);                  // NumFillBits, NumLineBits
  // Style change: line, fill1, moveTo (10, 20) in 6 bits.
  out.Bits(0, 1).Bits(0, 1).Bits(1, 1).Bits(1, 1).Bits(0, 1).Bits(1, 1);
  // After the flags comes the move, then the indices that the flags announce. Fill0 is not
  // announced, so no bit for it is written and it stays 0.
  out.Bits(6, 5).Signed(10, 6).Signed(20, 6);
  out.Bits(1, 1).Bits(1, 1);  // fill1 = 1, line = 1
  // General line by (+100, -30) in 9 bits (7 + 2).
  out.Bits(1, 1).Bits(1, 1).Bits(7, 4).Bits(1, 1).Signed(100, 9).Signed(-30, 9);
  // Vertical line by +50 in 7 bits.
  out.Bits(1, 1).Bits(1, 1).Bits(5, 4).Bits(0, 1).Bits(1, 1).Signed(50, 7);
  // Horizontal line by -110 in 8 bits.
  out.Bits(1, 1).Bits(1, 1).Bits(6, 4).Bits(0, 1).Bits(0, 1).Signed(-110, 8);
  // Curve: control (+5, -20), anchor (-5, -20) in 6 bits.
  out.Bits(1, 1).Bits(0, 1).Bits(4, 4).Signed(5, 6).Signed(-20, 6).Signed(-5, 6).Signed(-20, 6);
  // Style change: fill0 = 1, fill1 = 0, no move.
  out.Bits(0, 1).Bits(0, 1).Bits(0, 1).Bits(1, 1).Bits(1, 1).Bits(0, 1).Bits(1, 1).Bits(0, 1);
  // Straight line by (0, 2) in the smallest width, 2 bits, as a general line.
  out.Bits(1, 1).Bits(1, 1).Bits(0, 4).Bits(1, 1).Signed(0, 2).Signed(1, 2);
  // A style change record with all its flags clear is the end mark: one type bit and five flags.
  out.Bits(0, 6).Align();  // end
  return out.Data();
}

// The expected numbers are worked out by hand from the bits above, so an error shared by the
// reader and the test support's writers would still show here.
TEST(ShapeRecordsTest, HandMadeDefineShape) {
  const Bytes body = HandMadeDefineShape();
  VectorShape shape;
  const ShapeStatus status = ReadShapeTag(kTagDefineShape, body.data(), body.size(), shape);
  ASSERT_EQ(status.problem, ShapeProblem::kNone);
  EXPECT_EQ(shape.id, 7);
  EXPECT_EQ(shape.bounds.xMin, 0);
  EXPECT_EQ(shape.bounds.xMax, 200);
  EXPECT_EQ(shape.bounds.yMin, -100);
  EXPECT_EQ(shape.bounds.yMax, 100);
  ASSERT_EQ(shape.layers.size(), 1u);
  const ShapeLayer& layer = shape.layers[0];
  ASSERT_EQ(layer.fills.size(), 1u);
  EXPECT_EQ(layer.fills[0].type, kFillSolid);
  EXPECT_EQ(layer.fills[0].color.r, 255);
  EXPECT_EQ(layer.fills[0].color.g, 0);
  EXPECT_EQ(layer.fills[0].color.b, 10);
  // The tag holds no alpha, and the reader must fill in opaque.
  EXPECT_EQ(layer.fills[0].color.a, 255);
  ASSERT_EQ(layer.lines.size(), 1u);
  EXPECT_EQ(layer.lines[0].width, 40);
  EXPECT_EQ(layer.lines[0].color.b, 255);
  EXPECT_FALSE(layer.lines[0].extended);
  // From (10, 20) the steps (100, -30), (0, 50) and (-110, 0) lead to (110, -10), (110, 40) and
  // (0, 40). The curve's control point is counted from the pen, (0, 40) + (5, -20) = (5, 20), and
  // its end from the control point, (5, 20) + (-5, -20) = (0, 0). The last step (0, 1) comes after
  // the sides change, so its fill moves from fill1 to fill0 while the line stays.
  ExpectEdges(layer.edges, {
                               {10, 20, 0, 0, 110, -10, 0, 1, 1, false},
                               {110, -10, 0, 0, 110, 40, 0, 1, 1, false},
                               {110, 40, 0, 0, 0, 40, 0, 1, 1, false},
                               {0, 40, 5, 20, 0, 0, 0, 1, 1, true},
                               {0, 0, 0, 0, 0, 1, 1, 0, 1, false},
                           });
}

// Covers what the first hand-made tag leaves out: a matrix with all its parts, and the second
// bounds, flag byte and LINESTYLE2 of DefineShape4.
TEST(ShapeRecordsTest, HandMadeMatrixAndLineStyle2) {
  BitWriter out;
  out.Word(1);
  // Five bits of width and four fields of one bit make 9 bits, which Align pads to two bytes; a
  // rectangle ends on a byte boundary.
  out.Bits(1, 5).Signed(0, 1).Signed(0, 1).Signed(0, 1).Signed(0, 1).Align();  // empty bounds
  out.Bits(1, 5).Signed(0, 1).Signed(0, 1).Signed(0, 1).Signed(0, 1).Align();  // edge bounds
  // Bit 0x04 asks for nonzero winding and 0x01 says that there are scaling strokes; 0x02, for
  // non-scaling strokes, is clear. The three checks after the read follow from this.
  out.Byte(0x05);                                                              // winding, scaling strokes
  out.Byte(1).Byte(0x40).Word(33);                                             // a repeating bitmap fill
  // MATRIX: scale (1.5, -2) in 19 bits, rotate (0.25, -0.5) in 18 bits, translate (-7, 300) in 10 bits.
  out.Bits(1, 1).Bits(19, 5).Signed(98304, 19).Signed(-131072, 19);
  // Scale and rotation are 16.16 fixed point: 16384 / 65536 = 0.25 and -32768 / 65536 = -0.5. The
  // model keeps the raw integers, so the checks compare those.
  out.Bits(1, 1).Bits(18, 5).Signed(16384, 18).Signed(-32768, 18);
  // Unlike scale and rotation, the translation has no flag bit before it: its width is always
  // present. Ten signed bits hold -512 to 511, enough for 300.
  out.Bits(10, 5).Signed(-7, 10).Signed(300, 10).Align();
  out.Byte(1).Word(60);  // one LINESTYLE2 of 3 pixels
  // square start cap, miter join, no fill, no-close, round end cap
  out.Bits(2, 2).Bits(2, 2).Bits(0, 1).Bits(1, 1).Bits(0, 1).Bits(1, 1).Bits(0, 5).Bits(1, 1).Bits(1, 2);
  // An 8.8 fixed point number, 0x0280 = 640 and 640 / 256 = 2.5. The field is there because the
  // join is a miter; with another join the colour would follow at once.
  out.Word(0x0280);                              // miter limit 2.5
  // The colour stands here because the line has no fill; with the fill flag set a fill style would
  // take its place.
  out.Byte(1).Byte(2).Byte(3).Byte(4);           // RGBA
  // Both index widths are 0 as no record names a style. With the six end bits that makes 14,
  // padded to two bytes.
  out.Bits(0, 4).Bits(0, 4).Bits(0, 6).Align();  // no records
  const Bytes body = out.Data();
  VectorShape shape;
  ASSERT_TRUE(ReadShapeTag(kTagDefineShape4, body.data(), body.size(), shape).ok());
  EXPECT_TRUE(shape.nonzeroWinding);
  EXPECT_FALSE(shape.nonScalingStrokes);
  EXPECT_TRUE(shape.scalingStrokes);
  // at(0) throws when the array is empty, so a lost style fails the test instead of reading past
  // the end.
  const FillStyle& fill = shape.layers[0].fills.at(0);
  EXPECT_EQ(fill.type, kFillRepeatingBitmap);
  EXPECT_EQ(fill.bitmapId, 33);
  EXPECT_EQ(fill.matrix.scaleX, 98304);
  EXPECT_EQ(fill.matrix.scaleY, -131072);
  EXPECT_EQ(fill.matrix.rotateSkew0, 16384);
  EXPECT_EQ(fill.matrix.rotateSkew1, -32768);
  EXPECT_EQ(fill.matrix.translateX, -7);
  EXPECT_EQ(fill.matrix.translateY, 300);
  const LineStyle& line = shape.layers[0].lines.at(0);
  EXPECT_TRUE(line.extended);
  EXPECT_EQ(line.width, 60);
  EXPECT_EQ(line.startCap, kCapSquare);
  EXPECT_EQ(line.join, kJoinMiter);
  EXPECT_FALSE(line.hasFill);
  EXPECT_TRUE(line.noHScale);
  EXPECT_FALSE(line.noVScale);
  EXPECT_TRUE(line.pixelHinting);
  EXPECT_TRUE(line.noClose);
  // The two caps have fields of their own: the value 2 at the start reads as square, the value 1
  // at the end as no cap.
  EXPECT_EQ(line.endCap, kCapNone);
  EXPECT_EQ(line.miterLimit, 0x0280);
  EXPECT_EQ(line.color.r, 1);
  EXPECT_EQ(line.color.a, 4);
  // The layer exists for its styles even though no edge was read into it.
  EXPECT_TRUE(shape.layers[0].edges.empty());
}

// A gradient whose fields differ enough for a mix-up to show: the scales have opposite signs, and
// the two translations are unequal. rotateSkew1 keeps its default.
FillStyle Gradient(std::uint8_t type, std::uint8_t spread, std::uint8_t interpolation, std::int16_t focal) {
  FillStyle f;
  f.type = type;
  f.matrix.scaleX = 3277;  // about 0.05
  f.matrix.scaleY = -3277;
  f.matrix.rotateSkew0 = 100;
  f.matrix.translateX = 2000;
  f.matrix.translateY = -40;
  f.spread = spread;
  f.interpolation = interpolation;
  f.focalPoint = focal;
  // The alphas 200, 255 and 0 differ, so a reader that drops or shifts them is caught wherever the
  // tag stores alpha.
  f.stops = {{0, {255, 0, 0, 200}}, {128, {0, 255, 0, 255}}, {255, {0, 0, 255, 0}}};
  return f;
}

// Compares the fields that the kind of fill in `want` has. `alpha` tells whether the tag stored
// alpha; when it did not, 255 is expected whatever `want` holds, so one list of fills serves tags
// with and without it.
void ExpectSameFill(const FillStyle& got, const FillStyle& want, bool alpha) {
  EXPECT_EQ(got.type, want.type);
  if (want.type == kFillSolid) {
    EXPECT_EQ(got.color.r, want.color.r);
    EXPECT_EQ(got.color.g, want.color.g);
    EXPECT_EQ(got.color.b, want.color.b);
    EXPECT_EQ(got.color.a, alpha ? want.color.a : 255);
    // A solid fill has no matrix in the tag, so there is nothing more to compare.
    return;
  }
  EXPECT_EQ(got.matrix.scaleX, want.matrix.scaleX);
  EXPECT_EQ(got.matrix.scaleY, want.matrix.scaleY);
  EXPECT_EQ(got.matrix.rotateSkew0, want.matrix.rotateSkew0);
  EXPECT_EQ(got.matrix.rotateSkew1, want.matrix.rotateSkew1);
  EXPECT_EQ(got.matrix.translateX, want.matrix.translateX);
  EXPECT_EQ(got.matrix.translateY, want.matrix.translateY);
  if (IsBitmapFill(want.type)) {
    EXPECT_EQ(got.bitmapId, want.bitmapId);
    return;
  }
  EXPECT_EQ(got.spread, want.spread);
  EXPECT_EQ(got.interpolation, want.interpolation);
  // The focal point is stored for focal gradients alone, so the other gradients must read back
  // with 0.
  EXPECT_EQ(got.focalPoint, want.type == kFillFocalGradient ? want.focalPoint : 0);
  ASSERT_EQ(got.stops.size(), want.stops.size());
  for (std::size_t i = 0; i < want.stops.size(); ++i) {
    EXPECT_EQ(got.stops[i].ratio, want.stops[i].ratio);
    EXPECT_EQ(got.stops[i].color.g, want.stops[i].color.g);
    EXPECT_EQ(got.stops[i].color.a, alpha ? want.stops[i].color.a : 255);
  }
}

// The same five fills go through four tags, which shows that the layout of colours depends on the
// tag while the kinds of fill do not: DefineShape must read the focal gradient as well.
TEST(ShapeRecordsTest, StyleArraysOfEachTag) {
  FillStyle bitmap;
  bitmap.type = kFillClippedBitmapHard;
  // The largest id that 16 bits hold, which a signed or narrower field would spoil.
  bitmap.bitmapId = 65535;
  // 20.0 in 16.16 fixed point, the usual scale of a bitmap fill: one pixel is 20 twips.
  bitmap.matrix.scaleX = 20 << 16;
  bitmap.matrix.scaleY = 20 << 16;
  LineStyle filledLine;
  // Both flags are needed: the first makes this a LINESTYLE2, the second puts a fill style where
  // the colour would be.
  filledLine.extended = true;
  filledLine.hasFill = true;
  filledLine.width = 100;
  filledLine.join = kJoinBevel;
  filledLine.fill = Gradient(kFillRadialGradient, 1, 0, 0);
  const std::vector<FillStyle> fills = {SolidFill(1, 2, 3, 4), Gradient(kFillLinearGradient, 0, 1, 0),
                                        Gradient(kFillRadialGradient, 2, 0, 0),
                                        Gradient(kFillFocalGradient, 1, 1, -192), bitmap};
  struct Case {
    const char* label;
    std::uint16_t code;
    std::vector<LineStyle> lines;
    bool alpha;
  } cases[] = {
      {"DefineShape: RGB", kTagDefineShape, {PlainLine(20, 9, 8, 7, 6)}, false},
      {"DefineShape2: RGB", kTagDefineShape2, {PlainLine(20, 9, 8, 7, 6)}, false},
      {"DefineShape3: RGBA", kTagDefineShape3, {PlainLine(20, 9, 8, 7, 6)}, true},
      {"DefineShape4: LINESTYLE2 with a fill", kTagDefineShape4, {filledLine}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes body = ShapeTagBody(c.code, 3, {0, 100, 0, 100}, fills, c.lines, [](ShapeRecordWriter& w) {
      // Fill1 names the fifth and last fill, so an array read one entry short would make this
      // index undefined.
      w.MoveChange(0, 0, 1, 5, 1).LineTo(100, 100).End();
    });
    VectorShape shape;
    const ShapeStatus status = ReadShapeTag(c.code, body.data(), body.size(), shape);
    ASSERT_EQ(status.problem, ShapeProblem::kNone);
    ASSERT_EQ(shape.layers.size(), 1u);
    ASSERT_EQ(shape.layers[0].fills.size(), fills.size());
    for (std::size_t i = 0; i < fills.size(); ++i) {
      SCOPED_TRACE("fill " + std::to_string(i + 1));
      ExpectSameFill(shape.layers[0].fills[i], fills[i], c.alpha);
    }
    ASSERT_EQ(shape.layers[0].lines.size(), 1u);
    const LineStyle& line = shape.layers[0].lines[0];
    EXPECT_EQ(line.width, c.lines[0].width);
    // DefineShape4 has no plain line styles, so its lines are extended and those of the older tags
    // are not.
    EXPECT_EQ(line.extended, c.code == kTagDefineShape4);
    EXPECT_EQ(line.hasFill, c.lines[0].hasFill);
    if (line.hasFill) {
      EXPECT_EQ(line.join, kJoinBevel);
      ExpectSameFill(line.fill, c.lines[0].fill, true);
    } else {
      // The plain line was built with red 9 and alpha 6; the alpha survives in DefineShape3 alone,
      // and the RGB tags give 255.
      EXPECT_EQ(line.color.r, 9);
      EXPECT_EQ(line.color.a, c.alpha ? 6 : 255);
    }
    ExpectEdges(shape.layers[0].edges, {{0, 0, 0, 0, 100, 100, 1, 5, 1, false}});
  }
}

// A style count is one byte. From DefineShape2 on, 0xFF in it means that a 16-bit count follows,
// while in DefineShape it is simply 255. A reader that mixed up the two forms would take the wrong
// bytes for the first style.
TEST(ShapeRecordsTest, ExtendedCountsFromDefineShape2On) {
  struct Case {
    const char* label;
    std::uint16_t code;
    std::size_t fills;
  } cases[] = {
      {"DefineShape: 255 in a byte", kTagDefineShape, 255},
      {"DefineShape2: 255 as 0xFF and a word", kTagDefineShape2, 255},
      {"DefineShape3: 300", kTagDefineShape3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<FillStyle> fills;
    for (std::size_t i = 0; i < c.fills; ++i) {
      // The red value numbers the fills, wrapping at 256: the last of 300 has 299 - 256 = 43,
      // which the check of the last fill relies on.
      fills.push_back(SolidFill(static_cast<std::uint8_t>(i), 0, 0));
    }
    // As many lines as fills, so that the count of the line array takes the same form and is
    // tested too.
    std::vector<LineStyle> lines(c.fills, PlainLine(1, 0, 0, 0));
    const int last = static_cast<int>(c.fills);
    const Bytes body = ShapeTagBody(c.code, 3, {0, 10, 0, 10}, fills, lines, [last](ShapeRecordWriter& w) {
      // The edge names the last style of both arrays, which also needs wide indices: 300 takes 9
      // bits.
      w.MoveChange(0, 0, last, 0, last).LineTo(10, 0).End();
    });
    VectorShape shape;
    ASSERT_TRUE(ReadShapeTag(c.code, body.data(), body.size(), shape).ok());
    ASSERT_EQ(shape.layers[0].fills.size(), c.fills);
    EXPECT_EQ(shape.layers[0].lines.size(), c.fills);
    EXPECT_EQ(shape.layers[0].fills.back().color.r, static_cast<std::uint8_t>(c.fills - 1));
    ExpectEdges(shape.layers[0].edges, {{0, 0, 0, 0, 10, 0, last, 0, last, false}});
  }
}

// Indices restart with the new arrays, so edges before and after the change cannot share one
// layer: fill 3 is one style in the first and another in the second.
TEST(ShapeRecordsTest, NewStylesStartALayerWithTheirOwnIndices) {
  const std::vector<FillStyle> first = {SolidFill(1, 0, 0), SolidFill(2, 0, 0), SolidFill(3, 0, 0)};
  // Twenty fills need 5 bits for an index where the first three need 2, so a reader that keeps the
  // old width after the change goes wrong.
  const std::vector<FillStyle> second(20, SolidFill(9, 9, 9));
  const Bytes body = ShapeTagBody(kTagDefineShape2, 5, {0, 100, 0, 100}, first, {PlainLine(20, 0, 0, 0)},
                                  [&](ShapeRecordWriter& w) {
                                    w.MoveChange(0, 0, 3, 2, 1).LineTo(50, 0).LineTo(50, 50);
                                    // The new record's indices name the second arrays, in the
                                    // old widths; the style it leaves unset is none.
                                    w.NewStyles(kTagDefineShape2, second, {}, 3, -1, -1);
                                    // The curve starts at (50, 50), since the pen carries over
                                    // into the new layer. In an ordinary Change, -1 keeps the
                                    // style that is set, so fill0 stays 3 while fill1 becomes 20,
                                    // an index that does not fit the old 2 bits.
                                    w.CurveTo(60, 60, 0, 50).MoveTo(5, 5).Change(-1, 20, -1).LineTo(6, 5);
                                    w.End();
                                  });
  VectorShape shape;
  ASSERT_TRUE(ReadShapeTag(kTagDefineShape2, body.data(), body.size(), shape).ok());
  ASSERT_EQ(shape.layers.size(), 2u);
  EXPECT_EQ(shape.layers[0].fills.size(), 3u);
  EXPECT_EQ(shape.layers[1].fills.size(), 20u);
  EXPECT_TRUE(shape.layers[1].lines.empty());
  ExpectEdges(shape.layers[0].edges,
              {{0, 0, 0, 0, 50, 0, 3, 2, 1, false}, {50, 0, 0, 0, 50, 50, 3, 2, 1, false}});
  // Fill1 and the line, 2 and 1 before the change, are 0 on the curve because the new styles
  // record did not set them.
  ExpectEdges(shape.layers[1].edges,
              {{50, 50, 60, 60, 0, 50, 3, 0, 0, true}, {5, 5, 0, 0, 6, 5, 3, 20, 0, false}});
}

TEST(ShapeRecordsTest, MorphShapes) {
  MorphFillStyle solid{SolidFill(255, 0, 0, 255), SolidFill(0, 0, 255, 128)};
  MorphFillStyle focal{Gradient(kFillFocalGradient, 0, 0, 64), Gradient(kFillFocalGradient, 0, 0, -64)};
  // Start and end are made to differ in translation, focal point and one stop's ratio, so that a
  // reader that swaps the two or copies one over the other fails.
  focal.end.matrix.translateX = -500;
  focal.end.stops[1].ratio = 200;
  MorphLineStyle line{PlainLine(20, 0, 0, 0, 255), PlainLine(200, 255, 255, 255, 0)};
  struct Case {
    const char* label;
    std::uint16_t code;
  } cases[] = {{"DefineMorphShape", kTagDefineMorphShape}, {"DefineMorphShape2", kTagDefineMorphShape2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MorphLineStyle l = line;
    // The second version of the tag stores its lines in the extended form, the first in the plain
    // one, so the flag has to follow the code.
    l.start.extended = l.end.extended = c.code == kTagDefineMorphShape2;
    const Bytes body = MorphShapeTagBody(
        c.code, 9, {0, 100, 0, 100}, {-50, 50, -20, 80}, {solid, focal}, {l},
        [](ShapeRecordWriter& w) {
          // The start records carry the styles: three edges, the third behind a style change of
          // its own.
          w.MoveChange(0, 0, 0, 1, 1).LineTo(100, 0).CurveTo(100, 100, 0, 100);
          w.MoveChange(10, 10, 2, 0, 0).LineTo(20, 10).End();
        },
        [](ShapeRecordWriter& w) {
          // The end records have moves and edges but no styles. The first pair joins a straight
          // start edge with a curved end edge and the second the reverse, so the two lists may
          // differ in kind but not in length.
          w.MoveTo(-50, -20).CurveTo(0, -40, 50, -20).LineTo(50, 80);
          w.MoveTo(0, 0).LineTo(0, 30).End();
        });
    MorphShape morph;
    const ShapeStatus status = ReadMorphShapeTag(c.code, body.data(), body.size(), morph);
    ASSERT_EQ(status.problem, ShapeProblem::kNone);
    EXPECT_EQ(morph.id, 9);
    EXPECT_EQ(morph.endBounds.xMin, -50);
    EXPECT_EQ(morph.endBounds.yMax, 80);
    ASSERT_EQ(morph.fills.size(), 2u);
    ExpectSameFill(morph.fills[0].start, solid.start, true);
    ExpectSameFill(morph.fills[0].end, solid.end, true);
    ExpectSameFill(morph.fills[1].start, focal.start, true);
    ExpectSameFill(morph.fills[1].end, focal.end, true);
    ASSERT_EQ(morph.lines.size(), 1u);
    EXPECT_EQ(morph.lines[0].start.width, 20);
    EXPECT_EQ(morph.lines[0].end.width, 200);
    EXPECT_EQ(morph.lines[0].end.color.a, 0);
    EXPECT_EQ(morph.lines[0].start.extended, c.code == kTagDefineMorphShape2);
    ExpectEdges(morph.startEdges, {{0, 0, 0, 0, 100, 0, 0, 1, 1, false},
                                   {100, 0, 100, 100, 0, 100, 0, 1, 1, true},
                                   {10, 10, 0, 0, 20, 10, 2, 0, 0, false}});
    // Each end edge takes its styles from the start edge at the same position: the third has fill0
    // = 2, as set before the third start edge.
    ExpectEdges(morph.endEdges, {{-50, -20, 0, -40, 50, -20, 0, 1, 1, true},
                                 {50, -20, 0, 0, 50, 80, 0, 1, 1, false},
                                 {0, 0, 0, 0, 0, 30, 2, 0, 0, false}});
  }
}

// A glyph has no style arrays in its bytes, yet its records name fill 1. The reader supplies that
// one fill, and the sizes checked below are one fill and no lines.
TEST(ShapeRecordsTest, Glyphs) {
  const Bytes ring = GlyphShape([](ShapeRecordWriter& w) {
    w.MoveChange(0, 0, -1, 1, -1).LineTo(0, -700).LineTo(500, -700).LineTo(0, 0).End();
  });
  VectorShape glyph;
  ASSERT_TRUE(ReadGlyphShape(ring.data(), ring.size(), glyph).ok());
  ASSERT_EQ(glyph.layers.size(), 1u);
  EXPECT_EQ(glyph.layers[0].fills.size(), 1u);
  EXPECT_TRUE(glyph.layers[0].lines.empty());
  ExpectEdges(glyph.layers[0].edges, {{0, 0, 0, 0, 0, -700, 0, 1, 0, false},
                                      {0, -700, 0, 0, 500, -700, 0, 1, 0, false},
                                      {500, -700, 0, 0, 0, 0, 0, 1, 0, false}});

  const Bytes empty = {0x10};  // the bit counts and nothing more
  // 0x10 is one fill bit and no line bits. Such a glyph is accepted without an end record, as an
  // empty one. The same object is read into again, so the ring's edges must be gone afterwards.
  ASSERT_TRUE(ReadGlyphShape(empty.data(), empty.size(), glyph).ok());
  EXPECT_TRUE(glyph.layers[0].edges.empty());
  // With no byte at all even the bit counts are missing, and that is an error.
  EXPECT_EQ(ReadGlyphShape(empty.data(), 0, glyph).problem, ShapeProblem::kRecordsEndEarly);
}

// The status must name the problem and the number that caused it. Several bad indices stand in a
// style change with no edge after it, so they have to be refused when they are read and not when
// an edge uses them.
TEST(ShapeRecordsTest, BadData) {
  const std::vector<FillStyle> two = {SolidFill(1, 1, 1), SolidFill(2, 2, 2)};
  FillStyle unknown;
  unknown.type = 0x11;
  struct Case {
    const char* label;
    Bytes body;
    std::uint16_t code;  // 0: a glyph
    ShapeProblem problem;
    // The offending index or fill type; 0 for problems that have no such number.
    std::uint32_t number;
    // True when the index was that of a line style. A bad fill type inside a line's fill leaves it
    // false.
    bool line;
  } cases[] = {
      {"a fill style index past its array",
       ShapeTagBody(kTagDefineShape, 1, {0, 10, 0, 10}, two, {},
                    [](ShapeRecordWriter& w) { w.Change(3, -1, -1).LineTo(10, 0).End(); }),
       kTagDefineShape, ShapeProblem::kStyleNotDefined, 3, false},
      {"fill1 past its array",
       ShapeTagBody(kTagDefineShape3, 1, {0, 10, 0, 10}, two, {},
                    [](ShapeRecordWriter& w) { w.Change(-1, 3, -1).End(); }),
       kTagDefineShape3, ShapeProblem::kStyleNotDefined, 3, false},
      {"a line style index past its array",
       ShapeTagBody(kTagDefineShape2, 1, {0, 10, 0, 10}, two, {PlainLine(1, 0, 0, 0), PlainLine(1, 0, 0, 0)},
                    [](ShapeRecordWriter& w) { w.MoveChange(1, 1, 1, 2, 2).Change(-1, -1, 3).End(); }),
       kTagDefineShape2, ShapeProblem::kStyleNotDefined, 3, true},
      {"an index past the arrays that a new styles record brings",
       ShapeTagBody(kTagDefineShape2, 1, {0, 10, 0, 10}, two, {PlainLine(1, 0, 0, 0)},
                    [&](ShapeRecordWriter& w) {
                      // Index 2 would be good in the old array of two, but the new one has a
                      // single fill, and the old styles no longer count.
                      w.NewStyles(kTagDefineShape2, {SolidFill(0, 0, 0)}, {}, -1, 2, -1).End();
                    }),
       kTagDefineShape2, ShapeProblem::kStyleNotDefined, 2, false},
      {"a line index past the new arrays",
       ShapeTagBody(kTagDefineShape3, 1, {0, 10, 0, 10}, two, {PlainLine(1, 0, 0, 0)},
                    [&](ShapeRecordWriter& w) {
                      w.NewStyles(kTagDefineShape3, two, {PlainLine(1, 0, 0, 0), PlainLine(1, 0, 0, 0)}, 1, 2,
                                  -1)
                          .Change(-1, -1, 3)
                          .End();
                    }),
       kTagDefineShape3, ShapeProblem::kStyleNotDefined, 3, true},
      {"a fill type the format does not define",
       ShapeTagBody(kTagDefineShape3, 1, {0, 10, 0, 10}, {SolidFill(1, 1, 1), unknown}, {},
                    [](ShapeRecordWriter& w) { w.End(); }),
       kTagDefineShape3, ShapeProblem::kUnknownFillType, 0x11, false},
      {"a line's fill of a type the format does not define",
       ShapeTagBody(kTagDefineShape4, 1, {0, 10, 0, 10}, {}, {[&] {
                      // Built in a lambda called on the spot, since the style needs several fields
                      // set inside an initializer. Both flags must be on, or its fill would not be
                      // written.
                      LineStyle l;
                      l.extended = l.hasFill = true;
                      l.fill.type = 0x44;
                      return l;
                    }()},
                    [](ShapeRecordWriter& w) { w.End(); }),
       kTagDefineShape4, ShapeProblem::kUnknownFillType, 0x44, false},
      {"a morph shape with an end edge too many",
       MorphShapeTagBody(
           kTagDefineMorphShape, 1, {0, 10, 0, 10}, {0, 10, 0, 10},
           {{SolidFill(1, 1, 1), SolidFill(1, 1, 1)}}, {},
           [](ShapeRecordWriter& w) { w.Change(1, -1, -1).LineTo(10, 0).End(); },
           [](ShapeRecordWriter& w) { w.LineTo(10, 0).LineTo(10, 10).End(); }),
       kTagDefineMorphShape, ShapeProblem::kEndEdgesMismatch, 0, false},
      {"a morph shape with no end edge",
       MorphShapeTagBody(
           kTagDefineMorphShape2, 1, {0, 10, 0, 10}, {0, 10, 0, 10},
           {{SolidFill(1, 1, 1), SolidFill(1, 1, 1)}}, {},
           [](ShapeRecordWriter& w) { w.Change(1, -1, -1).LineTo(10, 0).End(); },
           [](ShapeRecordWriter& w) { w.End(); }),
       kTagDefineMorphShape2, ShapeProblem::kEndEdgesMismatch, 0, false},
      {"a morph shape's fill index past its array",
       MorphShapeTagBody(
           kTagDefineMorphShape, 1, {0, 10, 0, 10}, {0, 10, 0, 10},
           {{SolidFill(1, 1, 1), SolidFill(1, 1, 1)}, {SolidFill(1, 1, 1), SolidFill(1, 1, 1)}}, {},
           [](ShapeRecordWriter& w) { w.Change(-1, 3, -1).LineTo(10, 0).End(); },
           [](ShapeRecordWriter& w) { w.LineTo(10, 0).End(); }),
       kTagDefineMorphShape, ShapeProblem::kStyleNotDefined, 3, false},
      {"new styles in a morph shape",
       MorphShapeTagBody(
           kTagDefineMorphShape, 1, {0, 10, 0, 10}, {0, 10, 0, 10},
           {{SolidFill(1, 1, 1), SolidFill(1, 1, 1)}}, {},
           [](ShapeRecordWriter& w) { w.NewStyles(kTagDefineShape3, {}, {}).End(); },
           [](ShapeRecordWriter& w) { w.End(); }),
       kTagDefineMorphShape, ShapeProblem::kNewStylesNotAllowed, 0, false},
      {"a glyph naming fill style 2",
       GlyphShape([](ShapeRecordWriter& w) { w.Change(-1, 1, -1).LineTo(1, 1).Change(2, 0, -1).End(); }, 2),
       0, ShapeProblem::kStyleNotDefined, 2, false},
      {"a glyph's line style",
       GlyphShape([](ShapeRecordWriter& w) { w.Change(-1, 1, -1).LineTo(1, 1).Change(-1, -1, 1).End(); }, 1,
                  1),
       0, ShapeProblem::kStyleNotDefined, 1, true},
      {"new styles in a glyph",
       GlyphShape([](ShapeRecordWriter& w) { w.NewStyles(kTagDefineShape3, {}, {}).End(); }), 0,
       ShapeProblem::kNewStylesNotAllowed, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ShapeStatus status;
    // Glyphs have no tag code of their own, so 0 stands for them and selects their reader.
    if (c.code == 0) {
      VectorShape glyph;
      status = ReadGlyphShape(c.body.data(), c.body.size(), glyph);
    } else if (IsMorphShapeTag(c.code)) {
      MorphShape morph;
      status = ReadMorphShapeTag(c.code, c.body.data(), c.body.size(), morph);
    } else {
      VectorShape shape;
      status = ReadShapeTag(c.code, c.body.data(), c.body.size(), shape);
    }
    // All three parts are compared, so a case fails too when the right problem comes with the
    // wrong number or the wrong kind of style.
    EXPECT_EQ(status.problem, c.problem);
    EXPECT_EQ(status.number, c.number);
    EXPECT_EQ(status.line, c.line);
  }
}

// Every tag cut short, at every length, reads as records that end early:
// never as another problem, a crash or a read past its bytes (the
// sanitizer builds see to that).
TEST(ShapeRecordsTest, EveryCutOfEachKind) {
  LineStyle filledLine;
  // Filled, with a miter join, so that the optional miter limit and a whole fill style are among
  // the bytes to be cut.
  filledLine.extended = filledLine.hasFill = true;
  filledLine.join = kJoinMiter;
  filledLine.miterLimit = 0x300;
  filledLine.fill = Gradient(kFillFocalGradient, 1, 1, 100);
  const std::vector<FillStyle> fills = {SolidFill(1, 2, 3), Gradient(kFillRadialGradient, 0, 0, 0)};
  // New styles in mid-shape put a second pair of style arrays and index widths inside the records,
  // so cuts fall there as well.
  auto records = [&](ShapeRecordWriter& w) {
    w.MoveChange(-300, 40, 1, 2, 1).LineTo(500, 40).CurveTo(600, 600, 0, 500).LineTo(-300, 40);
    w.NewStyles(kTagDefineShape3, fills, {PlainLine(40, 0, 0, 0)}, 1, -1, 1).LineTo(20, 30).End();
  };
  // No new styles here, because these records also serve as the start of the morph shape, where
  // they are not allowed.
  auto records4 = [&](ShapeRecordWriter& w) {
    w.MoveChange(0, 0, 1, 0, 1).LineTo(0, 100).CurveTo(50, 150, 100, 100).LineTo(0, 0).End();
  };
  const MorphFillStyle morphFill{Gradient(kFillLinearGradient, 0, 0, 0),
                                 Gradient(kFillLinearGradient, 2, 0, 0)};
  MorphLineStyle morphLine{filledLine, filledLine};
  struct Case {
    const char* label;
    std::uint16_t code;
    Bytes body;
  } cases[] = {
      {"DefineShape3 with new styles", kTagDefineShape3,
       ShapeTagBody(kTagDefineShape3, 2, {-300, 600, 40, 600}, fills, {PlainLine(20, 1, 1, 1)}, records)},
      {"DefineShape4 with a filled line", kTagDefineShape4,
       ShapeTagBody(kTagDefineShape4, 2, {0, 100, 0, 150}, fills, {filledLine}, records4, 4)},
      {"DefineMorphShape2", kTagDefineMorphShape2,
       MorphShapeTagBody(kTagDefineMorphShape2, 3, {0, 100, 0, 150}, {0, 200, 0, 300}, {morphFill},
                         {morphLine}, records4,
                         [](ShapeRecordWriter& w) {
                           // Three edges, as many as in the start records, so that the uncut tag
                           // is good and no mismatch is mixed in with the cuts.
                           w.MoveTo(5, 5).LineTo(5, 200).CurveTo(100, 300, 200, 200).LineTo(5, 5).End();
                         })},
      {"a glyph", 0, GlyphShape([](ShapeRecordWriter& w) {
         w.MoveChange(0, -1000, -1, 1, -1).CurveTo(400, -1000, 400, 0).LineTo(0, -1000).End();
       })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Stops one byte short of the whole body, which is read separately after the loop and must
    // succeed.
    for (std::size_t n = 0; n < c.body.size(); ++n) {
      SCOPED_TRACE("cut at " + std::to_string(n));
      // A copy of its own, so that a read past the cut is a read past the allocation.
      const Bytes cut(c.body.begin(), c.body.begin() + static_cast<std::ptrdiff_t>(n));
      ShapeStatus status;
      VectorShape shape;
      MorphShape morph;
      if (c.code == 0) {
        status = ReadGlyphShape(cut.data(), cut.size(), shape);
        // The one exception: a single byte holds a glyph's bit counts and is accepted as an empty
        // glyph, so the expectation below is skipped.
        if (n == 1) {
          EXPECT_TRUE(status.ok()) << "the bit counts alone are an empty glyph";
          continue;
        }
      } else if (IsMorphShapeTag(c.code)) {
        status = ReadMorphShapeTag(c.code, cut.data(), cut.size(), morph);
      } else {
        status = ReadShapeTag(c.code, cut.data(), cut.size(), shape);
      }
      EXPECT_EQ(status.problem, ShapeProblem::kRecordsEndEarly);
    }
    VectorShape shape;
    MorphShape morph;
    // The uncut body must read well; otherwise the failures above could come from a badly built
    // tag and would say nothing about the cuts.
    const ShapeStatus whole = c.code == 0 ? ReadGlyphShape(c.body.data(), c.body.size(), shape)
                              : IsMorphShapeTag(c.code)
                                  ? ReadMorphShapeTag(c.code, c.body.data(), c.body.size(), morph)
                                  : ReadShapeTag(c.code, c.body.data(), c.body.size(), shape);
    EXPECT_TRUE(whole.ok());
  }
}

}  // namespace
