// --shapes at the program's level: which tags give which lines and files,
// the JSON items, what librsvg draws from the files the run wrote, and runs
// on several threads against one.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ShapeMovies.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/SvgRender.hpp"
#include "tests/support/SvgSamples.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const ShapeRect kWide = {0, 2000, 0, 1000};  // 100 x 50 pixels
const ShapeRect kSmall = {200, 600, 200, 400};

// One shape tag of each kind, and a sprite with a shape of its own and a
// stream sound, so that -A walks it.
Bytes EveryShapeKind() {
  const FillStyle red = SolidFill(200, 0, 0);
  const MorphFillStyle fading = {SolidFill(200, 0, 0), SolidFill(0, 0, 200, 100)};
  const Bytes inner = RectangleShape(kTagDefineShape, 9, kWide, red);
  const Bytes sprite =
      Concat({Word(8), Word(1), LongTagHeader(kDefineShape, static_cast<std::uint32_t>(inner.size())), inner,
              TagHeader(kSoundStreamHead, 4), Bytes{0x00, 0x02, 0x01, 0x00}, Word(kEnd)});
  return SwfBuilder()
      .LongTag(kDefineShape, RectangleShape(kTagDefineShape, 1, kWide, red))
      .LongTag(kDefineShape2, RectangleShape(kTagDefineShape2, 2, kWide, red))
      .LongTag(kDefineShape3, RectangleShape(kTagDefineShape3, 3, kSmall, red))
      .LongTag(kDefineShape4, RectangleShape(kTagDefineShape4, 4, kWide, red))
      .LongTag(kDefineMorphShape, RectangleMorph(kTagDefineMorphShape, 5, kWide, kSmall, fading))
      .LongTag(kDefineMorphShape2, RectangleMorph(kTagDefineMorphShape2, 6, kSmall, kWide, fading))
      .LongTag(kDefineSprite, sprite)
      .End()
      .Build();
}

const char kEveryShapeLines[] =
    "DefineShape -> movie1.svg\n"
    "DefineShape2 -> movie2.svg\n"
    "DefineShape3 -> movie3.svg\n"
    "DefineShape4 -> movie4.svg\n"
    "DefineMorphShape -> movie5.svg\n"
    "DefineMorphShape -> movie5_end.svg\n"
    "DefineMorphShape2 -> movie6.svg\n"
    "DefineMorphShape2 -> movie6_end.svg\n";

// The root element's size as written.
std::string SizeOf(const Bytes& svg) {
  const std::string text = AsText(svg);
  return Attributes(text, "width").at(0) + " x " + Attributes(text, "height").at(0);
}

TEST(ShapeMovies, EachShapeTagGivesItsLinesAndFilesWithShapesOrAll) {
  const Bytes movie = EveryShapeKind();
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool shapes;
    const char* errors;  // what was passed over: a morph shape counts once
  } cases[] = {
      {"without the option", {}, false, "zorbx: movie.swf: 1 sound, 6 shapes not written (-A writes them)\n"},
      {"with -a alone", {"-a"}, false, "zorbx: movie.swf: 1 sound, 6 shapes not written (-A writes them)\n"},
      {"with --shapes", {"--shapes"}, true, "zorbx: movie.swf: 1 sound not written (-A writes them)\n"},
      {"with -A", {"-A"}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run = RunOnMovie(movie, c.options);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, c.errors);
    std::vector<std::string> svgs;
    for (const auto& [name, bytes] : run.files) {
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) {
        svgs.push_back(name);
      }
    }
    if (!c.shapes) {
      EXPECT_EQ(run.lines, "");
      EXPECT_TRUE(svgs.empty());
      continue;
    }
    // -A writes the sprite's stream too, after the shapes.
    EXPECT_EQ(run.lines.substr(0, sizeof kEveryShapeLines - 1), kEveryShapeLines);
    EXPECT_EQ(svgs,
              (std::vector<std::string>{"movie1.svg", "movie2.svg", "movie3.svg", "movie4.svg", "movie5.svg",
                                        "movie5_end.svg", "movie6.svg", "movie6_end.svg"}));
    // Each file is its own tag's: the bounds give its size, the start's or the end's.
    EXPECT_EQ(SizeOf(run.files.at("movie1.svg")), "100 x 50");
    EXPECT_EQ(SizeOf(run.files.at("movie3.svg")), "20 x 10");
    EXPECT_EQ(SizeOf(run.files.at("movie5.svg")), "100 x 50");
    EXPECT_EQ(SizeOf(run.files.at("movie5_end.svg")), "20 x 10");
    EXPECT_EQ(SizeOf(run.files.at("movie6.svg")), "20 x 10");
    EXPECT_EQ(SizeOf(run.files.at("movie6_end.svg")), "100 x 50");
    // The end's colour is the end half's, with its alpha.
    const std::string end = AsText(run.files.at("movie5_end.svg"));
    EXPECT_EQ(Attributes(end, "fill"), std::vector<std::string>{"#0000c8"});
    EXPECT_EQ(Attributes(AsText(run.files.at("movie5.svg")), "fill"), std::vector<std::string>{"#c80000"});
  }
}

TEST(ShapeMovies, JsonGivesEachFileAnItemWithItsTagsCodeAndId) {
  const Bytes movie =
      SwfBuilder()
          .LongTag(kDefineShape3, RectangleShape(kTagDefineShape3, 3, kSmall, SolidFill(1, 2, 3)))
          .LongTag(kDefineMorphShape2, RectangleMorph(kTagDefineMorphShape2, 6, kSmall, kWide,
                                                      {SolidFill(1, 2, 3), SolidFill(4, 5, 6)}))
          .LongTag(kDefineShape4, Bytes{4, 0, 0})
          .End()
          .Build();
  for (const bool list : {false, true}) {
    SCOPED_TRACE(list ? "-l" : "a real run");
    std::vector<std::string> options = {"--shapes", "--json"};
    if (list) {
      options.push_back("-l");
    }
    const MovieRun run = RunOnMovie(movie, options);
    ASSERT_EQ(run.exitStatus, 0);
    const nlohmann::json report = nlohmann::json::parse(run.output);
    const nlohmann::json& items = report.at("items");
    ASSERT_EQ(items.size(), 4u) << run.output;
    struct Want {
      const char* tag;
      int code;
      int id;
      const char* file;
    } wants[] = {{"DefineShape3", 32, 3, "movie3.svg"},
                 {"DefineMorphShape2", 84, 6, "movie6.svg"},
                 {"DefineMorphShape2", 84, 6, "movie6_end.svg"},
                 {"DefineShape4", 83, 4, "movie4.svg"}};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(items[i].at("tag"), wants[i].tag);
      EXPECT_EQ(items[i].at("code"), wants[i].code);
      EXPECT_EQ(items[i].at("id"), wants[i].id);
      EXPECT_EQ(items[i].at("file"), wants[i].file);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(items[i].at("status"), list ? "listed" : "written");
      if (!list) {
        EXPECT_EQ(items[i].at("bytes"), run.files.at(wants[i].file).size());
      }
    }
    EXPECT_EQ(items[3].at("status"), "damaged");
    EXPECT_EQ(items[3].at("problem"), "Damaged shape: its records end early.");
  }
}

// What librsvg draws from the run's file is the grid's faces, judged by
// the grid's own geometry away from its edges: the run wrote the whole
// drawing under the shape's name.
TEST(ShapeMovies, TheRunsFileDrawsTheShapesFaces) {
  const SvgSample sample = GridSample(3);
  const Bytes movie = SwfBuilder().LongTag(kDefineShape3, sample.tagBody).End().Build();
  TempDir dir;
  WriteFile(dir / "movie.swf", movie);
  const RunResult run = RunZorbxProgram(dir.Path(), {"--shapes", "-a", "movie"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  ASSERT_EQ(WalkLines(run.output), "DefineShape3 -> movie1.svg\n");
  const Raster raster = RenderWithRsvg(dir / "movie1.svg");
  const Judgement judged = Judge(sample, raster, Renderer::kRsvg);
  EXPECT_GT(judged.judged, 20000);
  EXPECT_EQ(judged.wrong, 0) << judged.first;
}

// Movies of shapes and pictures of every kind that a fill may show, some
// on the writers (DefineBits, DefineBitsJPEG2), read on eight threads and
// on one, with writers and without: the same report, errors and files.
TEST(ShapeMovies, EightJobsAndWritersGiveWhatOneGivesByteForByte) {
  TempDir dir;
  const SamplePicture picture = BitmapSamplePicture();
  const Bytes png = RgbPng(picture.width, picture.height, picture.rgb);
  std::vector<std::string> names;
  for (int m = 0; m < 12; ++m) {
    SwfBuilder movie;
    const auto id = static_cast<std::uint16_t>(m + 1);
    movie.LongTag(
        m % 2 == 0 ? kDefineBitsJpeg2 : kDefineBitsLossless,
        m % 2 == 0 ? ImageBody(id, png) : LosslessBody({id, picture.width, picture.height, picture.rgb}));
    for (int s = 0; s < 20; ++s) {
      const auto shape = static_cast<std::uint16_t>(100 + s);
      movie.LongTag(kDefineShape3, RectangleShape(kTagDefineShape3, shape,
                                                  {20 * s, 20 * s + 400, 0, 300 + 20 * m}, BitmapFill(id)));
    }
    movie.LongTag(kDefineShape3, GridSample(static_cast<unsigned>(m)).tagBody);
    names.push_back("m" + std::to_string(m));
    WriteFile(dir / (names.back() + ".swf"), movie.End().Build());
  }
  struct Case {
    const char* name;
    std::vector<std::string> options;
  } cases[] = {
      {"one job, no writer", {"-j", "1", "--writers=0"}},
      {"eight jobs", {"-j", "8"}},
      {"one job, four writers", {"-j", "1", "--writers=4"}},
      {"eight jobs, -n", {"-j", "8", "-n"}},
  };
  std::map<std::string, RunResult> runs;
  std::map<std::string, Tree> trees;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir out;
    std::vector<std::string> arguments = {"--shapes", "-o", out.Path()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    for (const std::string& name : names) {
      arguments.push_back(dir / name);
    }
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // The report names the output folder, which is the run's own.
    std::string output = run.output;
    for (std::size_t at = output.find(out.Path()); at != std::string::npos; at = output.find(out.Path())) {
      output.replace(at, out.Path().size(), "OUT");
    }
    runs[c.name] = run;
    runs[c.name].output = output;
    trees[c.name] = ReadTree(out.Path());
  }
  const RunResult& one = runs["one job, no writer"];
  // Every lossless picture goes for want of -a, each movie once: 20 shapes.
  EXPECT_NE(one.errors.find("m1.swf: 20 shapes lost a picture fill (-a writes their pictures)"),
            std::string::npos)
      << one.errors;
  EXPECT_EQ(trees["one job, no writer"].size(), 12u * 22u - 6u);  // the JPEG2 pictures' files and the SVGs
  // Links are relative to the SVG's folder, which is the picture's.
  EXPECT_EQ(FileLinks(trees["one job, no writer"].at("m0100.svg").substr(5)),
            std::vector<std::string>{"m01.jpg"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runs[c.name].output, one.output);
    EXPECT_EQ(runs[c.name].errors, one.errors);
    EXPECT_EQ(TreeDifference(trees["one job, no writer"], trees[c.name]), "");
  }
}

}  // namespace
