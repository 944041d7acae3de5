// Relative moves, positions and the file size, up to the edge of 32 bits.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "binfile/BinaryFile.hpp"
#include "tests/support/BinaryFileFixture.hpp"

namespace {

using swftest::Bytes;
using swftest::Counting;
using swftest::ReadFile;
using swftest::WriteFile;
using BinaryFilePositionTest = swftest::BinaryFileTest;

// The refused move leaves the position at 0. Skip(1) then lands on 1 and reads the byte 2, and its
// success also replaces the earlier error.
TEST_F(BinaryFilePositionTest, SkipBeforeTheStartFails) {
  OpenWith({1, 2});
  file_.Skip(-5);
  EXPECT_EQ(file_.Status(), FileSeekError);
  file_.Skip(1);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 2);
}

// Counting fills the file so that each byte equals its own position, which lets a read confirm
// where SetPos went. Moving past the end is allowed and only the read there fails. A failed read
// does not advance, so Tell still gives 5 or 9 afterwards.
TEST_F(BinaryFilePositionTest, TellAndSetPos) {
  OpenWith(Counting(5));
  struct Case {
    std::uint32_t position;
    std::uint8_t next;
    FileStatus readStatus;
    std::uint32_t after;  // Tell() after that read
  } cases[] = {
      {0, 0, FileOk, 1},           {4, 4, FileOk, 5},           {2, 2, FileOk, 3},
      {5, 0xFF, FileReadError, 5}, {9, 0xFF, FileReadError, 9},  // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    file_.SetPos(c.position);
    EXPECT_EQ(file_.Status(), FileOk);
    EXPECT_EQ(file_.Tell(), c.position);
    EXPECT_EQ(file_.Status(), FileOk);
    EXPECT_EQ(file_.ReadByte(), c.next);
    EXPECT_EQ(file_.Status(), c.readStatus);
    EXPECT_EQ(file_.Tell(), c.after);
    EXPECT_EQ(file_.Status(), FileOk);  // a good Tell clears the read error
  }
}

TEST_F(BinaryFilePositionTest, SetPosGoesBackToWhereTellWas) {
  OpenWith(Counting(10));
  file_.Skip(6);
  const std::uint32_t mark = file_.Tell();
  EXPECT_EQ(mark, 6U);
  // From 6 back by 4 gives position 2, whose byte is 2. The mark then restores 6 whatever moves
  // came between.
  file_.Skip(-4);
  EXPECT_EQ(file_.ReadByte(), 2);
  file_.SetPos(mark);
  EXPECT_EQ(file_.ReadByte(), 6);
}

TEST_F(BinaryFilePositionTest, PositionsAtTheEdgeOf32Bits) {
  // Moves only: nothing is written, so the file stays empty.
  BinaryFile f;
  f.OpenWrite(PathOf("far"));
  ASSERT_EQ(f.Status(), FileOk);
  f.SetPos(0xFFFFFFFF);
  EXPECT_EQ(f.Status(), FileOk);
  // 0xFFFFFFFF is both the last position Tell can express and the value it returns on failure.
  // Only Status tells the two apart, so it is checked after each call.
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileOk);
  f.Skip(1);
  ASSERT_EQ(f.Status(), FileOk);
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);  // 0x100000000 has no 32-bit form
  EXPECT_EQ(f.Size(), 0U);
  EXPECT_EQ(f.Status(), FileOk);
  f.Skip(-2);  // Size went back to 0x100000000, not to a cut-down position
  EXPECT_EQ(f.Tell(), 0xFFFFFFFEU);
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFilePositionTest, SizeOfAFileLongerThan32Bits) {
  const std::string path = dir_ / "huge";
  WriteFile(path, {});
  std::error_code error;
  // The size is 4 GiB plus one byte, just beyond what 32 bits hold. The overload with an error
  // code does not throw on a file system error, so the test can skip instead of fail.
  std::filesystem::resize_file(path, 0x100000001ULL, error);  // sparse: no data blocks
  if (error) {
    GTEST_SKIP() << "this file system cannot hold a file of 4 GiB: " << error.message();
  }
  BinaryFile f;
  f.OpenRead(String(path.c_str()));
  ASSERT_EQ(f.Status(), FileOk);
  // A position other than 0 makes it visible that Size restores the place even when the size
  // itself cannot be returned.
  f.SetPos(3);
  EXPECT_EQ(f.Size(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);
  EXPECT_EQ(f.Tell(), 3U);
  f.SetPos(0xFFFFFFFF);
  // The byte at 0xFFFFFFFF exists and is zero, because extending a file fills it with zeros.
  // Reading it moves to 0x100000000, which Tell can no longer report.
  EXPECT_EQ(f.ReadByte(), 0);
  EXPECT_EQ(f.Status(), FileOk);
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);
}

// Covers positions inside, at and beyond the end, and an empty file. Finding the size must bring
// the position back in each of them, also to 150 in a file of 100 bytes.
TEST_F(BinaryFilePositionTest, SizeLeavesThePositionWhereItWas) {
  struct Case {
    int length;
    std::uint32_t position;
    std::uint32_t size;
  } cases[] = {
      {100, 0, 100}, {100, 37, 100}, {100, 100, 100}, {100, 150, 100}, {1, 0, 1}, {0, 0, 0}, {0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + " at " + std::to_string(c.position));
    WriteFile(dir_ / "s", Counting(c.length));
    BinaryFile f;
    f.OpenRead(PathOf("s"));
    f.SetPos(c.position);
    f.Skip(-1000);  // fails and leaves a FileSeekError for Size to replace
    ASSERT_EQ(f.Status(), FileSeekError);
    EXPECT_EQ(f.Size(), c.size);
    EXPECT_EQ(f.Status(), FileOk);
    EXPECT_EQ(f.Tell(), c.position);
  }
}

TEST_F(BinaryFilePositionTest, SizeCountsBytesStillBufferedAndWritingGoesOn) {
  BinaryFile f;
  f.OpenWrite(PathOf("w"));
  f.WriteByte(0x61);
  f.WriteByte(0x62);
  f.WriteByte(0x63);
  EXPECT_EQ(f.Size(), 3U);
  f.WriteByte(0x64);
  // The write at position 1 replaces 0x62 with 0x7A instead of adding a byte. The size therefore
  // stays 4 and the position becomes 2.
  f.SetPos(1);
  f.WriteByte(0x7A);
  EXPECT_EQ(f.Size(), 4U);
  EXPECT_EQ(f.Tell(), 2U);
  f.Close();
  EXPECT_EQ(ReadFile(dir_ / "w"), (Bytes{0x61, 0x7A, 0x63, 0x64}));
}

// The bit reader keeps its fetched byte apart from the file position. After the first bit of 1010
// 0000, SetPos(0) moves only the file, so the next bits are 0 and 1 from the kept byte, while
// ReadByte fetches 0xA0 again.
TEST_F(BinaryFilePositionTest, SetPosAndSizeLeaveTheBitReader) {
  // 0xA0 = 1010 0000
  OpenWith({0xA0, 0x00});
  file_.ResetBits();
  EXPECT_EQ(file_.ReadBit(), 1);
  file_.SetPos(0);
  EXPECT_EQ(file_.Size(), 2U);
  EXPECT_EQ(file_.ReadBit(), 0);  // still the bits of the byte fetched first
  EXPECT_EQ(file_.ReadBit(), 1);
  EXPECT_EQ(file_.ReadByte(), 0xA0);  // while the bytes start again
}

TEST_F(BinaryFilePositionTest, PositionsOnAnUnseekableFile) {
  const std::string path = dir_ / "fifo";
  // A named pipe opens like a file but has no position, so every seek on it fails. That reaches
  // the seek errors of an open object, not those of a closed one.
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  struct Case {
    const char* label;
    std::function<void(BinaryFile&)> step;
  } cases[] = {
      {"Tell", [](BinaryFile& f) { EXPECT_EQ(f.Tell(), 0xFFFFFFFFU); }},
      {"SetPos", [](BinaryFile& f) { f.SetPos(0); }},
      {"Size", [](BinaryFile& f) { EXPECT_EQ(f.Size(), 0xFFFFFFFFU); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile f;
    // Read and write, so that the open does not wait for another end.
    f.OpenWrite(String(path.c_str()));
    ASSERT_EQ(f.Status(), FileOk);
    c.step(f);
    EXPECT_EQ(f.Status(), FileSeekError);
  }
}

}  // namespace
