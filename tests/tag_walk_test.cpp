// Runs the built program on movies made in the test and checks the lines of
// the tag walk and the bytes of every file written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::Concat;
using swftest::ImageBody;
using swftest::ReadFile;
using swftest::Repeat;
using swftest::RunMovie;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::Walk;
using swftest::WriteFile;
using namespace swftest;  // tag codes

// The eight bytes of kKeptTables followed by the end-of-image marker FF D9, ten in all, which is
// the count that the "Jpeg Tables -> 10 bytes" lines expect.
const Bytes& kTables = swftest::kTinyTables;
// kTables less its end-of-image marker: what a JPEGTables tag keeps.
const Bytes kKeptTables = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB};
// The start-of-image marker FF D8 followed by the 14 bytes of kImageBody, 16 in all. An image
// joined to tables loses those first two bytes, since the tables bring a start marker of their
// own.
const Bytes& kImage = swftest::kTinyImage;
// kImage less its start-of-image marker.
const Bytes kImageBody = {0xFF, 0xC0, 0x00, 0x03, 0x01, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0x22, 0x33, 0xFF, 0xD9};

// GoogleTest builds a new fixture for each test, so each starts with a temporary directory of its
// own. Tests that loop over cases make a further TempDir per case instead of using dir_, because a
// file left by one case would otherwise turn up in the listing or the reads of the next.
class TagWalkTest : public ::testing::Test {
 protected:
  // The movie is placed in the directory as movie.swf, so the image with id 5 is expected beside
  // it as movie5.jpg.
  Walk Run(const Bytes& movie) { return RunMovie(dir_, movie); }
  Bytes File(const std::string& name) const { return ReadFile(dir_ / name); }
  // The listing includes movie.swf itself, so a run that writes nothing leaves one entry, not
  // none. Comparing it with a list needs a fixed order: movie.swf stands before movie1.jpg, as '.'
  // sorts before the digits.
  std::vector<std::string> Files() const { return dir_.Files(); }

  TempDir dir_;
};

// Tags that hold no image are passed over by their length without a line. Tag 77 has 100 bytes,
// too many for the six-bit length of a short header, so its skip depends on the 32-bit length that
// follows.
TEST_F(TagWalkTest, MovieWithoutImagesPrintsNothingAndWritesNothing) {
  const auto walk = Run(SwfBuilder()
                            .Tag(kSetBackgroundColor, {0x10, 0x20, 0x30})
                            .Tag(kShowFrame, {})
                            .LongTag(77, Repeat(0x55, 100))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines, "");
  EXPECT_EQ(walk.exitStatus, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.swf"});
}

TEST_F(TagWalkTest, WorkedExampleWithTablesOf533Bytes) {
  // 6 + 525 + 2 bytes make 533. The segment's length field 0x020F is 527, which counts its own two
  // bytes and the 525 after it, so the tables form one well-formed segment.
  const Bytes tables = Concat({{0xFF, 0xD8, 0xFF, 0xDB, 0x02, 0x0F}, Repeat(0x07, 525), {0xFF, 0xD9}});
  ASSERT_EQ(tables.size(), 533U);
  const auto walk = Run(SwfBuilder()
                            .Tag(kJpegTables, tables)
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines,
            "Jpeg Tables -> 533 bytes\n"
            "DefineBits -> movie1.jpg\n"
            "DefineBits2 -> movie2.jpg\n");
  EXPECT_EQ(walk.exitStatus, 0);
  EXPECT_EQ(Files(), (std::vector<std::string>{"movie.swf", "movie1.jpg", "movie2.jpg"}));
  const Bytes first = File("movie1.jpg");
  // The tables lose their last two bytes and the image its first two: 531 + 14 = 545. The size is
  // asserted first because the iterators at 531 below would lie outside a shorter file.
  ASSERT_EQ(first.size(), 531U + kImageBody.size());
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 531), Bytes(tables.begin(), tables.begin() + 531));
  EXPECT_EQ(Bytes(first.begin() + 531, first.end()), kImageBody);
  // DefineBitsJPEG2 brings its own tables, so the 533 bytes kept from the JPEGTables tag must not
  // appear here. Its 10 + 16 bytes lose the four at the seam and leave 22.
  EXPECT_EQ(File("movie2.jpg"), Concat({kKeptTables, kImageBody}));
}

// A JPEGTables tag replaces the tables kept before it instead of adding to them, and using them
// does not consume them: images 2 and 3 both get the second set, while image 1, met earlier, has
// the first.
TEST_F(TagWalkTest, DefineBitsUsesTheLatestTables) {
  const Bytes otherTables = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x42, 0xFF, 0xD9};
  const auto walk = Run(SwfBuilder()
                            .Tag(kJpegTables, kTables)
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Tag(kJpegTables, otherTables)
                            .Tag(kDefineBits, ImageBody(2, kImage))
                            .Tag(kDefineBits, ImageBody(3, kImage))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines,
            "Jpeg Tables -> 10 bytes\n"
            "DefineBits -> movie1.jpg\n"
            "Jpeg Tables -> 9 bytes\n"
            "DefineBits -> movie2.jpg\n"
            "DefineBits -> movie3.jpg\n");
  EXPECT_EQ(File("movie1.jpg"), Concat({kKeptTables, kImageBody}));
  // otherTables without its end marker, seven of its nine bytes.
  const Bytes second = Concat({{0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x42}, kImageBody});
  EXPECT_EQ(File("movie2.jpg"), second);
  EXPECT_EQ(File("movie3.jpg"), second);
}

// The first two bytes are the id, low byte first, so 05 00 is 5 and FF FF is 65535. Below two
// bytes there is no id, hence no line and no file. After the id, up to two bytes are dropped as
// the start marker: lengths 2, 3 and 4 leave the tables alone, and at length 5 the byte 0x99 is
// the first to be added.
TEST_F(TagWalkTest, DefineBitsOfEachLength) {
  struct Case {
    const char* label;
    Bytes body;  // the tag's bytes after its header
    std::string lines;
    bool written;
    Bytes file;
  } cases[] = {
      {"length 0: no id", {}, "", false, {}},
      {"length 1: no id", {0x01}, "", false, {}},
      {"length 2: id only", {0x05, 0x00}, "DefineBits -> movie5.jpg\n", true, kKeptTables},
      {"length 3", {0x05, 0x00, 0xFF}, "DefineBits -> movie5.jpg\n", true, kKeptTables},
      {"length 4: id and marker", {0x05, 0x00, 0xFF, 0xD8}, "DefineBits -> movie5.jpg\n", true, kKeptTables},
      {"length 5",
       {0x05, 0x00, 0xFF, 0xD8, 0x99},
       "DefineBits -> movie5.jpg\n",
       true,
       Concat({kKeptTables, {0x99}})},
      {"highest id",
       {0xFF, 0xFF, 0xFF, 0xD8, 0x99},
       "DefineBits -> movie65535.jpg\n",
       true,
       Concat({kKeptTables, {0x99}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Walk walk = RunMovie(dir, SwfBuilder()
                                        .Tag(kJpegTables, kTables)
                                        .Tag(kDefineBits, c.body)
                                        .Tag(kDefineBitsJpeg3, ImageBody(9, {1, 2, 3}))
                                        .End()
                                        .Build());
    // The DefineBits3 line shows that the walk kept its step.
    EXPECT_EQ(walk.lines, "Jpeg Tables -> 10 bytes\n" + c.lines + "DefineBits3 -> movie9.jpg\n");
    EXPECT_EQ(walk.exitStatus, 0);
    const auto files = dir.Files();
    if (c.written) {
      // Asserted, not expected, because files[1] is read next. Entry 0 is movie.swf, so the image
      // is entry 1 whatever its id.
      ASSERT_EQ(files.size(), 2U);
      EXPECT_EQ(ReadFile(dir / files[1]), c.file);
    } else {
      EXPECT_EQ(files, std::vector<std::string>{"movie.swf"});
    }
  }
}

// Without tables there is nothing to join, so the image keeps its own start marker. Dropping it
// here would leave a file that begins with FF DB.
TEST_F(TagWalkTest, DefineBitsBeforeAnyTablesIsWrittenAsStored) {
  const Bytes whole = Concat({kKeptTables, kImageBody});
  const auto walk = Run(SwfBuilder().Tag(kDefineBits, ImageBody(4, whole)).End().Build());
  EXPECT_EQ(walk.lines, "DefineBits -> movie4.jpg\n");
  EXPECT_EQ(File("movie4.jpg"), whole);
}

TEST_F(TagWalkTest, ShortJpegTablesResetTheTables) {
  // Modern authoring tools write an empty JPEGTables tag and whole streams in DefineBits.
  const Bytes whole = Concat({kKeptTables, kImageBody});
  // Lengths 0 to 3 are too short to keep as tables, but they still clear the ten bytes of the tag
  // before. Had those stayed in force, the file would begin with kKeptTables and then repeat the
  // table segment from the image's own stream.
  for (std::uint32_t length = 0; length < 4; ++length) {
    SCOPED_TRACE(length);
    TempDir dir;
    const Walk walk = RunMovie(dir, SwfBuilder()
                                        .Tag(kJpegTables, kTables)
                                        .Tag(kJpegTables, Repeat(0xEE, length))
                                        .Tag(kDefineBits, ImageBody(1, whole))
                                        .End()
                                        .Build());
    EXPECT_EQ(walk.lines, "Jpeg Tables -> 10 bytes\nJpeg Tables -> " + std::to_string(length) +
                              " bytes\nDefineBits -> movie1.jpg\n");
    EXPECT_EQ(ReadFile(dir / "movie1.jpg"), whole);
  }
}

// Four bytes is the shortest tag that keeps something. What is left, FF D8, takes the place of the
// start marker dropped from the image, so 2 + 14 bytes give kImage again.
TEST_F(TagWalkTest, JpegTablesOfFourBytesKeepTwo) {
  const auto walk = Run(SwfBuilder()
                            .Tag(kJpegTables, {0xFF, 0xD8, 0xFF, 0xD9})
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines, "Jpeg Tables -> 4 bytes\nDefineBits -> movie1.jpg\n");
  EXPECT_EQ(File("movie1.jpg"), kImage);
}

// The line names movie7.jpg, yet no such file may appear: for this tag the program prints the name
// and moves on. The value 16 before the image equals the size of kImage, and two bytes follow the
// image as its alpha data.
TEST_F(TagWalkTest, DefineBitsJpeg3IsReportedOnly) {
  const auto walk =
      Run(SwfBuilder()
              .Tag(kDefineBitsJpeg3, ImageBody(7, Concat({swftest::DWord(16), kImage, {0x78, 0x9C}})))
              .Tag(kDefineBits, ImageBody(8, kImage))
              .End()
              .Build());
  EXPECT_EQ(walk.lines, "DefineBits3 -> movie7.jpg\nDefineBits -> movie8.jpg\n");
  EXPECT_EQ(Files(), (std::vector<std::string>{"movie.swf", "movie8.jpg"}));
}

// A body of 0 or 1 bytes cannot hold the two-byte id, so none of the three image tags may print a
// line or write a file. The DefineBitsJPEG3 tag behind it holds an id alone, which is just enough
// for its line and proves that the walk arrived at the right place.
TEST_F(TagWalkTest, ImageTagsTooShortForAnIdArePassedOver) {
  for (const std::uint16_t code : {kDefineBits, kDefineBitsJpeg2, kDefineBitsJpeg3}) {
    // With braces, Bytes{0x03} is one byte of value 3, not three zero bytes.
    for (const Bytes& body : {Bytes{}, Bytes{0x03}}) {
      SCOPED_TRACE(std::to_string(code) + " of length " + std::to_string(body.size()));
      TempDir dir;
      const Walk walk =
          RunMovie(dir, SwfBuilder().Tag(code, body).Tag(kDefineBitsJpeg3, ImageBody(2, {})).End().Build());
      EXPECT_EQ(walk.lines, "DefineBits3 -> movie2.jpg\n");
      EXPECT_EQ(dir.Files(), std::vector<std::string>{"movie.swf"});
    }
  }
}

// The long header form is legal for short bodies too, so the form must not change what is printed
// or written. That includes the End tag: if its long form were not recognised, the walk would
// finish with "Unexpected end of file.".
TEST_F(TagWalkTest, LongTagHeadersAreHandledLikeShortOnes) {
  const auto walk = Run(SwfBuilder()
                            .LongTag(kJpegTables, kTables)
                            .LongTag(kDefineBits, ImageBody(1, kImage))
                            .LongTag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                            .LongTag(kDefineBitsJpeg3, ImageBody(3, kImage))
                            .LongTag(kEnd, {})
                            .Build());
  EXPECT_EQ(walk.lines,
            "Jpeg Tables -> 10 bytes\n"
            "DefineBits -> movie1.jpg\n"
            "DefineBits2 -> movie2.jpg\n"
            "DefineBits3 -> movie3.jpg\n");
  EXPECT_EQ(walk.exitStatus, 0);
  EXPECT_EQ(File("movie1.jpg"), Concat({kKeptTables, kImageBody}));
  EXPECT_EQ(File("movie2.jpg"), Concat({kKeptTables, kImageBody}));
}

TEST_F(TagWalkTest, LargeImageUsesTheLongHeader) {
  // With the id the tag has 70,004 bytes. That is more than 16 bits can count: a length cut to 16
  // bits would be 4,468 and lose the greater part of the image.
  const Bytes data = Concat({{0xFF, 0xD8}, Repeat(0x5A, 70000)});
  const auto walk = Run(SwfBuilder().Tag(kDefineBits, ImageBody(1, data)).End().Build());
  EXPECT_EQ(walk.lines, "DefineBits -> movie1.jpg\n");
  EXPECT_EQ(File("movie1.jpg"), data);
}

// What follows End is never read: neither the complete image tag nor the three stray bytes may
// cause a line, a file or an end-of-file message.
TEST_F(TagWalkTest, WalkStopsAtTheEndTag) {
  const auto walk = Run(SwfBuilder()
                            .Tag(kShowFrame, {})
                            .End()
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Raw({0x12, 0x34, 0x56})
                            .Build());
  EXPECT_EQ(walk.lines, "");
  EXPECT_EQ(walk.exitStatus, 0);
  EXPECT_EQ(Files(), std::vector<std::string>{"movie.swf"});
}

// The second image is 4 bytes and the first 16, so an exact match also shows that the file was
// emptied before the second write; otherwise 12 old bytes would trail the new ones.
TEST_F(TagWalkTest, RepeatedIdOverwritesTheFirstFile) {
  const Bytes other = {0xFF, 0xD8, 0x01, 0x02};
  const auto walk = Run(SwfBuilder()
                            .Tag(kDefineBits, ImageBody(3, kImage))
                            .Tag(kDefineBitsJpeg2, ImageBody(3, other))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines, "DefineBits -> movie3.jpg\nDefineBits2 -> movie3.jpg\n");
  EXPECT_EQ(File("movie3.jpg"), other);
}

// Running out of input is reported on its own line but still counts as success, with exit status
// 0. The bytes 3F 03 make the word 0x033F, whose low six bits are 63, the sign that a 32-bit
// length follows; only two of its four bytes are there. The image case claims 8 bytes and holds 5,
// and its line still comes first, since the id was complete.
TEST_F(TagWalkTest, MissingEndTagEndsTheWalkAtTheEndOfTheInput) {
  struct Case {
    const char* label;
    Bytes tags;
    std::string lines;
  } cases[] = {
      {"no tag at all", {}, "Unexpected end of file.\n"},
      {"at a tag boundary", Concat({TagHeader(kShowFrame, 0), TagHeader(kSetBackgroundColor, 3), {1, 2, 3}}),
       "Unexpected end of file.\n"},
      {"inside a short header", {0x40}, "Unexpected end of file.\n"},
      {"inside a long length", {0x3F, 0x03, 0x10, 0x00}, "Unexpected end of file.\n"},
      {"inside a tag", Concat({TagHeader(kSetBackgroundColor, 3), {1}}), "Unexpected end of file.\n"},
      {"inside an image", Concat({TagHeader(kDefineBits, 8), Word(6), {0xFF, 0xD8, 0x01}}),
       "DefineBits -> movie6.jpg\nUnexpected end of file.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Walk walk = RunMovie(dir, SwfBuilder().Raw(c.tags).Build());
    EXPECT_EQ(walk.lines, c.lines);
    EXPECT_EQ(walk.exitStatus, 0);
  }
}

// Lengths from 2^31 up turn negative in a signed 32-bit integer, so these cases catch a signed
// skip or count. The JPEGTables line must print 4294967295, not -1. End stops the walk by its code
// alone, whatever its length, which is why that case has no end-of-file line.
TEST_F(TagWalkTest, HugeLengthsMoveForwardAndCopyOnlyWhatIsThere) {
  struct Case {
    const char* label;
    std::uint16_t code;
    std::uint32_t length;
    std::string lines;
  } cases[] = {
      {"unknown tag of 2^31", 77, 0x80000000U, "Unexpected end of file.\n"},
      {"unknown tag of 2^32 - 1", 77, 0xFFFFFFFFU, "Unexpected end of file.\n"},
      {"End of 2^32 - 1", kEnd, 0xFFFFFFFFU, ""},
      {"DefineBits of 2^32 - 1", kDefineBits, 0xFFFFFFFFU,
       "DefineBits -> movie1.jpg\nUnexpected end of file.\n"},
      {"DefineBitsJPEG2 of 2^31", kDefineBitsJpeg2, 0x80000000U,
       "DefineBits2 -> movie1.jpg\nUnexpected end of file.\n"},
      {"DefineBitsJPEG3 of 2^31 + 1", kDefineBitsJpeg3, 0x80000001U,
       "DefineBits3 -> movie1.jpg\nUnexpected end of file.\n"},
      {"JPEGTables of 2^32 - 1", kJpegTables, 0xFFFFFFFFU,
       "Jpeg Tables -> 4294967295 bytes\nUnexpected end of file.\n"},
  };
  // Two bytes of id and 16 of image: 18 bytes against claims of two billion and more.
  const Bytes held = Concat({Word(1), kImage});  // what the movie really holds after the header
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Walk walk =
        RunMovie(dir, SwfBuilder().Raw(Concat({LongTagHeader(c.code, c.length), held})).Build());
    EXPECT_EQ(walk.lines, c.lines);
    EXPECT_EQ(walk.exitStatus, 0);
    // A buffer sized by the claimed length would take gigabytes: of memory
    // touched, or of address space, which the runs are not given. Under
    // valgrind its own memory counts, about 64 MiB of it.
    if (!UnderValgrind()) {
      // peakKib is in KiB, so the limit is 64 MiB.
      EXPECT_LT(walk.peakKib, 64 * 1024);
    }
    // No tables come before this tag, so the image is written as stored, and the expected bytes
    // are those of kImage. The unknown, End, JPEGTables and DefineBitsJPEG3 cases write no file to
    // read.
    if (c.code == kDefineBits) {
      EXPECT_EQ(ReadFile(dir / "movie1.jpg"), Concat({{0xFF, 0xD8}, kImageBody}));
    } else if (c.code == kDefineBitsJpeg2) {
      EXPECT_EQ(ReadFile(dir / "movie1.jpg"), kImage);
    }
  }
}

TEST_F(TagWalkTest, HugeSkipDoesNotMoveBack) {
  // A walk that took 2^32 - 1 as a skip of -1 would read the header's last
  // byte (0xFF) again, and with the byte after it (0x08) a DefineBitsJPEG3
  // header of long form: the bytes after the huge tag are made to read as
  // one, with id 9.
  const auto walk = Run(SwfBuilder()
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Raw(LongTagHeader(77, 0xFFFFFFFFU))
                            .Raw(Concat({{0x08}, swftest::DWord(2), Word(9)}))
                            .Build());
  EXPECT_EQ(walk.lines, "DefineBits -> movie1.jpg\nUnexpected end of file.\n");
}

TEST_F(TagWalkTest, JpegTablesCutShortKeepWhatIsThere) {
  // The tables tag claims 100 bytes but the movie ends after 6.
  const auto walk = Run(
      SwfBuilder().Raw(Concat({TagHeader(kJpegTables, 100), {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02}})).Build());
  // The line shows the length claimed in the header, 100, not the 6 bytes present.
  EXPECT_EQ(walk.lines, "Jpeg Tables -> 100 bytes\nUnexpected end of file.\n");
}

// The joining steps from marker to marker by the segment lengths until it meets an end marker. If
// two more bytes follow, it drops those four; in the first case 10 + 16 bytes become 22. Data that
// does not fit this pattern is written unchanged.
TEST_F(TagWalkTest, Jpeg2Layouts) {
  // Here the steps pass the DB and C0 segments and stop at the scan marker FF DA. Scan data has no
  // segment lengths to follow, so the end marker behind it is not searched for.
  const Bytes whole = Concat({kKeptTables, kImageBody});  // a single complete stream
  // Neither this nor the GIF data opens with a JPEG marker, so both are stored as they are, though
  // the file is still named .jpg.
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H'};
  const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00};
  // A segment length counts its own two bytes, so 2 is an empty segment and 1 is invalid. A length
  // of 0x40 with two bytes left points beyond the tag. In both cases the search gives up and
  // nothing is dropped. The three rows with an end marker after kTables set the limit: with 0 or 1
  // byte behind it the marker stays, with 2 all four bytes go.
  struct Case {
    const char* label;
    Bytes data;  // the JPEG data after the id
    Bytes file;
  } cases[] = {
      {"tables then image", Concat({kTables, kImage}), Concat({kKeptTables, kImageBody})},
      {"end and start marker, then a whole stream", Concat({{0xFF, 0xD9, 0xFF, 0xD8}, whole}), whole},
      {"empty tables stream, then a whole stream", Concat({{0xFF, 0xD8, 0xFF, 0xD9}, whole}), whole},
      {"segment of length 2", Concat({{0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x02, 0xFF, 0xD9}, kImage}),
       Concat({{0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x02}, kImageBody})},
      {"single stream runs into its scan", whole, whole},
      {"scan that reads like segments up to an end marker",
       {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xAB, 0xCD},
       {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xAB, 0xCD}},
      {"PNG data", png, png},
      {"GIF data", gif, gif},
      {"segment length below 2",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0x42},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0x42}},
      {"segment longer than the tag",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40, 0x01, 0x02},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40, 0x01, 0x02}},
      {"segment ending at the tag end",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x01, 0x02}},
      {"marker without 0xFF", {0xFF, 0xD8, 0x12, 0xD9, 0xFF, 0xD8}, {0xFF, 0xD8, 0x12, 0xD9, 0xFF, 0xD8}},
      {"end marker last in the tag", Concat({kTables}), kTables},
      {"end marker and one byte", Concat({kTables, {0xFF}}), Concat({kTables, {0xFF}})},
      {"end marker and two bytes", Concat({kTables, {0xFF, 0xD8}}), kKeptTables},
      {"one byte", {0xFF}, {0xFF}},
      {"cut inside a length field", {0xFF, 0xD8, 0xFF, 0xDB, 0x00}, {0xFF, 0xD8, 0xFF, 0xDB, 0x00}},
      {"empty", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The DefineBitsJPEG3 tag behind the image shows that the walk continues from the tag's
    // length, wherever the search for the seam ended.
    const Walk walk = RunMovie(dir, SwfBuilder()
                                        .Tag(kDefineBitsJpeg2, ImageBody(2, c.data))
                                        .Tag(kDefineBitsJpeg3, ImageBody(3, {}))
                                        .End()
                                        .Build());
    EXPECT_EQ(walk.lines, "DefineBits2 -> movie2.jpg\nDefineBits3 -> movie3.jpg\n");
    EXPECT_EQ(ReadFile(dir / "movie2.jpg"), c.file);
  }
}

TEST_F(TagWalkTest, OutputThatCannotBeCreatedIsReportedAndTheWalkGoesOn) {
  // A directory under the output name makes creating the file fail even for root, which removing
  // write permission would not.
  std::filesystem::create_directory(dir_ / "movie1.jpg");
  std::filesystem::create_directory(dir_ / "movie2.jpg");
  const auto walk = Run(SwfBuilder()
                            .Tag(kJpegTables, kTables)
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                            .Tag(kDefineBits, ImageBody(3, kImage))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines,
            "Jpeg Tables -> 10 bytes\n"
            "DefineBits -> movie1.jpg\n"
            "Error creating file.\n"
            "DefineBits2 -> movie2.jpg\n"
            "Error creating file.\n"
            "DefineBits -> movie3.jpg\n");
  // One failed file is enough for exit status 1, although the last image was written.
  EXPECT_EQ(walk.exitStatus, 1);
  // The tables outlive the failed writes, so image 3 is still joined to them.
  EXPECT_EQ(File("movie3.jpg"), Concat({kKeptTables, kImageBody}));
}

// The joining drops the end-of-image marker and the two bytes after it only
// when the movie holds those bytes, whatever length the tag claims.
TEST_F(TagWalkTest, Jpeg2CutShortByTheEndOfTheMovie) {
  struct Case {
    const char* label;
    Bytes held;  // the tag's data that the movie holds; the tag claims 256 bytes
    // When the four bytes at the seam are all held they are dropped, so FF D8 FF D9 FF D8 leaves
    // FF D8. With the end marker's followers missing or only half there, the data stays as stored.
    // The last case holds 14 bytes and keeps 10.
    Bytes file;
  } cases[] = {
      {"ends after the end marker", {0xFF, 0xD8, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD9}},
      {"one byte after the end marker", {0xFF, 0xD8, 0xFF, 0xD9, 0xFF}, {0xFF, 0xD8, 0xFF, 0xD9, 0xFF}},
      {"two bytes after the end marker", {0xFF, 0xD8, 0xFF, 0xD9, 0xFF, 0xD8}, {0xFF, 0xD8}},
      {"inside the image", Concat({kTables, {0xFF, 0xD8, 0xFF, 0xC0}}), Concat({kKeptTables, {0xFF, 0xC0}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Walk walk =
        RunMovie(dir, SwfBuilder().Raw(Concat({TagHeader(kDefineBitsJpeg2, 256), Word(2), c.held})).Build());
    EXPECT_EQ(walk.lines, "DefineBits2 -> movie2.jpg\nUnexpected end of file.\n");
    EXPECT_EQ(ReadFile(dir / "movie2.jpg"), c.file);
  }
}

// A link planted at an image's name must not send the picture over another file.
TEST_F(TagWalkTest, SymbolicLinkAtAnImageNameIsNotFollowed) {
  WriteFile(dir_ / "target", {0x01, 0x02});
  // A relative link is resolved from the directory that holds it, so "target" means the file
  // written just above.
  ASSERT_EQ(symlink("target", (dir_ / "movie1.jpg").c_str()), 0);
  // A dangling link: creating movie2.jpg through it would bring the file "missing" into being,
  // which is checked below.
  ASSERT_EQ(symlink("missing", (dir_ / "movie2.jpg").c_str()), 0);
  WriteFile(dir_ / "movie3.jpg", Repeat(0x33, 100));  // a regular file is replaced
  const auto walk = Run(SwfBuilder()
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Tag(kDefineBitsJpeg2, ImageBody(2, kImage))
                            .Tag(kDefineBitsJpeg2, ImageBody(3, kImage))
                            .End()
                            .Build());
  EXPECT_EQ(walk.lines,
            "DefineBits -> movie1.jpg\n"
            "Error creating file.\n"
            "DefineBits2 -> movie2.jpg\n"
            "Error creating file.\n"
            "DefineBits2 -> movie3.jpg\n");
  EXPECT_EQ(walk.exitStatus, 1);
  EXPECT_EQ(File("target"), (Bytes{0x01, 0x02}));
  EXPECT_FALSE(swftest::FileExists(dir_ / "missing"));
  EXPECT_EQ(File("movie3.jpg"), kImage);
}

// The movie is named without its extension and in a subdirectory. The program has to find
// sub/clip.swf and keep "sub/" in the image name, or the picture would land in the working
// directory.
TEST_F(TagWalkTest, ImagesAreWrittenBesideTheMovie) {
  std::filesystem::create_directory(dir_ / "sub");
  WriteFile(dir_ / "sub/clip.swf", SwfBuilder().Tag(kDefineBits, ImageBody(12, kImage)).End().Build());
  const auto run = swftest::RunZorbxProgram(dir_.Path(), {"sub/clip"});
  // The output is searched instead of compared whole, so other text printed by the program does
  // not matter here.
  EXPECT_NE(run.output.find("DefineBits -> sub/clip12.jpg\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "sub/clip12.jpg"), kImage);
}

// With ".swf" taken off the argument nothing is left, so the image name is the id and ".jpg"
// alone.
TEST_F(TagWalkTest, EmptyBaseName) {
  WriteFile(dir_ / ".swf", SwfBuilder().Tag(kDefineBits, ImageBody(12, kImage)).End().Build());
  const auto run = swftest::RunZorbxProgram(dir_.Path(), {".swf"});
  EXPECT_NE(run.output.find("DefineBits -> 12.jpg\n"), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ / "12.jpg"), kImage);
}

// Every cut of a movie ends the walk with the lines of the whole movie up to
// the cut, then "Unexpected end of file."; each file holds the start of what
// the whole movie gives or, where the cut takes the bytes that the joining
// would drop, the start of the data as stored; never a byte that the cut
// movie does not hold.
TEST_F(TagWalkTest, EveryCutEndsCleanly) {
  const Bytes movie = SwfBuilder()
                          .Tag(kJpegTables, kTables)
                          .Tag(kDefineBits, ImageBody(1, kImage))
                          .LongTag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, kImage))
                          .Tag(kDefineBitsJpeg3, ImageBody(4, kImage))
                          .End()
                          .Build();
  // Cuts start right behind the movie header, so only the tags are cut.
  const std::size_t headerSize = SwfBuilder().HeaderSize();
  const Walk whole = Run(movie);
  ASSERT_EQ(whole.lines,
            "Jpeg Tables -> 10 bytes\n"
            "DefineBits -> movie1.jpg\n"
            "DefineBits2 -> movie2.jpg\n"
            "DefineBits2 -> movie3.jpg\n"
            "DefineBits3 -> movie4.jpg\n");
  // There is no fourth entry, because DefineBitsJPEG3 writes no file.
  const Bytes wholeFiles[] = {File("movie1.jpg"), File("movie2.jpg"), File("movie3.jpg")};
  // Only image 2 differs between the two arrays. Cut one byte after the end marker of its tables,
  // it holds 11 bytes ending in FF D9 FF, which begin the stored data but not the joined file,
  // where C0 follows the first FF.
  const Bytes stored[] = {wholeFiles[0], Concat({kTables, kImage}), kImage};

  // The range stops short of the full size, so at least the last byte of the End tag is missing
  // and each cut must end with the end-of-file line.
  for (std::size_t cut = headerSize; cut < movie.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    TempDir dir;
    const Walk walk = RunMovie(dir, Bytes(movie.begin(), movie.begin() + static_cast<long>(cut)));
    EXPECT_EQ(walk.exitStatus, 0);
    const std::string lines = walk.lines;
    const std::string ending = "Unexpected end of file.\n";
    // Without this stop, the subtraction below would wrap for shorter output and substr would
    // throw.
    ASSERT_GE(lines.size(), ending.size());
    EXPECT_EQ(lines.substr(lines.size() - ending.size()), ending);
    const std::string before = lines.substr(0, lines.size() - ending.size());
    // Compares just the first before.size() characters, so it asks whether the lines printed so
    // far begin the full output. An empty text, from a cut before the first complete header,
    // passes.
    EXPECT_EQ(whole.lines.compare(0, before.size(), before), 0) << lines;
    for (int i = 0; i < 3; ++i) {
      const std::string name = "movie" + std::to_string(i + 1) + ".jpg";
      // A cut ahead of an image's id leaves no file for it, which is allowed.
      if (!swftest::FileExists(dir / name)) {
        continue;
      }
      const Bytes part = ReadFile(dir / name);
      const auto startsWith = [&part](const Bytes& full) {
        // The size is tested first because std::equal reads as many bytes from full as part has.
        // An empty part counts as a start.
        return part.size() <= full.size() && std::equal(part.begin(), part.end(), full.begin());
      };
      EXPECT_TRUE(startsWith(wholeFiles[i]) || startsWith(stored[i])) << name;
    }
  }
}

}  // namespace
