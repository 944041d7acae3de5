/*
 * Pins down how BinaryFile moves, measures, reads, writes and copies at its boundaries: past the
 * end, near 32-bit positions, on a pipe and with nothing open. Most tests write known bytes to a
 * temporary directory, run one call and then compare the result, Status() and the next byte, which
 * shows where the call left the position. Failed reads and failed position queries return all one
 * bits, which can also be real data, so Status() is what tells them apart. Status() is replaced by
 * later calls, so several tests first provoke a different error to prove that the call under test
 * sets, or keeps, the status.
 */
#include "binfile/BinaryFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::FileExists;
using swftest::ReadFile;
using swftest::TempDir;
using swftest::WriteFile;

// 0, 1, ..., n - 1: every byte tells its own position.
Bytes Counting(int n) {
  Bytes bytes;
  for (int i = 0; i < n; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i));
  }
  return bytes;
}

// Gives each test its own directory and its own unopened BinaryFile. Members are destroyed in
// reverse order, so file_ goes before dir_; keep them declared in this order.
class BinaryFileMoreTest : public ::testing::Test {
 protected:
  // Opens a new file holding `bytes` for reading.
  void OpenWith(const Bytes& bytes) {
    WriteFile(dir_ / "data", bytes);
    file_.OpenRead(PathOf("data"));
    // An ASSERT in a helper returns from the helper only: after a failed open the calling test
    // still runs on, with the failure recorded.
    ASSERT_EQ(file_.Status(), FileOk);
  }
  String PathOf(const std::string& name) const { return String((dir_ / name).c_str()); }

  TempDir dir_;
  BinaryFile file_;
};

TEST_F(BinaryFileMoreTest, OpenAppendKeepsContentsAndAddsAtTheEnd) {
  struct Case {
    const char* label;
    bool exists;
    Bytes before;
    Bytes after;
  } cases[] = {
      {"existing file", true, {1, 2, 3}, {1, 2, 3, 0x0D, 0x0A}},
      {"existing empty file", true, {}, {0x0D, 0x0A}},
      {"missing file", false, {}, {0x0D, 0x0A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir_ / "append";
    // The cases share one name, so the file of the case before has to go; otherwise "missing file"
    // would find one. Removing a name that does not exist is no error here.
    std::filesystem::remove(path);
    if (c.exists) {
      WriteFile(path, c.before);
    }
    {
      // The inner block ends the object's life before the file is read back, so its destructor has
      // to deliver the buffered bytes without a call to Close().
      BinaryFile f;
      f.OpenAppend(String(path.c_str()));
      ASSERT_EQ(f.Status(), FileOk);
      f.WriteByte(0x0D);
      f.WriteByte(0x0A);
      EXPECT_EQ(f.Status(), FileOk);
    }
    EXPECT_EQ(ReadFile(path), c.after);
  }
}

TEST_F(BinaryFileMoreTest, OpenAppendAlsoReads) {
  WriteFile(dir_ / "append", {0x41, 0x42});
  BinaryFile f;
  f.OpenAppend(PathOf("append"));
  ASSERT_EQ(f.Status(), FileOk);
  EXPECT_EQ(f.Size(), 2U);
  // Moves explicitly before reading, so the test does not depend on where OpenAppend puts the
  // first read.
  f.SetPos(1);
  EXPECT_EQ(f.ReadByte(), 0x42);
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFileMoreTest, OpenAppendFailures) {
  BinaryFile f;
  f.OpenAppend(PathOf("no-such-folder/append"));
  EXPECT_EQ(f.Status(), FileOpenError);
  EXPECT_FALSE(FileExists(dir_ / "no-such-folder"));
  // FileSeekError differs from the FileOpenError left by the open, so it can only come from Tell()
  // finding no file.
  f.Tell();
  EXPECT_EQ(f.Status(), FileSeekError);  // still closed

  OpenWith({7, 8});
  WriteFile(dir_ / "other", {9});
  // A second open is refused and reported, but it must neither replace the open file nor move it:
  // the next byte is the 7 of the first file, not the 9 of the other.
  file_.OpenAppend(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  EXPECT_EQ(file_.ReadByte(), 7);  // the first file, from where it was
}

TEST_F(BinaryFileMoreTest, TellAndSetPos) {
  OpenWith(Counting(5));
  struct Case {
    std::uint32_t position;
    std::uint8_t next;
    FileStatus readStatus;
    std::uint32_t after;  // Tell() after that read
  } cases[] = {
      {0, 0, FileOk, 1},
      {4, 4, FileOk, 5},
      {2, 2, FileOk, 3},
      {5, 0xFF, FileReadError, 5},
      {9, 0xFF, FileReadError, 9},  // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // Moving past the end succeeds, and only the read there fails. In the last case SetPos(9)
    // gives FileOk, ReadByte gives 0xFF with FileReadError, and Tell still gives 9. The cases
    // share file_, so each SetPos after a failed read also shows that the object recovers.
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

TEST_F(BinaryFileMoreTest, SetPosGoesBackToWhereTellWas) {
  OpenWith(Counting(10));
  file_.Skip(6);
  const std::uint32_t mark = file_.Tell();
  EXPECT_EQ(mark, 6U);
  // Skip is relative: 6 - 4 = 2, so byte 2 is read and the position becomes 3 before SetPos
  // returns to 6.
  file_.Skip(-4);
  EXPECT_EQ(file_.ReadByte(), 2);
  file_.SetPos(mark);
  EXPECT_EQ(file_.ReadByte(), 6);
}

TEST_F(BinaryFileMoreTest, PositionsAtTheEdgeOf32Bits) {
  // Moves only: nothing is written, so the file stays empty.
  BinaryFile f;
  f.OpenWrite(PathOf("far"));
  ASSERT_EQ(f.Status(), FileOk);
  f.SetPos(0xFFFFFFFF);
  EXPECT_EQ(f.Status(), FileOk);
  // 0xFFFFFFFF is a real position here, yet it is also what Tell returns on failure. Four lines
  // on, the same value comes with FileSeekError, so callers have to check Status().
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileOk);
  f.Skip(1);
  ASSERT_EQ(f.Status(), FileOk);
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);  // 0x100000000 has no 32-bit form
  EXPECT_EQ(f.Size(), 0U);
  EXPECT_EQ(f.Status(), FileOk);
  // 0x100000000 - 2 = 0xFFFFFFFE. Had Size restored only the low 32 bits, the position would be 0
  // and this step back would fail.
  f.Skip(-2);  // Size went back to 0x100000000, not to a cut-down position
  EXPECT_EQ(f.Tell(), 0xFFFFFFFEU);
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFileMoreTest, SizeOfAFileLongerThan32Bits) {
  const std::string path = dir_ / "huge";
  WriteFile(path, {});
  std::error_code error;
  // The length is 4 GiB plus one byte, whose low 32 bits are just 1, so a size cut to 32 bits
  // would show up as 1 instead of an error.
  std::filesystem::resize_file(path, 0x100000001ULL, error);  // sparse: no data blocks
  if (error) {
    GTEST_SKIP() << "this file system cannot hold a file of 4 GiB: " << error.message();
  }
  BinaryFile f;
  f.OpenRead(String(path.c_str()));
  ASSERT_EQ(f.Status(), FileOk);
  f.SetPos(3);
  EXPECT_EQ(f.Size(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);
  // Size has to restore the position even when the length it found cannot be returned.
  EXPECT_EQ(f.Tell(), 3U);
  f.SetPos(0xFFFFFFFF);
  // The last offset that SetPos can name is still inside the file and reads as zero from the hole.
  // The read moves on to 0x100000000, which Tell cannot express, although the read itself was
  // good.
  EXPECT_EQ(f.ReadByte(), 0);
  EXPECT_EQ(f.Status(), FileOk);
  EXPECT_EQ(f.Tell(), 0xFFFFFFFFU);
  EXPECT_EQ(f.Status(), FileSeekError);
}

TEST_F(BinaryFileMoreTest, SizeLeavesThePositionWhereItWas) {
  struct Case {
    int length;
    std::uint32_t position;
    std::uint32_t size;
  } cases[] = {
      {100, 0, 100}, {100, 37, 100}, {100, 100, 100}, {100, 150, 100},
      {1, 0, 1},     {0, 0, 0},      {0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.length) + " at " + std::to_string(c.position));
    WriteFile(dir_ / "s", Counting(c.length));
    BinaryFile f;
    f.OpenRead(PathOf("s"));
    f.SetPos(c.position);
    // No position in the table reaches 1000, so the target would lie before the start. The failed
    // move also has to leave the position alone, or the Tell check below would not match.
    f.Skip(-1000);  // fails and leaves a FileSeekError for Size to replace
    ASSERT_EQ(f.Status(), FileSeekError);
    EXPECT_EQ(f.Size(), c.size);
    EXPECT_EQ(f.Status(), FileOk);
    EXPECT_EQ(f.Tell(), c.position);
  }
}

TEST_F(BinaryFileMoreTest, SizeCountsBytesStillBufferedAndWritingGoesOn) {
  BinaryFile f;
  f.OpenWrite(PathOf("w"));
  f.WriteByte(0x61);
  f.WriteByte(0x62);
  f.WriteByte(0x63);
  EXPECT_EQ(f.Size(), 3U);
  // Lands at offset 3 only if Size put the position back at the end of what was written. The move
  // to 1 then replaces 0x62 by 0x7A, without shortening the file: four bytes remain and the
  // position is 2.
  f.WriteByte(0x64);
  f.SetPos(1);
  f.WriteByte(0x7A);
  EXPECT_EQ(f.Size(), 4U);
  EXPECT_EQ(f.Tell(), 2U);
  f.Close();
  EXPECT_EQ(ReadFile(dir_ / "w"), (Bytes{0x61, 0x7A, 0x63, 0x64}));
}

TEST_F(BinaryFileMoreTest, SetPosAndSizeLeaveTheBitReader) {
  // 0xA0 = 1010 0000
  OpenWith({0xA0, 0x00});
  file_.ResetBits();
  // Fetches the whole byte 0xA0 and hands out its top bit; the other seven, 010 0000, stay in the
  // bit reader. The next two bits, 0 and 1, come from there and fetch nothing, so the byte
  // position stays at 0 for the final ReadByte.
  EXPECT_EQ(file_.ReadBit(), 1);
  file_.SetPos(0);
  EXPECT_EQ(file_.Size(), 2U);
  EXPECT_EQ(file_.ReadBit(), 0);  // still the bits of the byte fetched first
  EXPECT_EQ(file_.ReadBit(), 1);
  EXPECT_EQ(file_.ReadByte(), 0xA0);  // while the bytes start again
}

TEST_F(BinaryFileMoreTest, PositionsOnAnUnseekableFile) {
  const std::string path = dir_ / "fifo";
  // A FIFO opens like a file but cannot seek, so the open succeeds and only the position calls
  // fail.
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

TEST_F(BinaryFileMoreTest, ReadRGB) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint8_t red, green, blue;
    FileStatus status;
    std::uint8_t next;
  } cases[] = {
      {"whole", {0x10, 0x20, 0x30}, 0x10, 0x20, 0x30, FileOk, 0xFF},
      {"followed", {0x10, 0x20, 0x30, 0x40}, 0x10, 0x20, 0x30, FileOk, 0x40},
      {"no blue", {0x10, 0x20}, 0x10, 0x20, 0xFF, FileReadError, 0xFF},
      {"empty", {}, 0xFF, 0xFF, 0xFF, FileReadError, 0xFF},
      {"zeros", {0, 0, 0}, 0, 0, 0, FileOk, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(dir_ / "rgb", c.bytes);
    BinaryFile f;
    f.OpenRead(PathOf("rgb"));
    // 0x55 appears in no case, so an output left unset would be noticed. On a short file the
    // missing colours become 0xFF while those already read are kept.
    std::uint8_t red = 0x55, green = 0x55, blue = 0x55;
    f.ReadRGB(red, green, blue);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, c.blue);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

TEST_F(BinaryFileMoreTest, ReadZString) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::string expected;
    FileStatus status;
    std::uint8_t next;
    FileStatus nextStatus;
  } cases[] = {
      {"terminated", {'A', 'B', 0, 'C'}, "AB", FileOk, 'C', FileOk},
      {"ends first", {'A', 'B'}, "AB", FileReadError, 0xFF, FileReadError},
      {"empty file", {}, "", FileReadError, 0xFF, FileReadError},
      {"only the zero", {0}, "", FileOk, 0xFF, FileReadError},
      {"empty text", {0, 'A'}, "", FileOk, 'A', FileOk},
      {"two zeros", {'A', 0, 0}, "A", FileOk, 0, FileOk},
      {"a real 0xFF byte", {0xFF, 'x', 0xFF, 0}, "\xFFx\xFF", FileOk, 0xFF, FileReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(dir_ / "z", c.bytes);
    BinaryFile f;
    f.OpenRead(PathOf("z"));
    // Text read before the end of the file is returned even without its zero, and only Status()
    // reports the missing terminator. The zero is consumed but not returned, so the next byte is
    // the one behind it. A 0xFF byte is ordinary text and must not be taken for the end.
    EXPECT_EQ(std::string(f.ReadZString().CStr()), c.expected);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(f.ReadByte(), c.next);
    EXPECT_EQ(f.Status(), c.nextStatus);
  }
}

TEST_F(BinaryFileMoreTest, ReadZStringOfALongText) {
  // 70000 is more than 65536, so the text outgrows a 64 KiB read-ahead, and a length kept in 16
  // bits would come out as 4464. The marked ends show lost or shifted bytes.
  Bytes bytes(70000, 'q');
  bytes[0] = 'S';
  bytes[69999] = 'E';
  bytes.push_back(0);
  bytes.push_back('n');
  OpenWith(bytes);
  const String text = file_.ReadZString();
  EXPECT_EQ(file_.Status(), FileOk);
  ASSERT_EQ(text.Length(), 70000);
  EXPECT_EQ(text.CStr()[0], 'S');
  EXPECT_EQ(text.CStr()[1], 'q');
  EXPECT_EQ(text.CStr()[69999], 'E');
  EXPECT_EQ(file_.ReadByte(), 'n');
}

TEST_F(BinaryFileMoreTest, CopyTo) {
  struct Case {
    const char* label;
    std::uint32_t from;
    std::uint32_t n;
    Bytes copied;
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
    // Seven old bytes are more than any case copies, so a target that was not emptied would keep a
    // visible tail.
    WriteFile(dir_ / "copy", {9, 9, 9, 9, 9, 9, 9});  // emptied by every copy
    BinaryFile f;
    WriteFile(dir_ / "source", Counting(5));
    f.OpenRead(PathOf("source"));
    f.SetPos(c.from);
    f.Skip(-1000);  // fails: the status before the copy is FileSeekError
    ASSERT_EQ(f.Status(), FileSeekError);
    // The target gets n bytes even when the source runs out: from 3 with n = 3 it receives 3, 4
    // and then 0xFF for the failed read. With n = 0 nothing is read, so the earlier FileSeekError
    // stays.
    f.CopyTo(PathOf("copy"), c.n);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(ReadFile(dir_ / "copy"), c.copied);  // closed: all bytes are there
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

TEST_F(BinaryFileMoreTest, CopyToOfZeroBytesCreatesAnEmptyFile) {
  OpenWith({1, 2});
  file_.CopyTo(PathOf("new"), 0);
  // This is the status left by the open in OpenWith, since a copy of zero bytes does not touch it.
  EXPECT_EQ(file_.Status(), FileOk);
  ASSERT_TRUE(FileExists(dir_ / "new"));
  EXPECT_EQ(ReadFile(dir_ / "new"), Bytes{});
  EXPECT_EQ(file_.ReadByte(), 1);
}

TEST_F(BinaryFileMoreTest, CopyToANameThatCannotBeMadeReadsNothing) {
  OpenWith({1, 2, 3});
  file_.ReadByte();
  file_.Skip(-1000);
  ASSERT_EQ(file_.Status(), FileSeekError);
  file_.CopyTo(PathOf("no-such-folder/copy"), 2);
  // The failed open of the target does not show in this object's status, which keeps the error
  // from Skip. Nothing is consumed either: the next byte is 2, just after the one read first.
  EXPECT_EQ(file_.Status(), FileSeekError);
  EXPECT_EQ(file_.ReadByte(), 2);
}

TEST_F(BinaryFileMoreTest, Writes) {
  struct Case {
    const char* label;
    std::function<void(BinaryFile&)> write;
    Bytes bytes;
  } cases[] = {
      {"dword", [](BinaryFile& f) { f.WriteDWord(0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"dword zero", [](BinaryFile& f) { f.WriteDWord(0); }, {0, 0, 0, 0}},
      {"dword ends", [](BinaryFile& f) { f.WriteDWord(0x80000001); }, {0x01, 0, 0, 0x80}},
      {"dword all ones", [](BinaryFile& f) { f.WriteDWord(0xFFFFFFFF); },
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"rgb", [](BinaryFile& f) { f.WriteRGB(0x10, 0x20, 0x30); }, {0x10, 0x20, 0x30}},
      {"rgb line ends", [](BinaryFile& f) { f.WriteRGB(0x0D, 0x0A, 0x1A); }, {0x0D, 0x0A, 0x1A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile f;
    f.OpenWrite(PathOf("out"));
    // DWords go out lowest byte first, so 0x12345678 becomes 78 56 34 12, while colours keep the
    // order red, green, blue. The bytes 0x0D, 0x0A and 0x1A are ones that a text mode could alter;
    // they have to pass unchanged.
    c.write(f);
    EXPECT_EQ(f.Status(), FileOk);
    f.Close();
    EXPECT_EQ(ReadFile(dir_ / "out"), c.bytes);
  }
}

TEST_F(BinaryFileMoreTest, WritesToAReadOnlyFileFail) {
  OpenWith({1});
  file_.WriteDWord(0x12345678);
  EXPECT_EQ(file_.Status(), FileWriteError);
  // A successful SetPos sets FileOk, so the second FileWriteError has to come from WriteRGB and
  // not from the write before it.
  file_.SetPos(0);
  file_.WriteRGB(1, 2, 3);
  EXPECT_EQ(file_.Status(), FileWriteError);
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "data"), (Bytes{1}));
}

TEST_F(BinaryFileMoreTest, ColoursAndDWordsReadBackAsWritten) {
  BinaryFile f;
  f.OpenWrite(PathOf("round"));
  f.WriteRGB(0xC0, 0xFF, 0x00);
  f.WriteDWord(0xDEADBEEF);
  // Goes back to the start on the same object, which shows that a file opened with OpenWrite can
  // be read too. Green is a genuine 0xFF, the value a failed read would also give.
  f.SetPos(0);
  std::uint8_t red = 0, green = 0, blue = 0;
  f.ReadRGB(red, green, blue);
  EXPECT_EQ(red, 0xC0);
  EXPECT_EQ(green, 0xFF);
  EXPECT_EQ(blue, 0x00);
  EXPECT_EQ(f.ReadDWord(), 0xDEADBEEFU);
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFileMoreTest, ClosedObject) {
  struct Case {
    const char* label;
    std::function<void(BinaryFile&)> step;
    FileStatus status;
  } cases[] = {
      {"Tell", [](BinaryFile& f) { EXPECT_EQ(f.Tell(), 0xFFFFFFFFU); }, FileSeekError},
      {"SetPos", [](BinaryFile& f) { f.SetPos(0); }, FileSeekError},
      {"Size", [](BinaryFile& f) { EXPECT_EQ(f.Size(), 0xFFFFFFFFU); }, FileSeekError},
      {"ReadRGB",
       [](BinaryFile& f) {
         std::uint8_t red = 0, green = 0, blue = 0;
         f.ReadRGB(red, green, blue);
         EXPECT_EQ(red, 0xFF);
         EXPECT_EQ(green, 0xFF);
         EXPECT_EQ(blue, 0xFF);
       },
       FileReadError},
      {"ReadZString", [](BinaryFile& f) { EXPECT_EQ(std::string(f.ReadZString().CStr()), ""); },
       FileReadError},
      {"WriteDWord", [](BinaryFile& f) { f.WriteDWord(1); }, FileWriteError},
      {"WriteRGB", [](BinaryFile& f) { f.WriteRGB(1, 2, 3); }, FileWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile f;
    f.Close();  // FileOpenError, so that the step is seen to set its own status
    // With no file open, each kind of call reports its own error: position calls FileSeekError,
    // reads FileReadError and writes FileWriteError.
    c.step(f);
    EXPECT_EQ(f.Status(), c.status);
  }
}

TEST_F(BinaryFileMoreTest, CopyToFromAClosedObjectReadsAsAtTheEnd) {
  BinaryFile closed;
  // The target is still created and filled: each of the three reads fails and supplies 0xFF.
  closed.CopyTo(PathOf("copy"), 3);
  EXPECT_EQ(closed.Status(), FileReadError);
  EXPECT_EQ(ReadFile(dir_ / "copy"), (Bytes{0xFF, 0xFF, 0xFF}));
  // Closing an object that is not open sets FileOpenError, a status the zero-byte copy then has to
  // leave in place.
  closed.Close();
  closed.CopyTo(PathOf("empty"), 0);
  EXPECT_EQ(closed.Status(), FileOpenError);
  EXPECT_EQ(ReadFile(dir_ / "empty"), Bytes{});
}

// The expected names fit one rule: the last four characters, or the whole of a shorter name, are
// compared with a dot plus the extension, ignoring ASCII case, and the extension is added if they
// differ. So "movie.swf" would stay, ".c" stays, but "x.c" is compared whole with ".c" and becomes
// "x.c.c", and "a.jpeg" offers only "jpeg" against ".jpeg". An empty extension still adds the dot.
TEST(ForceExtensionTest, AddsTheExtensionUnlessTheNameEndsSo) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"movie", "swf", "movie.swf"},
      {"MOVIE.SWF", "swf", "MOVIE.SWF"},
      {"Movie.Swf", "SWF", "Movie.Swf"},
      {"pic", "JPG", "pic.JPG"},
      {"x.c", "c", "x.c.c"},
      {"a.jpeg", "jpeg", "a.jpeg.jpeg"},
      {"a", "", "a."},
      {".c", "c", ".c"},
      {".", "", "."},
      {"", "swf", ".swf"},
      {"", "", "."},
      {".swf", "swf", ".swf"},
      {"movieswf", "swf", "movieswf.swf"},
      {"movie.swf.bak", "swf", "movie.swf.bak.swf"},
      {"dir.swf/movie", "swf", "dir.swf/movie.swf"},
      {"pic.\xC4\xC4\xC4", "\xE4\xE4\xE4", "pic.\xC4\xC4\xC4.\xE4\xE4\xE4"},  // ASCII case only
      {"pic.\xC4\xC4\xC4", "\xC4\xC4\xC4", "pic.\xC4\xC4\xC4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "' + '" + c.ext + "'");
    const String name(c.name);
    const String ext(c.ext);
    EXPECT_EQ(std::string(BinaryFile::ForceExtension(name, ext).CStr()), c.expected);
    // The result is a separate string: adding the extension must not change either argument.
    EXPECT_EQ(std::string(name.CStr()), c.name);
    EXPECT_EQ(std::string(ext.CStr()), c.ext);
  }
}

}  // namespace
