/*
 * Runs BinaryFile against real files in a temporary directory, covering opening, reading, writing,
 * moving and bit fields. For reads, a test puts known bytes on disk, opens them and checks the
 * value together with Status(), because a read at the end still returns a value, made of one bits.
 * For writes, the object is closed or destroyed before the file is read back, since bytes may wait
 * in a buffer until then. The bit reader holds a partly used byte apart from the file position, so
 * tests that reread bits move the file and reset the bits.
 */
#include "binfile/BinaryFile.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::ReadFile;
using swftest::TempDir;
using swftest::WriteFile;

// Each test gets a new fixture, and so an empty directory object and an unopened file_. OpenWith
// may run only while file_ is closed, since a second open is refused.
class BinaryFileTest : public ::testing::Test {
 protected:
  // Opens a new file holding `bytes` for reading.
  void OpenWith(const Bytes& bytes) {
    WriteFile(dir_ / "data", bytes);
    file_.OpenRead(String((dir_ / "data").c_str()));
    // A fatal check inside a helper leaves only the helper. The calling test would go on with
    // file_ not open.
    ASSERT_EQ(file_.Status(), FileOk);
  }
  String PathOf(const std::string& name) const { return String((dir_ / name).c_str()); }

  // Declared before file_, so it is destroyed after it: the file is closed before the directory
  // object goes away.
  TempDir dir_;
  BinaryFile file_;
};

TEST_F(BinaryFileTest, NewObjectIsOk) { EXPECT_EQ(file_.Status(), FileOk); }

// These numbers and the one-byte size are fixed here, so a change to the enum's order or
// underlying type is noticed.
TEST_F(BinaryFileTest, StatusCodesHaveTheirValues) {
  EXPECT_EQ(FileOk, 0);
  EXPECT_EQ(FileOpenError, 2);
  EXPECT_EQ(FileAlreadyOpen, 3);
  EXPECT_EQ(FileReadError, 4);
  EXPECT_EQ(FileWriteError, 5);
  EXPECT_EQ(FileSeekError, 6);
  EXPECT_EQ(sizeof(FileStatus), 1U);
}

// After the failure the same object must accept another open. A leftover open state would turn the
// second result into FileAlreadyOpen.
TEST_F(BinaryFileTest, FailedOpenLeavesTheObjectClosedAndReusable) {
  file_.OpenRead(PathOf("missing"));
  EXPECT_EQ(file_.Status(), FileOpenError);
  WriteFile(dir_ / "present", {0x41});
  file_.OpenRead(PathOf("present"));
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0x41);
}

TEST_F(BinaryFileTest, SecondOpenIsRefusedAndKeepsTheFirstFile) {
  OpenWith({1, 2, 3});
  EXPECT_EQ(file_.ReadByte(), 1);
  WriteFile(dir_ / "other", {9, 9});
  file_.OpenRead(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  // Refusing must happen before the file is opened for writing, because that would empty it. The
  // contents 9, 9 are checked last for this reason.
  file_.OpenWrite(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  EXPECT_EQ(file_.ReadByte(), 2);
  EXPECT_EQ(ReadFile(dir_ / "other"), (Bytes{9, 9}));
}

TEST_F(BinaryFileTest, CloseTwiceAndCloseOfNewObject) {
  OpenWith({1});
  file_.Close();
  EXPECT_EQ(file_.Status(), FileOk);
  file_.Close();
  EXPECT_EQ(file_.Status(), FileOpenError);
  // An object that was never opened gives the same FileOpenError as one that is already closed.
  BinaryFile fresh;
  fresh.Close();
  EXPECT_EQ(fresh.Status(), FileOpenError);
}

TEST_F(BinaryFileTest, OpenWriteEmptiesAnExistingFile) {
  WriteFile(dir_ / "out", {1, 2, 3, 4});
  {
    // The object lives only in this block, so its destructor has written the 7 before the file is
    // read back. The four old bytes are gone because OpenWrite starts from an empty file.
    BinaryFile out;
    out.OpenWrite(PathOf("out"));
    ASSERT_EQ(out.Status(), FileOk);
    out.WriteByte(7);
  }  // destruction closes the file
  EXPECT_EQ(ReadFile(dir_ / "out"), (Bytes{7}));
}

TEST_F(BinaryFileTest, LineEndsPassUnchanged) {
  BinaryFile out;
  out.OpenWrite(PathOf("crlf"));
  out.WriteByte(0x0D);
  out.WriteByte(0x0A);
  out.WriteWord(0x1234);
  EXPECT_EQ(out.Status(), FileOk);
  // Closing first makes sure all four bytes are on disk before ReadFile looks at them.
  out.Close();
  EXPECT_EQ(ReadFile(dir_ / "crlf"), (Bytes{0x0D, 0x0A, 0x34, 0x12}));
  OpenWith({0x0D, 0x0A});
  EXPECT_EQ(file_.ReadByte(), 0x0D);
  EXPECT_EQ(file_.ReadByte(), 0x0A);
}

// A read at the end returns 0xFF, the same as a real byte of that value, so the status decides.
// The position stays at 1, and Skip(-1) returns to the byte 0x12.
TEST_F(BinaryFileTest, EndOfFileReadsAsFFAndSkipBackRecovers) {
  OpenWith({0x12});
  EXPECT_EQ(file_.ReadByte(), 0x12);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0xFF);
  EXPECT_EQ(file_.Status(), FileReadError);
  file_.Skip(-1);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0x12);
  EXPECT_EQ(file_.Status(), FileOk);
}

TEST_F(BinaryFileTest, SkipBeforeTheStartFails) {
  OpenWith({1, 2});
  file_.Skip(-5);
  EXPECT_EQ(file_.Status(), FileSeekError);
  // Starts from 0, because the refused Skip(-5) did not move. That makes 2 the next byte.
  file_.Skip(1);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 2);
}

// Bytes combine from the lowest up, with 0xFF for each one missing: 0x12 alone gives the word
// 0xFF12. Three bytes fill a word with FileOk but leave the double word with FileReadError,
// because its last byte is missing.
TEST_F(BinaryFileTest, MultiByteReadsAreLittleEndianWithTheLastByteStatus) {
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

// The code is the first word shifted right by six, and the length its lower six bits, unless those
// are 63. The bytes 0xBF, 0x06 form 0x06BF, which gives code 26 and 63, so the real length comes
// from the next four bytes.
TEST_F(BinaryFileTest, TagHeaders) {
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

// With no bytes at all, both parts of the header read as one bits, which also selects the long
// form. The status is the only sign that no header was there.
TEST_F(BinaryFileTest, TagHeaderAtTheEndOfTheFile) {
  OpenWith({});
  std::uint32_t code = 0;
  std::uint32_t length = 0;
  file_.ReadTagHeader(code, length);
  EXPECT_EQ(code, 1023U);
  EXPECT_EQ(length, 4294967295U);
  EXPECT_EQ(file_.Status(), FileReadError);
}

// A record holds a 5-bit width and then four signed fields in the order xmin, xmax, ymin, ymax,
// unlike the order of the arguments. The bytes 0x27, 0x9C, 0x38 start with 00100, so the width is
// 4. The fields are 1111, 0011, 1000 and 0111, which are -1, 3, -8 and 7. At the end of the file
// the width reads as 31 and each field as -1.
TEST_F(BinaryFileTest, Rects) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::int32_t xmin, ymin, xmax, ymax;
    std::uint8_t next;  // the byte after the record
  } cases[] = {
      {"550 by 400 pixels", {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x42},
       0, 0, 11000, 8000, 0x42},
      {"four bits", {0x27, 0x9C, 0x38, 0x42}, -1, -8, 3, 7, 0x42},
      {"zero bits", {0x00, 0x42}, 0, 0, 0, 0, 0x42},
      {"end of file", {}, -1, -1, -1, -1, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(dir_ / "r", c.bytes);
    BinaryFile f;
    f.OpenRead(PathOf("r"));
    std::int32_t xmin = 99, ymin = 99, xmax = 99, ymax = 99;
    f.ReadRect(xmin, ymin, xmax, ymax);
    EXPECT_EQ(xmin, c.xmin);
    EXPECT_EQ(ymin, c.ymin);
    EXPECT_EQ(xmax, c.xmax);
    EXPECT_EQ(ymax, c.ymax);
    // The record ends on a whole byte: a width of 15 takes 5 + 60 = 65 bits, so nine bytes, and
    // the tenth is next.
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

TEST_F(BinaryFileTest, BitFieldsAcrossBytes) {
  // 1010 0000, 1111 0000
  OpenWith({0xA0, 0xF0});
  file_.ResetBits();
  EXPECT_EQ(file_.ReadSBits(3), -3);  // 101
  // Skip moves only the file position and ResetBits drops the bits still held. Both are needed to
  // read the first byte again from its top bit.
  file_.Skip(-1);
  file_.ResetBits();
  EXPECT_EQ(file_.ReadUBits(3), 5U);  // 101
  EXPECT_EQ(file_.ReadUBits(7), 0x03U);  // 00000 11 runs into the second byte
  EXPECT_EQ(file_.ReadSBits(2), -1);   // 11
  EXPECT_EQ(file_.ReadUBits(4), 0U);   // 0000
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadBit(), 1);       // the end of the file reads as 1 bits
  EXPECT_EQ(file_.Status(), FileReadError);
}

// Such a width must not even fetch a byte. The ReadByte at the end would otherwise return 0x01
// instead of 0x80.
TEST_F(BinaryFileTest, WidthsOfZeroOrLessReadNothing) {
  OpenWith({0x80, 0x01});
  file_.ResetBits();
  for (const int n : {0, -1, -32}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(file_.ReadUBits(n), 0U);
    EXPECT_EQ(file_.ReadSBits(n), 0);
  }
  EXPECT_EQ(file_.ReadByte(), 0x80);
}

// The first bit of a field is its sign, so 10 in two bits is -2 and 01 is 1. A width above 32
// still consumes all its bits, but only the last 32 remain in the result: 40 bits ending in 0x05
// give 5.
TEST_F(BinaryFileTest, SignedFieldValues) {
  struct Case {
    Bytes bytes;
    int width;
    std::int32_t expected;
  } cases[] = {
      {{0x80}, 1, -1},
      {{0x00}, 1, 0},
      {{0x7F, 0xFF, 0xFF, 0xFF}, 32, 0x7FFFFFFF},
      {{0x80, 0x00, 0x00, 0x00}, 32, INT32_MIN},
      {{0xFF, 0xFF, 0xFF, 0xFF}, 32, -1},
      {{0x40}, 2, 1},
      {{0x80}, 2, -2},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 40, -1},  // the lowest 32 bits of -1
      {{0x00, 0x00, 0x00, 0x00, 0x05}, 40, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes) + " width " + std::to_string(c.width));
    WriteFile(dir_ / "s", c.bytes);
    BinaryFile f;
    f.OpenRead(PathOf("s"));
    f.ResetBits();
    EXPECT_EQ(f.ReadSBits(c.width), c.expected);
  }
}

TEST_F(BinaryFileTest, BitReaderContinuesAfterRectAndIgnoresByteReads) {
  // RECT with 4-bit fields leaves 3 bits of its last byte: 0x38 = 0011 1000.
  OpenWith({0x27, 0x9C, 0x38, 0x55, 0xC0});
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  file_.ReadRect(a, b, c, d);
  EXPECT_EQ(file_.ReadBit(), 0);
  // The byte read takes 0x55 from the file without touching the bits left of 0x38. Once those run
  // out, the bit reader fetches the next unread byte, which is 0xC0.
  EXPECT_EQ(file_.ReadByte(), 0x55);  // bytes go on after the last byte of the RECT
  EXPECT_EQ(file_.ReadUBits(2), 0U);  // the two bits left of 0x38
  EXPECT_EQ(file_.ReadUBits(2), 3U);  // a new byte: 0xC0
}

// Without ResetBits, the first ReadBit must fetch a byte itself. The top bit of 0x80 comes first,
// so the result is 1.
TEST_F(BinaryFileTest, NewObjectBitReaderIsEmpty) {
  OpenWith({0x80});
  EXPECT_EQ(file_.ReadBit(), 1);
}

// Zero bytes are skipped in the text but count towards n. Past the end each missing character
// becomes 0xFF, so 'F', 'W' with a count of 3 gives two letters and one such byte.
TEST_F(BinaryFileTest, ReadChars) {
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
  EXPECT_EQ(file_.ReadByte(), 'C');
}

TEST_F(BinaryFileTest, ReadCharsOfZeroKeepsAnEarlierStatus) {
  OpenWith({});
  file_.ReadByte();
  // Nothing is read for a count of zero, so the error from ReadByte on the empty file is still
  // there.
  static_cast<void>(file_.ReadChars(0));
  EXPECT_EQ(file_.Status(), FileReadError);
}

TEST_F(BinaryFileTest, ReadBytesFillsWithFFAtTheEnd) {
  OpenWith({1, 2});
  std::uint8_t buffer[4] = {0, 0, 0, 0};
  file_.ReadBytes(buffer, 4);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{1, 2, 0xFF, 0xFF}));
  EXPECT_EQ(file_.Status(), FileReadError);
  // Moves from the end at 2 back to 0 and clears the read error. The empty read that follows must
  // not bring it back.
  file_.Skip(-2);
  file_.ReadBytes(buffer, 0);
  EXPECT_EQ(file_.Status(), FileOk);
}

// Reads return all one bits and each kind of step reports its own error: read, write or seek. No
// call needs a check for an open file beforehand.
TEST_F(BinaryFileTest, ClosedObjectFailsEveryStepWithoutCrashing) {
  BinaryFile closed;
  EXPECT_EQ(closed.ReadByte(), 0xFF);
  EXPECT_EQ(closed.Status(), FileReadError);
  EXPECT_EQ(closed.ReadWord(), 0xFFFF);
  EXPECT_EQ(closed.ReadDWord(), 0xFFFFFFFFU);
  std::uint32_t code = 0, length = 0;
  closed.ReadTagHeader(code, length);
  EXPECT_EQ(code, 1023U);
  EXPECT_EQ(length, 0xFFFFFFFFU);
  closed.WriteByte(1);
  EXPECT_EQ(closed.Status(), FileWriteError);
  closed.WriteWord(1);
  EXPECT_EQ(closed.Status(), FileWriteError);
  closed.Skip(1);
  EXPECT_EQ(closed.Status(), FileSeekError);
}

TEST_F(BinaryFileTest, WriteOnReadOnlyFileFails) {
  OpenWith({1});
  file_.WriteByte(2);
  EXPECT_EQ(file_.Status(), FileWriteError);
  // Closed before the comparison, so that a byte wrongly kept for writing would have reached the
  // file by then.
  file_.Close();
  EXPECT_EQ(ReadFile(dir_ / "data"), (Bytes{1}));
}

}  // namespace
