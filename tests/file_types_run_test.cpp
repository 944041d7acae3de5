// True file types: with -a, picture data that is PNG or GIF is named so and
// makes no alpha PNG; without it, the .jpg name stays and standard error
// counts such pictures; -b names embedded data by its signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Builds small movies in memory, runs the program on them and compares its lines, its messages and
// the files it leaves with tables of expected results. The id given to each tag becomes the number
// in its file's name, which is how a file found after the run is matched to the data that went in.
const Bytes kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

Bytes After(const Bytes& head, const char* rest) { return Concat({head, Text(rest)}); }

TEST(FileTypesRunTest, PicturesOfPngOrGifData) {
  const Bytes png = After(kPngSignature, "png");
  const Bytes gif87 = Text("GIF87a gif");
  const Bytes gif89 = Text("GIF89a gif");
  // One digit away from both real GIF signatures, so it must keep the .jpg name under each set of
  // options.
  const Bytes notGif = Text("GIF88a not");
  const Bytes alpha = {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};  // zlib of nothing
  const Bytes movie = SwfBuilder()
                          .Tag(kDefineBitsJpeg2, ImageBody(1, png))
                          .Tag(kDefineBitsJpeg2, ImageBody(2, gif87))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, notGif))
                          .Tag(kDefineBitsJpeg3, ImageBody(4, Jpeg3Data(gif89, alpha)))
                          .Tag(kDefineBitsJpeg4, ImageBody(5, Jpeg3Data(png, alpha, true)))
                          .Tag(kDefineBitsJpeg2, ImageBody(6, gif89))
                          .End()
                          .Build();
  // With no option the six tags leave four files: pictures 4 and 5, which carry alpha data, are
  // the two not written. Of the rest, 1, 2 and 6 are the three counted as PNG or GIF, and 3 is
  // not. The --only=pictures row expects the same names and files as -a.
  struct Case {
    std::vector<std::string> options;
    std::string lines;
    std::string errors;
  } cases[] = {
      {{},
       "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie2.jpg\nDefineBits2 -> movie3.jpg\n"
       "DefineBits3 -> movie4.jpg\nDefineBits2 -> movie6.jpg\n",
       "zorbx: movie.swf: 3 pictures hold PNG or GIF data under a .jpg name (-a names them by their type)\n"
       "zorbx: movie.swf: 2 pictures not written (-A writes them)\n"},
      {{"-a"},
       "DefineBits2 -> movie1.png\nDefineBits2 -> movie2.gif\nDefineBits2 -> movie3.jpg\n"
       "DefineBits3 -> movie4.gif\nDefineBits4 -> movie5.png\nDefineBits2 -> movie6.gif\n",
       ""},
      {{"--only=pictures"},
       "DefineBits2 -> movie1.png\nDefineBits2 -> movie2.gif\nDefineBits2 -> movie3.jpg\n"
       "DefineBits3 -> movie4.gif\nDefineBits4 -> movie5.png\nDefineBits2 -> movie6.gif\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options[0]);
    const MovieRun run = RunOnMovie(movie, c.options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.errors, c.errors);
    // Each file as stored, and no alpha PNG beside one of PNG or GIF data.
    EXPECT_EQ(run.files.size(), c.options.empty() ? 4U : 6U);
    for (const auto& [name, bytes] : run.files) {
      SCOPED_TRACE(name);
      // Index 5 is the digit after "movie", so this works only for ids of one digit: a "movie10"
      // would be taken for picture 1. Pictures 4 and 6 fall through to the GIF89a data.
      const Bytes* expected = name[5] == '1' || name[5] == '5' ? &png
                              : name[5] == '2'                 ? &gif87
                              : name[5] == '3'                 ? &notGif
                                                               : &gif89;
      EXPECT_EQ(bytes, *expected);
    }
  }
}

TEST(FileTypesRunTest, OnePictureOfPngDataIsToldInTheSingular) {
  const Bytes movie =
      SwfBuilder().Tag(kDefineBitsJpeg2, ImageBody(1, After(kPngSignature, "png"))).End().Build();
  // The count goes to standard error in a --json run as well, and the picture keeps its .jpg name.
  const MovieRun run = RunOnMovie(movie, {"--json"});
  EXPECT_EQ(
      run.errors,
      "zorbx: movie.swf: 1 picture holds PNG or GIF data under a .jpg name (-a names them by their type)\n");
  EXPECT_EQ(run.files.count("movie1.jpg"), 1U);
}

TEST(FileTypesRunTest, EmbeddedDataIsNamedByItsSignature) {
  // Most kinds are paired with a near miss that must fall back to "bin": seven of the eight PNG
  // signature bytes, a JPEG start without its third byte, or "PK" followed by other numbers. Empty
  // data still gives a file, an empty .bin.
  struct Case {
    Bytes data;
    const char* extension;
  } cases[] = {
      {After(Text("FWS"), "\x0A"), "swf"},
      {After(Text("CWS"), "\x08rest"), "swf"},
      {After(Text("ZWS"), "\x0D"), "swf"},
      {Text("FWS"), "bin"},  // no version byte after it
      {After(kPngSignature, ""), "png"},
      {Slice(kPngSignature, 0, 7), "bin"},
      {Bytes{0xFF, 0xD8, 0xFF, 0xE0}, "jpg"},
      {Bytes{0xFF, 0xD8}, "bin"},
      {Text("GIF87a"), "gif"},
      {Text("GIF89a..."), "gif"},
      {Text("GIF8"), "bin"},
      {Text("ID3\x04"), "mp3"},
      {Bytes{'P', 'K', 3, 4, 20}, "zip"},
      {Bytes{'P', 'K', 5, 6}, "bin"},
      {Text("<?xml version=\"1.0\"?>"), "xml"},
      {Text("<?xm"), "bin"},
      {Text("plain text"), "bin"},
      {Bytes{}, "bin"},
  };
  SwfBuilder builder;
  std::string lines;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Ids start at 1 and follow the table, so row 0 becomes movie1.swf, and the expected lines
    // come in the order of the tags.
    const auto id = static_cast<std::uint16_t>(i + 1);
    builder.Tag(kDefineBinaryData, BinaryDataBody(id, cases[i].data));
    lines += "DefineBinaryData -> movie" + std::to_string(id) + "." + cases[i].extension + "\n";
  }
  const MovieRun run = RunOnMovie(builder.End().Build(), {"-b"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.lines, lines);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string name = "movie" + std::to_string(i + 1) + "." + cases[i].extension;
    SCOPED_TRACE(name);
    // Stops the test on a missing name, since the at() below would throw on it.
    ASSERT_EQ(run.files.count(name), 1U);
    EXPECT_EQ(run.files.at(name), cases[i].data);
  }
}

}  // namespace
