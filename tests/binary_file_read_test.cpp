// Reads of bytes, integers, tag headers and texts, at the end of the file and on a failed read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/BinaryFileFixture.hpp"

namespace {

using swftest::Bytes;
using swftest::ReadFile;
using swftest::WriteFile;
using BinaryFileReadTest = swftest::BinaryFileTest;

// Carriage return and line feed must not be translated in either direction, as a text mode could
// do. The word 0x1234 goes out low byte first, as 0x34, 0x12.
TEST_F(BinaryFileReadTest, LineEndsPassUnchanged) {
  BinaryFile out;
  out.OpenWrite(PathOf("crlf"));
  out.WriteByte(0x0D);
  out.WriteByte(0x0A);
  out.WriteWord(0x1234);
  EXPECT_EQ(out.Status(), FileOk);
  out.Close();
  EXPECT_EQ(ReadFile(dir_ / "crlf"), (Bytes{0x0D, 0x0A, 0x34, 0x12}));
  OpenWith({0x0D, 0x0A});
  EXPECT_EQ(file_.ReadByte(), 0x0D);
  EXPECT_EQ(file_.ReadByte(), 0x0A);
}

TEST_F(BinaryFileReadTest, EndOfFileReadsAsFFAndSkipBackRecovers) {
  OpenWith({0x12});
  EXPECT_EQ(file_.ReadByte(), 0x12);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0xFF);
  EXPECT_EQ(file_.Status(), FileReadError);
  // The failed read did not move past the end, so one step back from position 1 reaches the only
  // byte again. The successful Skip also clears the read error.
  file_.Skip(-1);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0x12);
  EXPECT_EQ(file_.Status(), FileOk);
}

// The first byte is the lowest, and each missing byte counts as 0xFF. With 01 02 03 the double
// word becomes 0xFF030201. The status is that of the last byte, so a partly read value still
// reports FileReadError.
TEST_F(BinaryFileReadTest, MultiByteReadsAreLittleEndianWithTheLastByteStatus) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::uint32_t word;
    FileStatus wordStatus;
    std::uint32_t dword;
    FileStatus dwordStatus;
  } cases[] = {
      {"whole", {0x78, 0x56, 0x34, 0x12}, 0x5678, FileOk, 0x12345678, FileOk},
      {"one byte", {0x12}, 0xFF12, FileReadError, 0xFFFFFF12, FileReadError},
      {"three bytes", {0x01, 0x02, 0x03}, 0x0201, FileOk, 0xFF030201, FileReadError},
      {"empty", {}, 0xFFFF, FileReadError, 0xFFFFFFFF, FileReadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      // The word and the double word each get a fresh object, so both reads start at the first
      // byte.
      BinaryFile f;
      WriteFile(dir_ / "w", c.bytes);
      f.OpenRead(PathOf("w"));
      EXPECT_EQ(f.ReadWord(), c.word);
      EXPECT_EQ(f.Status(), c.wordStatus);
    }
    BinaryFile f;
    f.OpenRead(PathOf("w"));
    EXPECT_EQ(f.ReadDWord(), c.dword);
    EXPECT_EQ(f.Status(), c.dwordStatus);
  }
}

// A header is a little-endian word with the code in the upper ten bits and the length in the lower
// six. A length of 63 means that a 32-bit length follows, so 62 is the longest short form. For
// example, 0x3F, 0x03 is 0x033F: the code is 12, the low bits are 63, and the next four bytes give
// 16.
TEST_F(BinaryFileReadTest, TagHeaders) {
  struct Case {
    Bytes bytes;
    std::uint32_t code;
    std::uint32_t length;
  } cases[] = {
      {{0x40, 0x00}, 1, 0},
      {{0x00, 0x00}, 0, 0},
      {{0x3E, 0x00}, 0, 62},
      {{0x3F, 0x03, 0x10, 0x00, 0x00, 0x00}, 12, 16},
      {{0xBF, 0x06, 0x05, 0x00, 0x00, 0x00}, 26, 5},
      {{0xBF, 0x06, 0x00, 0x00, 0x00, 0x80}, 26, 0x80000000},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1023, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    BinaryFile f;
    Bytes withMarker = c.bytes;
    // The extra byte sits right behind the header. Reading too few or too many header bytes would
    // return something other than 0xAA below.
    withMarker.push_back(0xAA);
    WriteFile(dir_ / "t", withMarker);
    f.OpenRead(PathOf("t"));
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    f.ReadTagHeader(code, length);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(length, c.length);
    EXPECT_EQ(f.ReadByte(), 0xAA);  // the header took exactly its bytes
  }
}

TEST_F(BinaryFileReadTest, TagHeaderAtTheEndOfTheFile) {
  OpenWith({});
  std::uint32_t code = 0;
  std::uint32_t length = 0;
  file_.ReadTagHeader(code, length);
  // The missing word reads as 0xFFFF, so the code is 1023 and the low six bits are 63. The long
  // length is then read at the end too and gives 0xFFFFFFFF.
  EXPECT_EQ(code, 1023U);
  EXPECT_EQ(length, 4294967295U);
  EXPECT_EQ(file_.Status(), FileReadError);
}

// The count is in bytes taken from the file, not characters returned. A zero byte is consumed but
// left out of the text, so 'A', 0, 'B' gives "AB". Bytes missing at the end appear as 0xFF, and a
// count of zero or less gives an empty text.
TEST_F(BinaryFileReadTest, ReadChars) {
  struct Case {
    const char* label;
    Bytes bytes;
    int n;
    std::string expected;
    FileStatus status;
  } cases[] = {
      {"zero byte inside", {'A', 0, 'B', 'C'}, 3, "AB", FileOk},
      {"end of file", {}, 3, "\xFF\xFF\xFF", FileReadError},
      {"short file", {'F', 'W'}, 3, "FW\xFF", FileReadError},
      {"none", {'A'}, 0, "", FileOk},
      {"negative", {'A'}, -2, "", FileOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(dir_ / "c", c.bytes);
    BinaryFile f;
    f.OpenRead(PathOf("c"));
    EXPECT_EQ(std::string(f.ReadChars(c.n).CStr()), c.expected);
    EXPECT_EQ(f.Status(), c.status);
  }
  OpenWith({'A', 0, 'B', 'C'});
  static_cast<void>(file_.ReadChars(3));
  // Three bytes were consumed although the text has two characters, so the next byte is 'C'.
  EXPECT_EQ(file_.ReadByte(), 'C');
}

// A count of zero does no read, so it has no status of its own to set. The error of the earlier
// ReadByte stays.
TEST_F(BinaryFileReadTest, ReadCharsOfZeroKeepsAnEarlierStatus) {
  OpenWith({});
  file_.ReadByte();
  static_cast<void>(file_.ReadChars(0));
  EXPECT_EQ(file_.Status(), FileReadError);
}

TEST_F(BinaryFileReadTest, ReadBytesFillsWithFFAtTheEnd) {
  OpenWith({1, 2});
  std::uint8_t buffer[4] = {0, 0, 0, 0};
  file_.ReadBytes(buffer, 4);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 0xFF, 0xFF}));
  EXPECT_EQ(file_.Status(), FileReadError);
  // The short read stopped at position 2. Going back by 2 succeeds and sets FileOk, which the read
  // of zero bytes then leaves alone.
  file_.Skip(-2);
  file_.ReadBytes(buffer, 0);
  EXPECT_EQ(file_.Status(), FileOk);
}

TEST_F(BinaryFileReadTest, ReadRGB) {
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
    // The start value 0x55 occurs in no expected result, so a colour that ReadRGB failed to set
    // would show up.
    std::uint8_t red = 0x55, green = 0x55, blue = 0x55;
    f.ReadRGB(red, green, blue);
    EXPECT_EQ(red, c.red);
    EXPECT_EQ(green, c.green);
    EXPECT_EQ(blue, c.blue);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

// The terminating zero is consumed but not returned. When the file ends first, the text so far is
// kept without an added 0xFF and the status is FileReadError. A real 0xFF byte is part of the
// text, so the end must be recognized by the status, not by the value.
TEST_F(BinaryFileReadTest, ReadZString) {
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
    EXPECT_EQ(std::string(f.ReadZString().CStr()), c.expected);
    EXPECT_EQ(f.Status(), c.status);
    EXPECT_EQ(f.ReadByte(), c.next);
    EXPECT_EQ(f.Status(), c.nextStatus);
  }
}

TEST_F(BinaryFileReadTest, ReadZStringOfALongText) {
  // 70000 is more than 16 bits can count, so a length cut down to 16 bits would not pass. The
  // distinct first and last characters reveal lost or shifted ends.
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

TEST_F(BinaryFileReadTest, AFailedReadIsNotTheEndOfTheFile) {
  OpenWith({1});
  file_.ReadByte();
  // The only byte is already read, so this one meets the end. That gives FileReadError but leaves
  // ReadFailed false, which is how a caller tells a short file from a broken read.
  file_.ReadByte();
  EXPECT_EQ(file_.Status(), FileReadError);
  EXPECT_FALSE(file_.ReadFailed());

  // A folder opens for reading, and every read of it fails.
  BinaryFile folder;
  folder.OpenRead(String(dir_.Path().c_str()));
  ASSERT_EQ(folder.Status(), FileOk);
  EXPECT_EQ(folder.ReadByte(), 0xFF);
  EXPECT_EQ(folder.Status(), FileReadError);
  EXPECT_TRUE(folder.ReadFailed());
  std::uint8_t block[3] = {0, 0, 0};
  // The result counts bytes really read, here none, while the block is still filled with 0xFF.
  EXPECT_EQ(folder.ReadBytes(block, 3), 0U);
  EXPECT_EQ(Bytes(block, block + 3), (Bytes{0xFF, 0xFF, 0xFF}));
  folder.Close();
  EXPECT_TRUE(folder.ReadFailed());  // kept until the next open

  // This is the file OpenWith wrote at the start. Opening it clears the failure mark, and the
  // object works normally again.
  folder.OpenRead(PathOf("data"));
  EXPECT_FALSE(folder.ReadFailed());
  EXPECT_EQ(folder.ReadByte(), 1);
}

// A large request must also return a count of 0 and mark the failure, not only a read of a few
// bytes.
TEST_F(BinaryFileReadTest, BlockReadOfAFolderFailsAtOnce) {
  BinaryFile folder;
  folder.OpenRead(String(dir_.Path().c_str()));
  std::uint8_t block[70000];
  EXPECT_EQ(folder.ReadBytes(block, sizeof block), 0U);
  EXPECT_EQ(folder.Status(), FileReadError);
  EXPECT_TRUE(folder.ReadFailed());
}

}  // namespace
