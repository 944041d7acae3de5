// Every picture tag with -a: the files that each kind gives, decoded with
// libjpeg and libpng and compared with the pictures that went in; damaged
// pictures; every cut of a movie that holds one tag of each kind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/PngFiles.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const Bytes kPngData = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H'};
const Bytes kGifData = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00};

using Outcome = MovieRun;

Outcome RunAll(const Bytes& movie, const std::vector<std::string>& options = {"-a"}) {
  return RunOnMovie(movie, options);
}

// A picture's RGB pixels with an alpha byte after each, as an RGBA PNG holds them.
Bytes WithAlpha(const Bytes& rgb, const Bytes& alpha) {
  Bytes rgba;
  for (std::size_t i = 0; i < alpha.size(); ++i) {
    rgba.insert(rgba.end(), rgb.begin() + static_cast<std::ptrdiff_t>(3 * i),
                rgb.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    rgba.push_back(alpha[i]);
  }
  return rgba;
}

struct Pictures {
  JpegStreams jpeg = EncodeJpeg(TestPicture(5, 3, 1), 80);
  Bytes alpha = {0, 1, 2, 50, 100, 128, 129, 200, 254, 255, 7, 77, 177, 17, 71};  // 5 x 3
  Bytes jpegPixels = DecodeJpeg(jpeg.complete).picture.rgb;
};

Bytes EveryKindMovie(const Pictures& p) {
  const Bytes tablesAndImage = Concat({p.jpeg.tables, p.jpeg.image});
  // 3 x 2 colour-mapped: two table entries, rows padded to 4 bytes.
  const Bytes mapped = Zlib({10, 20, 30, 200, 100, 50, 0, 1, 0, 0, 1, 1, 0, 0});
  // 3 x 1 premultiplied ARGB.
  const Bytes argb = Zlib({128, 64, 32, 0, 0, 0, 0, 0, 255, 1, 2, 3});
  // 1 x 1 PIX15 of red 31, green 0, blue 16, padded to 4 bytes.
  const Bytes pix15 = Zlib({0x7C, 0x10, 0x00, 0x00});
  return SwfBuilder()
      .Tag(kDefineBitsJpeg2, ImageBody(1, kPngData))
      .Tag(kDefineBitsJpeg2, ImageBody(2, kGifData))
      .LongTag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(p.jpeg.complete, Zlib(p.alpha))))
      .LongTag(kDefineBitsJpeg3, ImageBody(4, Jpeg3Data(p.jpeg.complete, {})))
      .Tag(kDefineBitsJpeg3, ImageBody(5, Jpeg3Data(kPngData, Zlib(p.alpha))))
      .LongTag(kDefineBitsJpeg4, ImageBody(6, Jpeg3Data(tablesAndImage, Zlib(p.alpha), true)))
      .Tag(kDefineBitsLossless, ImageBody(7, LosslessData(3, 3, 2, mapped, 1)))
      .Tag(kDefineBitsLossless2, ImageBody(8, LosslessData(5, 3, 1, argb)))
      .Tag(kDefineBitsLossless, ImageBody(9, LosslessData(4, 1, 1, pix15)))
      .LongTag(kDefineBitsJpeg2, ImageBody(10, tablesAndImage))
      .End()
      .Build();
}

void ExpectPng(const Bytes& file, int width, int height, int channels, const Bytes& pixels) {
  const DecodedPng png = DecodePng(file);
  ASSERT_TRUE(png.ok) << png.error;
  EXPECT_FALSE(png.warned);
  EXPECT_EQ(png.width, width);
  EXPECT_EQ(png.height, height);
  EXPECT_EQ(png.channels, channels);
  EXPECT_EQ(png.pixels, pixels);
}

TEST(AllPicturesTest, EveryKindOfPictureTag) {
  const Pictures p;
  ASSERT_EQ(p.jpegPixels.size(), 45U);
  const Outcome run = RunAll(EveryKindMovie(p));
  EXPECT_EQ(run.lines,
            "DefineBits2 -> movie1.png\n"
            "DefineBits2 -> movie2.gif\n"
            "DefineBits3 -> movie3.jpg\n"
            "DefineBits3 -> movie3.png\n"
            "DefineBits3 -> movie4.jpg\n"
            "DefineBits3 -> movie5.png\n"
            "DefineBits4 -> movie6.jpg\n"
            "DefineBits4 -> movie6.png\n"
            "DefineBitsLossless -> movie7.png\n"
            "DefineBitsLossless2 -> movie8.png\n"
            "DefineBitsLossless -> movie9.png\n"
            "DefineBits2 -> movie10.jpg\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.files.size(), 12U);
  EXPECT_EQ(run.files.at("movie1.png"), kPngData);
  EXPECT_EQ(run.files.at("movie2.gif"), kGifData);
  EXPECT_EQ(run.files.at("movie3.jpg"), p.jpeg.complete);
  ExpectPng(run.files.at("movie3.png"), 5, 3, 4, WithAlpha(p.jpegPixels, p.alpha));
  EXPECT_EQ(run.files.at("movie4.jpg"), p.jpeg.complete);
  EXPECT_EQ(run.files.at("movie5.png"), kPngData);
  // What DefineBitsJPEG2 writes for the same data, and the same picture.
  EXPECT_EQ(run.files.at("movie6.jpg"), run.files.at("movie10.jpg"));
  EXPECT_EQ(DecodeJpeg(run.files.at("movie6.jpg")).picture.rgb, p.jpegPixels);
  ExpectPng(run.files.at("movie6.png"), 5, 3, 4, WithAlpha(p.jpegPixels, p.alpha));
  ExpectPng(run.files.at("movie7.png"), 3, 2, 3,
            {10, 20, 30, 200, 100, 50, 10, 20, 30, 200, 100, 50, 200, 100, 50, 10, 20, 30});
  ExpectPng(run.files.at("movie8.png"), 3, 1, 4, {128, 64, 0, 128, 0, 0, 0, 0, 1, 2, 3, 255});
  ExpectPng(run.files.at("movie9.png"), 1, 1, 3, {255, 0, 132});
}

TEST(AllPicturesTest, WithoutTheOptionNothingChanges) {
  const Pictures p;
  const Outcome run = RunAll(EveryKindMovie(p), {});
  EXPECT_EQ(run.lines,
            "DefineBits2 -> movie1.jpg\n"
            "DefineBits2 -> movie2.jpg\n"
            "DefineBits3 -> movie3.jpg\n"
            "DefineBits3 -> movie4.jpg\n"
            "DefineBits3 -> movie5.jpg\n"
            "DefineBits2 -> movie10.jpg\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.files.size(), 3U);
  EXPECT_EQ(run.files.at("movie1.jpg"), kPngData);
  EXPECT_EQ(run.files.at("movie2.jpg"), kGifData);
}

// Damaged data is the movie's fault: a line after the picture's, no file
// under any name, the walk goes on and the exit status stays 0.
TEST(AllPicturesTest, DamagedPictures) {
  const Pictures p;
  const Bytes goodRows = {0, 1, 0, 0};
  Bytes damaged = Zlib({10, 20, 30, 200, 100, 50, 0, 1, 0, 0});
  damaged[2] ^= 0xFF;
  const Bytes table = {10, 20, 30, 200, 100, 50};
  struct Case {
    const char* label;
    std::uint16_t code;
    Bytes data;  // after the character id
    const char* lines;
  } cases[] = {
      {"damaged zlib", kDefineBitsLossless, LosslessData(3, 3, 1, damaged, 1),
       "DefineBitsLossless -> movie1.png\nDamaged picture: its compressed data is damaged.\n"},
      {"zlib ends early", kDefineBitsLossless, LosslessData(3, 3, 2, Zlib(Concat({table, goodRows})), 1),
       "DefineBitsLossless -> movie1.png\nDamaged picture: its data ends early.\n"},
      {"tag ends early", kDefineBitsLossless2, LosslessData(5, 2, 2, {0x78}),
       "DefineBitsLossless2 -> movie1.png\nDamaged picture: its data ends early.\n"},
      {"index past the table", kDefineBitsLossless,
       LosslessData(3, 3, 1, Zlib(Concat({table, {0, 2, 0, 0}})), 1),
       "DefineBitsLossless -> movie1.png\nDamaged picture: a colour index past its table.\n"},
      {"unknown format", kDefineBitsLossless2, LosslessData(4, 1, 1, Zlib({0, 0, 0, 0})),
       "DefineBitsLossless2 -> movie1.png\nDamaged picture: unknown bitmap format 4.\n"},
      {"too wide", kDefineBitsLossless, LosslessData(5, 8192, 1, {}),
       "DefineBitsLossless -> movie1.png\nPicture too large: 8192 x 1 pixels.\n"},
      {"too many pixels", kDefineBitsLossless, LosslessData(5, 4096, 4097, {}),
       "DefineBitsLossless -> movie1.png\nPicture too large: 4096 x 4097 pixels.\n"},
      {"alpha ends early", kDefineBitsJpeg3, Jpeg3Data(p.jpeg.complete, Zlib(Bytes(14, 9))),
       "DefineBits3 -> movie1.jpg\nDefineBits3 -> movie1.png\nDamaged picture: its alpha data ends early.\n"},
      {"JPEG that does not decode", kDefineBitsJpeg3,
       Jpeg3Data({0xFF, 0xD8, 0xFF, 0xD9, 1, 2}, Zlib(p.alpha)),
       "DefineBits3 -> movie1.jpg\nDefineBits3 -> movie1.png\nDamaged picture: its JPEG data cannot be "
       "decoded.\n"},
      {"no image data", kDefineBitsJpeg4, Jpeg3Data({}, Zlib({}), true),
       "DefineBits4 -> movie1.jpg\nDamaged picture: it holds no image data.\n"},
      {"0 x 0 pixels", kDefineBitsLossless, LosslessData(5, 0, 0, Zlib({})),
       "DefineBitsLossless -> movie1.png\nDamaged picture: it has no pixels.\n"},
      {"0 x 5 pixels", kDefineBitsLossless2, LosslessData(3, 0, 5, Zlib({1, 2, 3, 4}), 0),
       "DefineBitsLossless2 -> movie1.png\nDamaged picture: it has no pixels.\n"},
      {"5 x 0 pixels", kDefineBitsLossless, LosslessData(4, 5, 0, {}),
       "DefineBitsLossless -> movie1.png\nDamaged picture: it has no pixels.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome run = RunAll(SwfBuilder()
                                   .LongTag(c.code, ImageBody(1, c.data))
                                   .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
                                   .End()
                                   .Build());
    EXPECT_EQ(run.lines, std::string(c.lines) + "DefineBits2 -> movie2.jpg\n");
    EXPECT_EQ(run.exitStatus, 0);
    std::vector<std::string> names;
    for (const auto& entry : run.files) {
      names.push_back(entry.first);
    }
    const bool jpegKept = c.code == kDefineBitsJpeg3;  // the JPEG file of a JPEG3 tag is still written
    EXPECT_EQ(names, jpegKept ? (std::vector<std::string>{"movie1.jpg", "movie2.jpg"})
                              : std::vector<std::string>{"movie2.jpg"});
    EXPECT_NE(run.errors.find("movie1."), std::string::npos) << run.errors;
  }
}

// A tag that ends inside the fields after its character id: its line, and
// what is wrong, for a JPEG tag as for a lossless one.
TEST(AllPicturesTest, PictureTagsThatEndInsideTheirFields) {
  struct Case {
    std::uint16_t code;
    Bytes fields;  // all the fields after the character id, of which the tag holds fewer
    const char* label;
    const char* file;
  } cases[] = {
      {kDefineBitsJpeg3, DWord(100), "DefineBits3", "movie1.jpg"},
      {kDefineBitsJpeg4, Concat({DWord(100), Word(0x0100)}), "DefineBits4", "movie1.jpg"},
      {kDefineBitsLossless, {5, 2, 0, 2, 0}, "DefineBitsLossless", "movie1.png"},
      {kDefineBitsLossless2, {3, 2, 0, 2, 0, 1}, "DefineBitsLossless2", "movie1.png"},
  };
  const std::string problem = "Damaged picture: its data ends early.";
  for (const Case& c : cases) {
    for (std::size_t cut = 0; cut < c.fields.size(); ++cut) {
      SCOPED_TRACE(std::string(c.label) + " with " + std::to_string(cut) + " bytes of its fields");
      const Bytes fields(c.fields.begin(), c.fields.begin() + static_cast<std::ptrdiff_t>(cut));
      const Outcome run = RunAll(SwfBuilder()
                                     .Tag(c.code, ImageBody(1, fields))
                                     .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
                                     .End()
                                     .Build());
      const std::string file = c.file;
      EXPECT_EQ(run.lines,
                std::string(c.label) + " -> " + file + "\n" + problem + "\nDefineBits2 -> movie2.jpg\n");
      EXPECT_EQ(run.errors, "zorbx: " + file + ": not written: " + problem + "\n");
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_EQ(run.files.size(), 1U);
      EXPECT_EQ(run.files.count("movie2.jpg"), 1U);
    }
  }
}

// An alpha offset past the tag's end: the JPEG is what the tag holds, and
// the alpha is missing.
TEST(AllPicturesTest, AlphaOffsetPastTheTagsEnd) {
  const Pictures p;
  const std::uint32_t jpegSize = static_cast<std::uint32_t>(p.jpeg.complete.size());
  struct Case {
    std::uint16_t code;
    const char* label;
  } kinds[] = {{kDefineBitsJpeg3, "DefineBits3"}, {kDefineBitsJpeg4, "DefineBits4"}};
  for (const Case& kind : kinds) {
    for (const std::uint32_t offset : {jpegSize + 1, jpegSize + 1000, 0xFFFFFFFFU}) {
      SCOPED_TRACE(std::string(kind.label) + ", alpha offset " + std::to_string(offset));
      const Bytes deblocking = kind.code == kDefineBitsJpeg4 ? Word(0) : Bytes{};
      const Bytes data = Concat({DWord(offset), deblocking, p.jpeg.complete});
      const Outcome run = RunAll(SwfBuilder()
                                     .LongTag(kind.code, ImageBody(1, data))
                                     .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
                                     .End()
                                     .Build());
      const std::string label = kind.label;
      EXPECT_EQ(run.lines, label + " -> movie1.jpg\n" + label +
                               " -> movie1.png\nDamaged picture: its alpha data ends early.\n"
                               "DefineBits2 -> movie2.jpg\n");
      EXPECT_EQ(run.errors, "zorbx: movie1.png: not written: Damaged picture: its alpha data ends early.\n");
      EXPECT_EQ(run.exitStatus, 0);
      ASSERT_EQ(run.files.size(), 2U);
      EXPECT_EQ(run.files.at("movie1.jpg"), p.jpeg.complete);
      EXPECT_EQ(run.files.count("movie2.jpg"), 1U);
    }
  }
}

TEST(AllPicturesTest, PngThatCannotBeCreated) {
  TempDir dir;
  WriteFile(dir / "movie.swf",
            SwfBuilder()
                .Tag(kDefineBitsLossless, ImageBody(1, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))))
                .End()
                .Build());
  // A folder at the name: nothing the run does can take it.
  ASSERT_EQ(mkdir((dir / "movie1.png").c_str(), 0700), 0);
  const RunResult run = RunZorbxProgram(dir.Path(), {"-a", "movie"});
  EXPECT_EQ(WalkLines(run.output), "DefineBitsLossless -> movie1.png\nError creating file.\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"movie.swf", "movie1.png"}));
}

// The lines with the extension of every file name left out: a cut inside PNG
// or GIF data's signature leaves data that is named as JPEG.
std::string WithoutExtensions(const std::string& lines) {
  std::string result;
  std::size_t from = 0;
  for (std::size_t at = lines.find("movie"); at != std::string::npos; at = lines.find("movie", at + 5)) {
    std::size_t dot = at + 5;
    while (dot < lines.size() && std::isdigit(static_cast<unsigned char>(lines[dot])) != 0) {
      ++dot;
    }
    if (dot > at + 5 && lines.compare(dot, 1, ".") == 0 && dot + 4 <= lines.size()) {
      result += lines.substr(from, dot + 1 - from) + "*";
      from = dot + 4;
    }
  }
  return result + lines.substr(std::min(from, lines.size()));
}

// The whole run's file that a cut run's file stands for: of the same name,
// or of the same name but the extension.
const Bytes* Counterpart(const std::map<std::string, Bytes>& files, const std::string& name) {
  const auto same = files.find(name);
  if (same != files.end()) {
    return &same->second;
  }
  const std::string stem = name.substr(0, name.rfind('.'));
  for (const char* extension : {".png", ".gif"}) {
    const auto other = files.find(stem + extension);
    if (other != files.end()) {
      return &other->second;
    }
  }
  return nullptr;
}

// A cut movie: the whole movie's lines up to the cut (less the lines of a
// picture that the cut damaged), then "Unexpected end of file."; a PNG file
// is whole (the whole run's) or absent, never left under a partial name.
TEST(AllPicturesTest, EveryCutOfAMovieWithEveryKind) {
  const Pictures p;
  const Bytes movie = EveryKindMovie(p);
  const Outcome whole = RunAll(movie);
  ASSERT_EQ(whole.exitStatus, 0);
  const std::size_t header = SwfBuilder().HeaderSize();
  for (std::size_t cut = header; cut < movie.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const Outcome run = RunAll(Bytes(movie.begin(), movie.begin() + static_cast<long>(cut)));
    EXPECT_EQ(run.exitStatus, 0);
    const std::string ending = "Unexpected end of file.\n";
    ASSERT_GE(run.lines.size(), ending.size());
    ASSERT_EQ(run.lines.substr(run.lines.size() - ending.size()), ending);
    // Lines of finished tags: none of the tag that the cut is in, whose data
    // may read as another kind (PNG data cut in its signature reads as JPEG).
    std::vector<std::string> lines;
    std::size_t from = 0;
    const std::string before = run.lines.substr(0, run.lines.size() - ending.size());
    while (from < before.size()) {
      const std::size_t end = before.find('\n', from) + 1;
      lines.push_back(before.substr(from, end - from));
      from = end;
    }
    const auto named = [](const std::string& line) { return line.substr(0, line.rfind('.')); };
    while (!lines.empty() && lines.back().rfind("DefineBits", 0) != 0) {
      lines.pop_back();  // the problem line of the last picture
    }
    const std::string last = lines.empty() ? "" : named(lines.back());
    std::string kept;
    for (const std::string& line : lines) {
      if (named(line) != last && line.rfind("Damaged picture: ", 0) != 0) {
        kept += line;
      }
    }
    const std::string wholeLines = WithoutExtensions(whole.lines);
    kept = WithoutExtensions(kept);
    EXPECT_EQ(wholeLines.compare(0, kept.size(), kept), 0) << run.lines;
    const Bytes stored = Concat({p.jpeg.tables, p.jpeg.image});  // of the joined JPEG files
    for (const auto& [name, bytes] : run.files) {
      const Bytes* counterpart = Counterpart(whole.files, name);
      ASSERT_NE(counterpart, nullptr) << name;
      const Bytes& full = *counterpart;
      const bool decoded =
          name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 && full != kPngData;
      if (decoded) {
        EXPECT_TRUE(bytes == full) << name << " is not whole";
      } else {
        EXPECT_TRUE(IsPrefix(bytes, full) || IsPrefix(bytes, stored)) << name;
      }
    }
  }
}

}  // namespace
