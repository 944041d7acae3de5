// Files and tags around the size of the stdio buffer (64 KiB) and around the
// distance up to which a skip reads instead of seeking (512 bytes).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::Concat;
using swftest::ImageBody;
using swftest::Pattern;
using swftest::ReadFile;
using swftest::Repeat;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::WriteFile;
using namespace swftest;  // tag codes

String PathIn(const TempDir& dir, const std::string& name) { return String((dir / name).c_str()); }

// Opens a file of `bytes` in `dir` and moves to `start` with byte reads, so
// that the stdio buffer is filled as a walk fills it.
void OpenAt(BinaryFile& file, const TempDir& dir, const Bytes& bytes, std::uint32_t start) {
  WriteFile(dir / "data", bytes);
  file.OpenRead(PathIn(dir, "data"));
  for (std::uint32_t i = 0; i < start; ++i) {
    file.ReadByte();
  }
}

TEST(BufferBoundaryTest, BytesWrittenAndReadAcrossTheBuffer) {
  struct Case {
    std::uint32_t size;
    std::uint8_t last;  // the file's last byte
  } cases[] = {{65535, 23}, {65536, 24}, {65537, 25}, {131073, 50}, {200000, 203}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir;
    const Bytes bytes = Pattern(c.size);
    BinaryFile out;
    out.OpenWrite(PathIn(dir, "data"));
    for (const std::uint8_t b : bytes) {
      out.WriteByte(b);
    }
    EXPECT_EQ(out.Status(), FileOk);
    out.Close();
    EXPECT_EQ(out.Status(), FileOk);
    const Bytes written = ReadFile(dir / "data");
    ASSERT_EQ(written.size(), c.size);
    EXPECT_EQ(written.back(), c.last);
    EXPECT_TRUE(written == bytes);

    BinaryFile in;
    in.OpenRead(PathIn(dir, "data"));
    Bytes read(c.size);
    in.ReadBytes(read.data(), c.size);
    EXPECT_EQ(in.Status(), FileOk);
    EXPECT_TRUE(read == bytes);
    EXPECT_EQ(in.Tell(), c.size);
    EXPECT_EQ(in.ReadByte(), 0xFF);
    EXPECT_EQ(in.Status(), FileReadError);
  }
}

// One object through several files keeps one buffer; each file must get only its own bytes.
TEST(BufferBoundaryTest, OneObjectReopenedOnOtherFiles) {
  TempDir dir;
  WriteFile(dir / "first", Pattern(70000));
  BinaryFile file;
  file.OpenRead(PathIn(dir, "first"));
  EXPECT_EQ(file.ReadByte(), 0);
  file.SetPos(65536);
  EXPECT_EQ(file.ReadByte(), 25);
  file.Close();

  file.OpenWrite(PathIn(dir, "second"));
  file.WriteByte(0xA1);
  file.WriteByte(0xA2);
  file.Close();
  EXPECT_EQ(ReadFile(dir / "second"), (Bytes{0xA1, 0xA2}));

  file.OpenAppend(PathIn(dir, "first"));
  file.WriteByte(0xB1);
  file.Close();
  const Bytes first = ReadFile(dir / "first");
  ASSERT_EQ(first.size(), 70001U);
  EXPECT_EQ(first[69999], 221);
  EXPECT_EQ(first[70000], 0xB1);

  file.OpenRead(PathIn(dir, "second"));
  EXPECT_EQ(file.ReadByte(), 0xA1);
  EXPECT_EQ(file.ReadByte(), 0xA2);
  EXPECT_EQ(file.ReadByte(), 0xFF);
  EXPECT_EQ(file.Status(), FileReadError);
}

TEST(BufferBoundaryTest, ReadingBackWhatIsStillBuffered) {
  TempDir dir;
  BinaryFile file;
  file.OpenWrite(PathIn(dir, "data"));
  for (const std::uint8_t b : Pattern(70000)) {
    file.WriteByte(b);
  }
  file.SetPos(65534);
  struct Case {
    std::uint32_t position;
    std::uint8_t value;
  } cases[] = {{65534, 23}, {65535, 24}, {65536, 25}, {65537, 26}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(file.Tell(), c.position);
    EXPECT_EQ(file.ReadByte(), c.value);
    EXPECT_EQ(file.Status(), FileOk);
  }
  EXPECT_EQ(file.Size(), 70000U);
}

// Blocks that end before, at and after the end of the file, and that cross
// the 64 KiB stdio buffer and the 128 KiB copy block: the bytes, the 0xFF
// padding, the count, the status and the position are those of as many
// ReadByte() calls.
TEST(BufferBoundaryTest, BlockReadsAcrossTheEndOfTheFile) {
  struct Case {
    std::uint32_t fileSize;
    std::uint32_t start;  // where the block read begins
    std::uint32_t n;
    std::uint32_t got;  // bytes from the file
    FileStatus status;
  } cases[] = {
      {200000, 0, 65536, 65536, FileOk},
      {200000, 1, 65536, 65536, FileOk},
      {200000, 65535, 131073, 131073, FileOk},
      {200000, 68927, 131073, 131073, FileOk},
      {200000, 68928, 131073, 131072, FileReadError},
      {200000, 199999, 2, 1, FileReadError},
      {200000, 200000, 3, 0, FileReadError},
      {65536, 0, 65537, 65536, FileReadError},
      {131072, 65536, 131072, 65536, FileReadError},
      {131072, 1, 131071, 131071, FileOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fileSize) + " from " + std::to_string(c.start) + " n " +
                 std::to_string(c.n));
    TempDir dir;
    const Bytes bytes = Pattern(c.fileSize);
    BinaryFile in;
    OpenAt(in, dir, bytes, c.start);
    Bytes block(c.n, 0x00);
    EXPECT_EQ(in.ReadBytes(block.data(), c.n), c.got);
    EXPECT_EQ(in.Status(), c.status);
    EXPECT_FALSE(in.ReadFailed());
    EXPECT_TRUE(std::equal(block.begin(), block.begin() + c.got, bytes.begin() + c.start));
    EXPECT_EQ(std::count(block.begin() + c.got, block.end(), 0xFF), c.n - c.got);
    EXPECT_EQ(in.Tell(), c.start + c.got);
  }
}

TEST(BufferBoundaryTest, TransfersCopyOnlyWhatTheFileHolds) {
  struct Case {
    std::uint32_t fileSize;
    std::uint32_t start;
    std::uint32_t n;
    std::uint32_t moved;
    FileStatus inputStatus;
  } cases[] = {
      {300000, 0, 300000, 300000, FileOk},
      {300000, 7, 131072, 131072, FileOk},
      {300000, 65536, 262145, 234464, FileReadError},
      {300000, 299999, 1, 1, FileOk},
      {300000, 300000, 1, 0, FileReadError},
      {300000, 0, 0xFFFFFFFFU, 300000, FileReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " n " + std::to_string(c.n));
    TempDir dir;
    const Bytes bytes = Pattern(c.fileSize);
    BinaryFile in;
    OpenAt(in, dir, bytes, c.start);
    BinaryFile out;
    out.OpenWrite(PathIn(dir, "copy"));
    out.WriteByte(0xEE);  // the transfer goes after what is already written
    EXPECT_EQ(in.Transfer(out, c.n), c.moved);
    EXPECT_EQ(in.Status(), c.inputStatus);
    EXPECT_EQ(out.Status(), FileOk);
    EXPECT_EQ(in.Tell(), c.start + c.moved);
    out.Close();
    const Bytes expected =
        Concat({{0xEE}, Bytes(bytes.begin() + c.start, bytes.begin() + c.start + c.moved)});
    EXPECT_TRUE(ReadFile(dir / "copy") == expected);
  }
}

TEST(BufferBoundaryTest, TransferOfNothingLeavesBothStatuses) {
  TempDir dir;
  WriteFile(dir / "data", {1});
  BinaryFile in;
  in.OpenRead(PathIn(dir, "data"));
  in.Skip(-5);  // FileSeekError
  BinaryFile out;
  out.OpenRead(PathIn(dir, "data"));
  out.WriteByte(1);  // FileWriteError: opened for reading only
  EXPECT_EQ(in.Transfer(out, 0), 0U);
  EXPECT_EQ(in.Status(), FileSeekError);
  EXPECT_EQ(out.Status(), FileWriteError);
}

TEST(BufferBoundaryTest, BlockWritesAcrossTheBuffer) {
  struct Case {
    std::uint32_t before;  // bytes written one at a time first
    std::uint32_t n;       // then one block
  } cases[] = {{0, 0}, {0, 65535}, {0, 65536}, {1, 65536}, {65535, 2}, {100, 300000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.n));
    TempDir dir;
    const Bytes bytes = Pattern(c.before + c.n);
    BinaryFile out;
    out.OpenWrite(PathIn(dir, "data"));
    for (std::uint32_t i = 0; i < c.before; ++i) {
      out.WriteByte(bytes[i]);
    }
    out.WriteBytes(bytes.data() + c.before, c.n);
    EXPECT_EQ(out.Status(), FileOk);
    EXPECT_EQ(out.Tell(), c.before + c.n);
    EXPECT_FALSE(out.WriteFailed());
    out.Close();
    EXPECT_TRUE(ReadFile(dir / "data") == bytes);
  }
}

// A small picture in one stream, and in tables and image as stored.
const Bytes& kTables = swftest::kTinyTables;
const Bytes& kImage = swftest::kTinyImage;
const Bytes kJoined = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xC0, 0x00,
                       0x03, 0x01, 0xFF, 0xDA, 0x00, 0x02, 0x11, 0x22, 0x33, 0xFF, 0xD9};

class BufferBoundaryWalkTest : public ::testing::Test {
 protected:
  // Runs the program on `movie`; gives what it printed after the header report.
  std::string Run(const Bytes& movie) {
    const swftest::Walk walk = swftest::RunMovie(dir_, movie);
    exitStatus_ = walk.exitStatus;
    return walk.lines;
  }
  Bytes File(const std::string& name) const { return ReadFile(dir_ / name); }

  TempDir dir_;
  int exitStatus_ = -1;
};

// Tags that the walk passes over, shorter and longer than a skip that reads.
TEST_F(BufferBoundaryWalkTest, PassingOverTagsOfEachLength) {
  const std::uint32_t lengths[] = {0, 1, 2, 511, 512, 513, 4096, 65536, 70000};
  for (const std::uint32_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string lines = Run(SwfBuilder()
                                      .LongTag(77, Repeat(0xFF, length))
                                      .Tag(kDefineBitsJpeg2, ImageBody(1, Concat({kTables, kImage})))
                                      .LongTag(kDefineShape, Repeat(0x3F, length))
                                      .Tag(kDefineBitsJpeg2, ImageBody(2, kImage))
                                      .End()
                                      .Build());
    EXPECT_EQ(lines,
              "DefineBits2 -> movie1.jpg\n"
              "DefineBits2 -> movie2.jpg\n");
    EXPECT_EQ(exitStatus_, 0);
    EXPECT_EQ(File("movie1.jpg"), kJoined);
    EXPECT_EQ(File("movie2.jpg"), kImage);
  }
}

TEST_F(BufferBoundaryWalkTest, MovieEndingInsideATagPassedOver) {
  struct Case {
    std::uint32_t length;  // the tag's claimed length
    std::size_t held;      // the bytes of it that the movie holds
  } cases[] = {{2, 1}, {512, 0}, {512, 511}, {513, 512}, {70000, 511}, {70000, 69999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.held));
    const std::string lines = Run(SwfBuilder()
                                      .Tag(kDefineBitsJpeg2, ImageBody(1, kImage))
                                      .Raw(LongTagHeader(77, c.length))
                                      .Raw(Repeat(0x00, c.held))
                                      .Build());
    EXPECT_EQ(lines,
              "DefineBits2 -> movie1.jpg\n"
              "Unexpected end of file.\n");
    EXPECT_EQ(exitStatus_, 0);
    EXPECT_EQ(File("movie1.jpg"), kImage);
  }
}

// Image data longer than the buffers, whole and cut short, of both kinds.
TEST_F(BufferBoundaryWalkTest, ImagesLongerThanTheBuffer) {
  const Bytes scan = Pattern(150000);
  const Bytes imageBody =
      Concat({{0xFF, 0xC0, 0x00, 0x03, 0x01, 0xFF, 0xDA, 0x00, 0x02}, scan, {0xFF, 0xD9}});
  const Bytes image = Concat({{0xFF, 0xD8}, imageBody});
  const Bytes kept = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB};
  struct Case {
    const char* label;
    std::uint16_t code;
    Bytes data;          // after the character id
    std::size_t cut;     // bytes of the tag's data that the movie holds
    std::size_t length;  // of the file written
    std::string lines;
  } cases[] = {
      {"DefineBits whole", kDefineBits, image, 150013, 150019, "DefineBits -> movie1.jpg\n"},
      {"DefineBits cut in the buffer's second fill", kDefineBits, image, 65538, 65544,
       "DefineBits -> movie1.jpg\nUnexpected end of file.\n"},
      {"JPEG2 whole", kDefineBitsJpeg2, Concat({kTables, image}), 150023, 150019,
       "DefineBits2 -> movie1.jpg\n"},
      {"JPEG2 cut", kDefineBitsJpeg2, Concat({kTables, image}), 131082, 131078,
       "DefineBits2 -> movie1.jpg\nUnexpected end of file.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_LE(c.cut, c.data.size());
    const bool whole = c.cut == c.data.size();
    SwfBuilder movie;
    movie.Tag(kJpegTables, kTables);
    if (whole) {
      movie.Tag(c.code, ImageBody(1, c.data)).End();
    } else {
      movie.Raw(LongTagHeader(c.code, static_cast<std::uint32_t>(2 + c.data.size())))
          .Raw(Concat({Word(1), Bytes(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(c.cut))}));
    }
    EXPECT_EQ(Run(movie.Build()), "Jpeg Tables -> 10 bytes\n" + c.lines);
    const Bytes file = File("movie1.jpg");
    ASSERT_EQ(file.size(), c.length);
    const Bytes wholeFile = Concat({kept, imageBody});
    EXPECT_TRUE(Bytes(wholeFile.begin(), wholeFile.begin() + static_cast<std::ptrdiff_t>(c.length)) == file);
  }
}

}  // namespace
