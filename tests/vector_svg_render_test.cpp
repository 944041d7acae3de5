// What the SVG of a shape draws, as librsvg renders it, against what the
// shape holds by construction: regions of a jittered grid with curves in
// layers, the nonzero rule, gradients by their formula, picture fills by
// their matrix, strokes, and both ends of a morph shape. One render each.
#include <gtest/gtest.h>

#include "tests/support/SvgSamples.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

void ExpectDrawn(const SvgSample& sample, const TempDir& dir, int atLeast) {
  SCOPED_TRACE(sample.name);
  const Raster raster = RenderWithRsvg(WriteSample(sample, dir.Path()));
  ASSERT_EQ(raster.width, sample.width);
  ASSERT_EQ(raster.height, sample.height);
  const Judgement j = Judge(sample, raster, Renderer::kRsvg);
  EXPECT_GE(j.judged, atLeast) << "too few pixels judged";
  EXPECT_EQ(j.wrong, 0) << j.first;
}

TEST(SvgRenderTest, GridRegionsInLayers) {
  TempDir dir;
  ExpectDrawn(GridSample(1), dir, 20000);
}

TEST(SvgRenderTest, NonzeroUnderTheWindingFlagElseEvenOdd) {
  TempDir dir;
  ExpectDrawn(StarSample(true), dir, 20000);
  ExpectDrawn(StarSample(false), dir, 20000);
}

TEST(SvgRenderTest, GradientsByTheirFormula) {
  TempDir dir;
  ExpectDrawn(GradientSample(), dir, 15000);
}

TEST(SvgRenderTest, PictureFillsThroughTheirMatrix) {
  TempDir dir;
  const SvgSample sample = BitmapSample(dir.Path());
  EXPECT_EQ(sample.svg.fillsLeftOut, 1u) << "the fill of a picture that the run does not write";
  ExpectDrawn(sample, dir, 300);
}

TEST(SvgRenderTest, Strokes) {
  TempDir dir;
  ExpectDrawn(LineSample(), dir, 12);
  ExpectDrawn(LineStyle2Sample(), dir, 9);
}

TEST(SvgRenderTest, MorphShapeStartAndEnd) {
  TempDir dir;
  ExpectDrawn(MorphSample(false), dir, 20000);
  ExpectDrawn(MorphSample(true), dir, 20000);
}

}  // namespace
