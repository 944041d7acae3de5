// Writes, copies into new files and transfers between two files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/BinaryFileFixture.hpp"
#include "tests/support/MemorySource.hpp"

namespace {

using swftest::Bytes;
using swftest::Counting;
using swftest::FileExists;
using swftest::ReadFile;
using swftest::WriteFile;
using BinaryFileWriteTest = swftest::BinaryFileTest;

TEST_F(BinaryFileWriteTest, WriteOnReadOnlyFileFails) {
  OpenWith({1});
  file_.WriteByte(2);
  EXPECT_EQ(file_.Status(), FileWriteError);
  // Closing comes first so that a byte still held in a buffer would have reached the disk and
  // would show in the comparison.
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "data"), (Bytes{1}));
}

TEST_F(BinaryFileWriteTest, Writes) {
  struct Case {
    const char* label;
    std::function<void(BinaryFile&)> write;
    // A dword goes out low byte first, so 0x12345678 gives 78 56 34 12, and a colour goes out in
    // argument order. The values 0D 0A 1A must arrive unchanged, which rules out any text
    // translation of line ends.
    Bytes bytes;
  } cases[] = {
      {"dword", [](BinaryFile& f) { f.WriteDWord(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"dword zero", [](BinaryFile& f) { f.WriteDWord(0); }, {0, 0, 0, 0}},
      {"dword ends", [](BinaryFile& f) { f.WriteDWord(0x80000001); }, {0x01, 0, 0, 0x80}},
      {"dword all ones", [](BinaryFile& f) { f.WriteDWord(0xFFFFFFFF); }, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"rgb", [](BinaryFile& f) { f.WriteRGB(0x10, 0x20, 0x30); }, {0x10, 0x20, 0x30}},
      {"rgb line ends", [](BinaryFile& f) { f.WriteRGB(0x0D, 0x0A, 0x1A); }, {0x0D, 0x0A, 0x1A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile f;
    f.OpenWrite(PathOf("out"));
    c.write(f);
    EXPECT_EQ(f.Status(), FileOk);
    // The bytes are compared only after Close, because a write may sit in the buffer until then.
    f.Close();
    EXPECT_EQ(ReadFile(dir_ / "out"), c.bytes);
  }
}

TEST_F(BinaryFileWriteTest, WritesToAReadOnlyFileFail) {
  OpenWith({1});
  file_.WriteDWord(0x12345678);
  EXPECT_EQ(file_.Status(), FileWriteError);
  file_.SetPos(0);
  file_.WriteRGB(1, 2, 3);
  EXPECT_EQ(file_.Status(), FileWriteError);
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "data"), (Bytes{1}));
}

TEST_F(BinaryFileWriteTest, ColoursAndDWordsReadBackAsWritten) {
  BinaryFile f;
  f.OpenWrite(PathOf("round"));
  f.WriteRGB(0xC0, 0xFF, 0x00);
  f.WriteDWord(0xDEADBEEF);
  // One object writes and then reads. C stdio wants a move or a flush between the two, and this
  // move also puts the read back on the first of the seven bytes.
  f.SetPos(0);
  std::uint8_t red = 0, green = 0, blue = 0;
  f.ReadRGB(red, green, blue);
  EXPECT_EQ(red, 0xC0);
  EXPECT_EQ(green, 0xFF);
  EXPECT_EQ(blue, 0x00);
  EXPECT_EQ(f.ReadDWord(), 0xDEADBEEFU);
  // Three colour bytes and four dword bytes use up the file exactly. Reaching the end is no error
  // until a read asks for more.
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFileWriteTest, CopyTo) {
  struct Case {
    const char* label;
    std::uint32_t from;
    std::uint32_t n;
    // The copy has n bytes even when the source runs short, with 0xFF for each missing one: 3
    // bytes from position 3 of {0, 1, 2, 3, 4} give 3, 4, 0xFF.
    Bytes copied;
    // A copy of some bytes replaces the earlier FileSeekError with its own result, while a copy of
    // none keeps it.
    FileStatus status;
    std::uint8_t next;  // this object's next byte
  } cases[] = {
      {"none", 2, 0, {}, FileSeekError, 2},
      {"middle", 1, 2, {1, 2}, FileOk, 3},
      {"all", 0, 5, {0, 1, 2, 3, 4}, FileOk, 0xFF},
      {"past the end", 3, 3, {3, 4, 0xFF}, FileReadError, 0xFF},
      {"from the end", 5, 2, {0xFF, 0xFF}, FileReadError, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Seven bytes are more than the longest copy here, so leftovers of the old content would show.
    WriteFile(dir_ / "copy", {9, 9, 9, 9, 9, 9, 9});  // emptied by every copy
    BinaryFile f;
    WriteFile(dir_ / "source", Counting(5));
    f.OpenRead(PathOf("source"));
    f.SetPos(c.from);
    // The failed skip must also leave the position at c.from, since the expected bytes are counted
    // from there.
    f.Skip(-1000);  // fails: the status before the copy is FileSeekError
    ASSERT_EQ(f.Status(), FileSeekError);
    f.CopyTo(PathOf("copy"), c.n);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(ReadFile(dir_ / "copy"), c.copied);  // closed: all bytes are there
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

// The file is created even though nothing is copied, and the source does not move: its next byte
// is still the first.
TEST_F(BinaryFileWriteTest, CopyToOfZeroBytesCreatesAnEmptyFile) {
  OpenWith({1, 2});
  file_.CopyTo(PathOf("new"), 0);
  EXPECT_EQ(file_.Status(), FileOk);
  ASSERT_TRUE(FileExists(dir_ / "new"));
  EXPECT_EQ(ReadFile(dir_ / "new"), Bytes{});
  EXPECT_EQ(file_.ReadByte(), 1);
}

TEST_F(BinaryFileWriteTest, CopyToANameThatCannotBeMadeReadsNothing) {
  OpenWith({1, 2, 3});
  file_.ReadByte();
  file_.Skip(-1000);
  ASSERT_EQ(file_.Status(), FileSeekError);
  file_.CopyTo(PathOf("no-such-folder/copy"), 2);
  // The failed creation does not show in this object's status, which keeps the earlier
  // FileSeekError. The next byte is 2, so the copy took nothing from the source.
  EXPECT_EQ(file_.Status(), FileSeekError);
  EXPECT_EQ(file_.ReadByte(), 2);
}

TEST_F(BinaryFileWriteTest, CopyToFromAClosedObjectReadsAsAtTheEnd) {
  BinaryFile closed;
  closed.CopyTo(PathOf("copy"), 3);
  EXPECT_EQ(closed.Status(), FileReadError);
  // With nothing open each read gives 0xFF, so the copy still gets its three bytes and only the
  // status tells that they are padding.
  EXPECT_EQ(ReadFile(dir_ / "copy"), (Bytes{0xFF, 0xFF, 0xFF}));
  closed.Close();
  closed.CopyTo(PathOf("empty"), 0);
  EXPECT_EQ(closed.Status(), FileOpenError);
  EXPECT_EQ(ReadFile(dir_ / "empty"), Bytes{});
}

TEST_F(BinaryFileWriteTest, WriteBytes) {
  file_.OpenWrite(PathOf("out"));
  // The zero in the middle shows that the count, not a terminator, sets the length, and 0D 0A must
  // pass through unchanged.
  const std::uint8_t bytes[] = {0x0D, 0x0A, 0x00, 0xFF};
  file_.WriteBytes(bytes, 4);
  EXPECT_EQ(file_.Status(), FileOk);
  file_.Skip(-100);  // FileSeekError, which a write of nothing keeps
  file_.WriteBytes(bytes, 0);
  EXPECT_EQ(file_.Status(), FileSeekError);
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "out"), (Bytes{0x0D, 0x0A, 0x00, 0xFF}));
}

// A failed flush may be followed by writes that succeed: the failure stays
// known until the next open.
TEST_F(BinaryFileWriteTest, AWriteFailureIsKeptAfterLaterWritesSucceed) {
  // Linux's /dev/full can be opened but refuses written data for lack of space, so the failure
  // comes from the write and not from the open. Systems without it skip the test.
  if (!FileExists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  file_.OpenWrite(String("/dev/full"));
  ASSERT_EQ(file_.Status(), FileOk);
  EXPECT_FALSE(file_.WriteFailed());
  const Bytes block(200000, 0x5A);  // longer than the buffer: written at once, and refused
  file_.WriteBytes(block.data(), static_cast<std::uint32_t>(block.size()));
  EXPECT_EQ(file_.Status(), FileWriteError);
  file_.WriteByte(1);  // only buffered, so it succeeds
  EXPECT_EQ(file_.Status(), FileOk);
  // Status speaks for the latest call and is back at FileOk, so WriteFailed is what still tells
  // that the block was lost.
  EXPECT_TRUE(file_.WriteFailed());
  file_.Close();
  EXPECT_TRUE(file_.WriteFailed());
  file_.OpenWrite(PathOf("out"));
  EXPECT_FALSE(file_.WriteFailed());
}

// A file ended where the next write goes keeps what is before it, and the
// writes after go on from there; its counted length follows.
TEST_F(BinaryFileWriteTest, TruncateEndsTheFileWhereTheNextWriteGoes) {
  BinaryFile f;
  f.OpenWrite(PathOf("out"));
  // The temporary from Counting lives until the end of this statement, so its data pointer is
  // valid for the whole call.
  f.WriteBytes(Counting(10).data(), 10);
  f.SetPos(4);
  f.Truncate();
  EXPECT_EQ(f.Status(), FileOk);
  std::uint64_t length = 0;
  EXPECT_TRUE(f.CountedLength(length));
  EXPECT_EQ(length, 4u);
  // No SetPos comes before this write, so it also shows that Truncate left the position at 4: four
  // kept bytes and two new ones make 6.
  f.WriteBytes(Bytes{0xAA, 0xBB}.data(), 2);
  EXPECT_TRUE(f.CountedLength(length));
  EXPECT_EQ(length, 6u);
  f.Close();
  EXPECT_EQ(f.Status(), FileOk);
  EXPECT_EQ(ReadFile(dir_ / "out"), (Bytes{0, 1, 2, 3, 0xAA, 0xBB}));
}

TEST_F(BinaryFileWriteTest, TruncateWithoutPositionsFails) {
  BinaryFile closed;
  closed.Truncate();
  // FileSeekError stands for an object without file positions, closed or reading from a source. A
  // real file that may not be changed gives FileWriteError instead.
  EXPECT_EQ(closed.Status(), FileSeekError);
  const Bytes data = Counting(3);
  std::size_t position = 0;
  swftest::MemorySource source(data, position);
  BinaryFile fromSource;
  fromSource.OpenSource(source);
  fromSource.Truncate();
  EXPECT_EQ(fromSource.Status(), FileSeekError);
  OpenWith({1, 2, 3});
  file_.Truncate();  // opened for reading only: the system refuses
  EXPECT_EQ(file_.Status(), FileWriteError);
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "data"), (Bytes{1, 2, 3}));
}

TEST_F(BinaryFileWriteTest, OpenWriteNoFollowRefusesALinkAtTheName) {
  WriteFile(dir_ / "target", {1, 2, 3});
  ASSERT_EQ(symlink("target", (dir_ / "link").c_str()), 0);
  // Following this link would create its target, so the check that "missing" does not exist later
  // proves that it was not followed.
  ASSERT_EQ(symlink("missing", (dir_ / "dangling").c_str()), 0);
  WriteFile(dir_ / "regular", {4, 5});
  struct Case {
    const char* name;
    FileStatus status;
  } cases[] = {{"link", FileOpenError}, {"dangling", FileOpenError}, {"regular", FileOk}, {"new", FileOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryFile out;
    out.OpenWriteNoFollow(PathOf(c.name));
    EXPECT_EQ(out.Status(), c.status);
    // This runs for the refused names too. The write must then reach nothing, which the untouched
    // target confirms.
    out.WriteByte(9);
    out.Close();
  }
  EXPECT_EQ(ReadFile(dir_ / "target"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(FileExists(dir_ / "missing"));
  // The old {4, 5} is emptied on opening; overwriting in place would have left {9, 5}.
  EXPECT_EQ(ReadFile(dir_ / "regular"), (Bytes{9}));
  EXPECT_EQ(ReadFile(dir_ / "new"), (Bytes{9}));

  // Through a linked folder is still fine: only the name itself is checked.
  ASSERT_EQ(symlink(dir_.Path().c_str(), (dir_ / "folder").c_str()), 0);
  file_.OpenWriteNoFollow(PathOf("folder/through"));
  EXPECT_EQ(file_.Status(), FileOk);
  // The object still has "folder/through" open, so this is refused whatever the name.
  file_.OpenWriteNoFollow(PathOf("new"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
}

}  // namespace
