// Real JPEG data from libjpeg through the built program: every extracted file
// must decode to the pixels of the complete stream that libjpeg wrote.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/JpegStreams.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// The function-local static is built on the first call and lives until the program ends, so the
// pointers that the fixtures keep to it stay valid.
const Picture& ThePicture() {
  static const Picture picture = TestPicture(96, 64, 7);
  return picture;
}

// Encoded once and shared by the tests. Calling ThePicture() here settles the order: the picture
// exists before it is encoded, whichever of the two is asked for first.
const JpegStreams& TheStreams() {
  static const JpegStreams streams = EncodeJpeg(ThePicture(), 85);
  return streams;
}

class JpegExtractionTest : public ::testing::Test {
 protected:
  // The decoded pixels of `file`, which must equal those of the complete stream.
  void ExpectSamePixels(const Bytes& file) {
    // The reference is the decoded complete stream and not the source picture, because JPEG loses
    // detail. An ASSERT here leaves only this helper; the calling test goes on.
    const Decoded expected = DecodeJpeg(streams_->complete);
    ASSERT_TRUE(expected.ok) << expected.error;
    const Decoded got = DecodeJpeg(file);
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.picture.width, 96);
    EXPECT_EQ(got.picture.height, 64);
    // Compared with == inside EXPECT_TRUE, so that a mismatch does not print both pixel buffers.
    EXPECT_TRUE(got.picture.rgb == expected.picture.rgb);
  }

  // Both pointers lead to the shared statics, while GoogleTest makes a new fixture object, and so
  // a new dir_, for each test.
  const Picture* picture_ = &ThePicture();
  const JpegStreams* streams_ = &TheStreams();
  TempDir dir_;
};

TEST_F(JpegExtractionTest, StreamsHaveTheirShapes) {
  const Bytes& tables = streams_->tables;
  // Four bytes leave room for a start and an end marker that do not overlap, and keep size() - 2
  // below from wrapping round.
  ASSERT_GE(tables.size(), 4U);
  // FF D8 starts a JPEG stream and FF D9 ends it, so the tables form a stream of their own.
  EXPECT_EQ(tables[0], 0xFF);
  EXPECT_EQ(tables[1], 0xD8);
  EXPECT_EQ(tables[tables.size() - 2], 0xFF);
  EXPECT_EQ(tables[tables.size() - 1], 0xD9);
  // The abbreviated image cannot be decoded without its tables.
  EXPECT_FALSE(DecodeJpeg(streams_->image).ok);
  EXPECT_LT(streams_->image.size(), streams_->complete.size());
}

TEST_F(JpegExtractionTest, EveryStoredLayoutGivesTheSamePicture) {
  struct Case {
    const char* label;
    std::uint16_t code;
    Bytes body;
  } cases[] = {
      {"DefineBits after JPEGTables", kDefineBits, ImageBody(1, streams_->image)},
      {"DefineBitsJPEG2 tables and image", kDefineBitsJpeg2,
       ImageBody(1, Concat({streams_->tables, streams_->image}))},
      {"DefineBitsJPEG2 end and start marker, then complete", kDefineBitsJpeg2,
       ImageBody(1, Concat({{0xFF, 0xD9, 0xFF, 0xD8}, streams_->complete}))},
      {"DefineBitsJPEG2 complete", kDefineBitsJpeg2, ImageBody(1, streams_->complete)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new directory for each case: a pic1.jpg left by an earlier layout could otherwise pass for
    // the result of a later one.
    TempDir dir;
    WriteFile(dir / "pic.swf",
              SwfBuilder().Tag(kJpegTables, streams_->tables).Tag(c.code, c.body).End().Build());
    const auto run = RunZorbxProgram(dir.Path(), {"pic"});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // The 1 in pic1.jpg is the id given to ImageBody. Pixels are compared, not bytes, since the
    // layouts need not give identical files.
    ExpectSamePixels(ReadFile(dir / "pic1.jpg"));
  }
}

TEST_F(JpegExtractionTest, ModernDefineBitsAfterEmptyTablesGivesTheStoredStream) {
  WriteFile(
      dir_ / "pic.swf",
      SwfBuilder().Tag(kJpegTables, {}).Tag(kDefineBits, ImageBody(3, streams_->complete)).End().Build());
  const auto run = RunZorbxProgram(dir_.Path(), {"pic"});
  ASSERT_EQ(run.exitStatus, 0);
  // With empty tables there is nothing to merge, so the file must equal the stored stream byte for
  // byte, which is stricter than equal pixels.
  EXPECT_EQ(ReadFile(dir_ / "pic3.jpg"), streams_->complete);
  ExpectSamePixels(ReadFile(dir_ / "pic3.jpg"));
}

TEST_F(JpegExtractionTest, DecodedPictureIsCloseToTheOriginal) {
  const Decoded decoded = DecodeJpeg(streams_->complete);
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.picture.rgb.size(), picture_->rgb.size());
  long total = 0;
  for (std::size_t i = 0; i < picture_->rgb.size(); ++i) {
    total += std::abs(int{decoded.picture.rgb[i]} - int{picture_->rgb[i]});
  }
  // The mean difference per colour sample. The division drops the fraction, which does not move
  // the limit: 11.9 becomes 11 and passes, 12.0 fails.
  EXPECT_LT(total / static_cast<long>(picture_->rgb.size()), 12);
}

TEST(DemoMovieTest, ShowsEveryKindOfLineAndGivesDecodablePictures) {
  TempDir dir;
  // The program writes its pictures beside the movie, so it works on a copy and the source tree
  // stays unchanged.
  std::filesystem::copy_file(std::string(ZORBX_SOURCE_DIR) + "/demo/demo.swf", dir / "demo.swf");
  const auto run = RunZorbxProgram(dir.Path(), {"demo"});
  EXPECT_EQ(run.exitStatus, 0);
  // The literals join into one string, so the six lines must follow each other in this order; the
  // leading newline ties the first to the start of a line.
  EXPECT_NE(run.output.find("\nJpeg Tables -> 574 bytes\n"
                            "DefineBits -> demo1.jpg\n"
                            "DefineBits -> demo2.jpg\n"
                            "DefineBits2 -> demo3.jpg\n"
                            "DefineBits2 -> demo4.jpg\n"
                            "DefineBits3 -> demo5.jpg\n"),
            std::string::npos)
      << run.output;
  const struct {
    const char* name;
    int width, height;
  } pictures[] = {
      {"demo1.jpg", 160, 120}, {"demo2.jpg", 160, 120}, {"demo3.jpg", 200, 150}, {"demo4.jpg", 120, 90}};
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.name);
    const Decoded decoded = DecodeJpeg(ReadFile(dir / p.name));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.picture.width, p.width);
    EXPECT_EQ(decoded.picture.height, p.height);
  }
  // Without options the DefineBits3 picture gets its line in the report, but no file.
  EXPECT_FALSE(FileExists(dir / "demo5.jpg"));
}

}  // namespace
