// Bitmap fills at the program's level: each links the file that the same
// run writes for its picture, by its final name and with its size in
// pixels; a fill whose picture has no file is left out, and standard error
// says so once a movie where -a would have written it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/ShapeMovies.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/SvgRender.hpp"
#include "tests/support/SvgSamples.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const ShapeRect kBox = {0, 400, 0, 300};

// A 5 x 3 JPEG picture and its alpha, and a 4 x 3 one as lossless data and
// as PNG and GIF files.
struct Pictures {
  JpegStreams jpeg = EncodeJpeg(TestPicture(5, 3, 1), 80);
  Bytes alpha = Zlib(Bytes(15, 200));
  SamplePicture sample = BitmapSamplePicture();
  Bytes png = RgbPng(sample.width, sample.height, sample.rgb);
  // A GIF's header and screen descriptor alone: 6 x 2 pixels.
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 6, 0, 2, 0, 0, 0, 0};
};

Bytes FillShape(std::uint16_t id, std::uint16_t picture) {
  return RectangleShape(kTagDefineShape3, id, kBox, BitmapFill(picture));
}

const char kLostOne[] = "zorbx: movie.swf: 1 shape lost a picture fill (-a writes its pictures)\n";
const char kPictureNotWritten[] = "zorbx: movie.swf: 1 picture not written (-A writes them)\n";
// The hint, then the picture counted as passed over.
const char kLostOneNotWritten[] =
    "zorbx: movie.swf: 1 shape lost a picture fill (-a writes its pictures)\n"
    "zorbx: movie.swf: 1 picture not written (-A writes them)\n";

TEST(ShapePictures, EachFillLinksWhatTheRunWritesForItsPictureOrIsLeftOut) {
  const Pictures p;
  const Bytes lossless = LosslessBody(p.sample);
  struct Case {
    const char* name;
    std::uint16_t code;  // of the picture's tag, id 7; 0 for none
    Bytes body;
    std::vector<std::string> options;
    const char* link;  // the href of the shape's fill; empty when left out
    const char* size;  // the image's
    const char* errors;
  } cases[] = {
      {"a lossless picture with -a", kDefineBitsLossless, lossless, {"-a"}, "movie7.png", "4 x 3", ""},
      {"a lossless picture without -a", kDefineBitsLossless, lossless, {}, "", "", kLostOneNotWritten},
      {"a lossless picture with alpha without -a",
       kDefineBitsLossless2,
       lossless,
       {},
       "",
       "",
       kLostOneNotWritten},
      {"a JPEG picture with alpha, its PNG",
       kDefineBitsJpeg3,
       ImageBody(7, Jpeg3Data(p.jpeg.complete, p.alpha)),
       {"-a"},
       "movie7.png",
       "5 x 3",
       ""},
      {"a JPEG picture with alpha without -a",
       kDefineBitsJpeg3,
       ImageBody(7, Jpeg3Data(p.jpeg.complete, p.alpha)),
       {},
       "",
       "",
       kLostOneNotWritten},
      {"a DefineBitsJPEG4 picture without -a",
       kDefineBitsJpeg4,
       ImageBody(7, Jpeg3Data(p.jpeg.complete, p.alpha, true)),
       {},
       "",
       "",
       kLostOneNotWritten},
      {"a DefineBitsJPEG4 picture with -a",
       kDefineBitsJpeg4,
       ImageBody(7, Jpeg3Data(p.jpeg.complete, p.alpha, true)),
       {"-a"},
       "movie7.png",
       "5 x 3",
       ""},
      {"a JPEG picture with no alpha, its JPEG",
       kDefineBitsJpeg3,
       ImageBody(7, Jpeg3Data(p.jpeg.complete, {})),
       {"-a"},
       "movie7.jpg",
       "5 x 3",
       ""},
      {"a DefineBits picture, tables before it",
       kDefineBits,
       ImageBody(7, p.jpeg.image),
       {},
       "movie7.jpg",
       "5 x 3",
       ""},
      {"a DefineBitsJPEG2 picture",
       kDefineBitsJpeg2,
       ImageBody(7, p.jpeg.complete),
       {},
       "movie7.jpg",
       "5 x 3",
       ""},
      {"PNG data, named .jpg without -a",
       kDefineBitsJpeg2,
       ImageBody(7, p.png),
       {},
       "movie7.jpg",
       "4 x 3",
       "zorbx: movie.swf: 1 picture holds PNG or GIF data under a .jpg name (-a names them by their type)\n"},
      {"PNG data with -a", kDefineBitsJpeg2, ImageBody(7, p.png), {"-a"}, "movie7.png", "4 x 3", ""},
      {"GIF data with -a", kDefineBitsJpeg2, ImageBody(7, p.gif), {"-a"}, "movie7.gif", "6 x 2", ""},
      {"JPEG data whose header does not read",
       kDefineBitsJpeg2,
       ImageBody(7, {0xFF, 0xD8, 1, 2, 3}),
       {},
       "",
       "",
       ""},
      {"a damaged lossless picture with -a",
       kDefineBitsLossless,
       ImageBody(7, LosslessData(5, 4, 3, Bytes(12, 0x55))),
       {"-a"},
       "",
       "",
       "zorbx: movie7.png: not written: Damaged picture: its compressed data is damaged.\n"},
      {"no picture of that id, with -a", 0, {}, {"-a"}, "", "", ""},
      {"no picture of that id", 0, {}, {}, "", "", ""},
      {"a picture of another id",
       kDefineBitsLossless,
       ImageBody(8, Slice(lossless, 2, lossless.size())),
       {},
       "",
       "",
       kPictureNotWritten},
      {"-l lists the hint as a run gives it",
       kDefineBitsLossless,
       lossless,
       {"-l"},
       "",
       "",
       kLostOneNotWritten},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBuilder movie;
    movie.LongTag(kJpegTables, p.jpeg.tables);
    if (c.code != 0) {
      movie.LongTag(c.code, c.body);
    }
    movie.LongTag(kDefineShape3, FillShape(1, 7));
    std::vector<std::string> options = c.options;
    options.push_back("--shapes");
    const MovieRun run = RunOnMovie(movie.End().Build(), options);
    EXPECT_EQ(run.errors, c.errors);
    const bool list = c.options == std::vector<std::string>{"-l"};
    if (list) {
      EXPECT_EQ(run.files.count("movie1.svg"), 0u);
      continue;
    }
    ASSERT_EQ(run.files.count("movie1.svg"), 1u) << run.lines;
    const std::string svg = AsText(run.files.at("movie1.svg"));
    const std::vector<std::string> links = FileLinks(svg);
    if (c.link[0] == '\0') {
      EXPECT_TRUE(links.empty()) << svg;
      EXPECT_EQ(svg.find("<pattern"), std::string::npos);
      continue;
    }
    EXPECT_EQ(links, std::vector<std::string>{c.link});
    // The file linked is the run's own, and the image is its size.
    EXPECT_EQ(run.files.count(c.link), 1u);
    const std::size_t image = svg.find("<image ");
    ASSERT_NE(image, std::string::npos);
    const std::string element = svg.substr(image, svg.find("/>", image) - image);
    EXPECT_EQ(Attributes(element, "width").at(0) + " x " + Attributes(element, "height").at(0), c.size);
  }
}

TEST(ShapePictures, TheHintCountsShapesOnceAMovieAMorphShapeOnce) {
  const SamplePicture sample = BitmapSamplePicture();
  const FillStyle fill = BitmapFill(7);
  struct Case {
    const char* name;
    int shapes;
    int morphs;
    const char* errors;
  } cases[] = {
      {"one shape", 1, 0, kLostOne},
      {"a morph shape, both of its halves", 0, 1, kLostOne},
      {"three shapes", 2, 1, "zorbx: movie.swf: 3 shapes lost a picture fill (-a writes their pictures)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SwfBuilder movie;
    movie.LongTag(kDefineBitsLossless, LosslessBody(sample));
    for (int i = 0; i < c.shapes; ++i) {
      // Two fills of the picture in one shape count once.
      movie.LongTag(kDefineShape3,
                    ShapeTagBody(kTagDefineShape3, static_cast<std::uint16_t>(10 + i), kBox, {fill, fill}, {},
                                 [](ShapeRecordWriter& w) {
                                   w.MoveChange(0, 0, -1, 1, -1).LineTo(400, 0).LineTo(400, 300).LineTo(0, 0);
                                   w.MoveChange(0, 0, -1, 2, -1).LineTo(400, 300).LineTo(0, 300).LineTo(0, 0);
                                   w.End();
                                 }));
    }
    for (int i = 0; i < c.morphs; ++i) {
      movie.LongTag(
          kDefineMorphShape,
          RectangleMorph(kTagDefineMorphShape, static_cast<std::uint16_t>(20 + i), kBox, kBox, {fill, fill}));
    }
    const MovieRun run = RunOnMovie(movie.End().Build(), {"--shapes"});
    EXPECT_EQ(run.exitStatus, 0);
    // The lossless picture is passed over too, and told as such after the hint.
    EXPECT_EQ(run.errors, std::string(c.errors) + kPictureNotWritten);
  }
}

// A picture whose name is taken gets _2 under -n; the SVG links that file,
// and librsvg draws its pixels there, not those of the file that was
// there before (black).
TEST(ShapePictures, UnderNoClobberTheFillLinksThePicturesNumberedName) {
  TempDir dir;
  const SvgSample sample = BitmapSample(dir.Path());
  const SamplePicture picture = BitmapSamplePicture();
  WriteFile(dir / "movie7.png", RgbPng(picture.width, picture.height, Bytes(picture.rgb.size(), 0)));
  WriteFile(dir / "movie.swf", SwfBuilder()
                                   .LongTag(kDefineBitsLossless, LosslessBody(picture))
                                   .LongTag(sample.tagCode, sample.tagBody)
                                   .End()
                                   .Build());
  const RunResult run = RunZorbxProgram(dir.Path(), {"--shapes", "-a", "-n", "movie"});
  ASSERT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(WalkLines(run.output), "DefineBitsLossless -> movie7_2.png\nDefineShape3 -> movie4.svg\n");
  const std::string svg = AsText(ReadFile(dir / "movie4.svg"));
  EXPECT_EQ(FileLinks(svg), (std::vector<std::string>{"movie7_2.png", "movie7_2.png"}));
  const Judgement judged = Judge(sample, RenderWithRsvg(dir / "movie4.svg"), Renderer::kRsvg);
  EXPECT_GT(judged.judged, 200);
  EXPECT_EQ(judged.wrong, 0) << judged.first;
}

// What stands at a picture's name decides its fate at its commit (a PNG
// decoded), or at once (a JPEG that is read back for its size): either
// way the SVG, as committed, has no fill of it, and its size is what the
// report says, -l's as a real run's. A movie whose files are committed at
// its end (-s) has its SVGs mended then, read back from a file of no name
// (movie1.svg) or under a temporary name (movie2.svg, which replaces a
// file); the movie being reported commits its pictures before the shapes
// that show them are walked.
TEST(ShapePictures, APictureThatFailsAtItsCommitTakesItsFillWithIt) {
  const Pictures p;
  struct Case {
    const char* name;
    std::uint16_t code;
    Bytes body;
    const char* picture;
    std::vector<std::string> options;
    int exitStatus;
  } cases[] = {
      {"a lossless picture, at the movie's end",
       kDefineBitsLossless,
       LosslessBody(p.sample),
       "movie7.png",
       {"-a", "-s"},
       1},
      {"a lossless picture, as it is final",
       kDefineBitsLossless,
       LosslessBody(p.sample),
       "movie7.png",
       {"-a"},
       1},
      {"a JPEG picture, at once", kDefineBitsJpeg2, ImageBody(7, p.jpeg.complete), "movie7.jpg", {"-s"}, 1},
      {"a lossless picture renamed, at the movie's end",
       kDefineBitsLossless,
       LosslessBody(p.sample),
       "movie7.png",
       {"-a", "-n", "-s"},
       0},
      {"a lossless picture renamed, as it is final",
       kDefineBitsLossless,
       LosslessBody(p.sample),
       "movie7.png",
       {"-a", "-n"},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie = SwfBuilder()
                            .LongTag(c.code, c.body)
                            .LongTag(kDefineShape3, FillShape(1, 7))
                            .LongTag(kDefineShape3, FillShape(2, 7))
                            .End()
                            .Build();
    std::vector<nlohmann::json> reports;
    for (const bool list : {false, true}) {
      TempDir dir;
      WriteFile(dir / "movie.swf", movie);
      ASSERT_EQ(mkdir((dir / c.picture).c_str(), 0755), 0);
      const bool renamed = c.exitStatus == 0;
      if (!renamed) {
        WriteFile(dir / "movie2.svg", Text("an earlier file"));
      }
      std::vector<std::string> arguments = c.options;
      arguments.insert(arguments.end(), {"--shapes", "--json", "movie"});
      if (list) {
        arguments.insert(arguments.begin(), "-l");
      }
      const RunResult run = RunZorbxProgram(dir.Path(), arguments);
      EXPECT_EQ(run.exitStatus, c.exitStatus) << run.errors;
      reports.push_back(nlohmann::json::parse(run.output));
      if (list) {
        continue;
      }
      const nlohmann::json& items = reports.back().at("items");
      ASSERT_EQ(items.size(), 3u);
      for (const char* shape : {"movie1.svg", "movie2.svg"}) {
        SCOPED_TRACE(shape);
        const Bytes bytes = ReadFile(dir / shape);
        const std::string svg = AsText(bytes);
        const std::vector<std::string> links = FileLinks(svg);
        if (c.exitStatus == 0) {
          EXPECT_EQ(links, std::vector<std::string>{"movie7_2.png"});
        } else {
          EXPECT_TRUE(links.empty()) << svg;
          EXPECT_EQ(svg.find("<pattern"), std::string::npos);
        }
        EXPECT_EQ(items[shape[5] == '1' ? 1 : 2].at("bytes"), bytes.size());
      }
    }
    // -l reports the bytes that the real run wrote.
    for (std::size_t i = 1; i < 3; ++i) {
      EXPECT_EQ(reports[0].at("items")[i].at("bytes"), reports[1].at("items")[i].at("bytes"));
    }
  }
}

}  // namespace
