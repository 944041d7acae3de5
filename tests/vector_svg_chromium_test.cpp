// A sample of shapes' SVGs in headless Chromium, in one page and one run:
// judged against what they hold (as librsvg is in vector_svg_render_test),
// and pixel by pixel against librsvg's rendering where both are judged.
// Linear-RGB gradients are judged in Chromium alone, which honours
// color-interpolation where librsvg 2.54 ignores it; pictures without
// smoothing are judged exactly here, librsvg smoothing them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/SvgSamples.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

TEST(SvgChromiumTest, AgreesWithWhatTheShapesHoldAndWithLibrsvg) {
  TempDir dir;
  TempDir profile;
  const std::vector<SvgSample> samples = {GridSample(2), StarSample(true), GradientSample(),
                                          BitmapSample(dir.Path()), LineStyle2Sample()};
  std::string page = "<!DOCTYPE html><html><body style=\"margin:0;background:#fff\">\n";
  std::vector<int> lefts;
  int width = 0;
  int height = 0;
  for (const SvgSample& s : samples) {
    WriteSample(s, dir.Path());
    lefts.push_back(width);
    page += "<iframe src=\"" + s.name +
            ".svg\" scrolling=\"no\" style=\"position:absolute;border:0;top:0;left:" + std::to_string(width) +
            "px;width:" + std::to_string(s.width) + "px;height:" + std::to_string(s.height) +
            "px\"></iframe>\n";
    width += s.width + 10;
    height = std::max(height, s.height);
  }
  page += "</body></html>\n";
  WriteFile(dir / "page.html", Bytes(page.begin(), page.end()));
  const Raster chromium = RenderWithChromium(dir / "page.html", width, height, profile.Path());
  ASSERT_GE(chromium.width, width);
  ASSERT_GE(chromium.height, height);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const SvgSample& s = samples[i];
    SCOPED_TRACE(s.name);
    const Judgement own = Judge(s, chromium, Renderer::kChromium, lefts[i], 0);
    EXPECT_GT(own.judged, 0);
    EXPECT_EQ(own.wrong, 0) << own.first;

    const Raster rsvg = RenderWithRsvg(dir / (s.name + ".svg"));
    int compared = 0;
    int differ = 0;
    std::string first;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        const Expected a = s.expect(x, y, Renderer::kRsvg);
        const Expected b = s.expect(x, y, Renderer::kChromium);
        if (!a.judged || !b.judged) {
          continue;
        }
        ++compared;
        const std::uint8_t* p = rsvg.At(x, y);
        const std::uint8_t* q = chromium.At(lefts[i] + x, y);
        const int tolerance = a.tolerance + b.tolerance;
        if (std::abs(p[0] - q[0]) > tolerance || std::abs(p[1] - q[1]) > tolerance ||
            std::abs(p[2] - q[2]) > tolerance) {
          if (++differ <= 3) {
            first += "(" + std::to_string(x) + "," + std::to_string(y) + ") ";
          }
        }
      }
    }
    EXPECT_GT(compared, 0);
    EXPECT_EQ(differ, 0) << "the renderers differ at " << first;
  }
}

}  // namespace
