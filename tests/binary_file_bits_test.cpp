// SWF bit fields and RECT records, and the bit reader beside byte reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/BinaryFileFixture.hpp"

namespace {

using swftest::Bytes;
using swftest::WriteFile;
using BinaryFileBitsTest = swftest::BinaryFileTest;

TEST_F(BinaryFileBitsTest, Rects) {
  struct Case {
    const char* label;
    Bytes bytes;
    std::int32_t xmin, ymin, xmax, ymax;
    std::uint8_t next;  // the byte after the record
  } cases[] = {
      {"550 by 400 pixels",
       {0x78, 0x00, 0x05, 0x5F, 0x00, 0x00, 0x0F, 0xA0, 0x00, 0x42},
       0,
       0,
       11000,
       8000,
       0x42},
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
    EXPECT_EQ(f.ReadByte(), c.next);
  }
}

TEST_F(BinaryFileBitsTest, BitFieldsAcrossBytes) {
  // 1010 0000, 1111 0000
  OpenWith({0xA0, 0xF0});
  file_.ResetBits();
  EXPECT_EQ(file_.ReadSBits(3), -3);  // 101
  file_.Skip(-1);
  file_.ResetBits();
  EXPECT_EQ(file_.ReadUBits(3), 5U);     // 101
  EXPECT_EQ(file_.ReadUBits(7), 0x03U);  // 00000 11 runs into the second byte
  EXPECT_EQ(file_.ReadSBits(2), -1);     // 11
  EXPECT_EQ(file_.ReadUBits(4), 0U);     // 0000
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadBit(), 1);  // the end of the file reads as 1 bits
  EXPECT_EQ(file_.Status(), FileReadError);
}

TEST_F(BinaryFileBitsTest, WidthsOfZeroOrLessReadNothing) {
  OpenWith({0x80, 0x01});
  file_.ResetBits();
  for (const int n : {0, -1, -32}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(file_.ReadUBits(n), 0U);
    EXPECT_EQ(file_.ReadSBits(n), 0);
  }
  EXPECT_EQ(file_.ReadByte(), 0x80);
}

TEST_F(BinaryFileBitsTest, SignedFieldValues) {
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

TEST_F(BinaryFileBitsTest, BitReaderContinuesAfterRectAndIgnoresByteReads) {
  // RECT with 4-bit fields leaves 3 bits of its last byte: 0x38 = 0011 1000.
  OpenWith({0x27, 0x9C, 0x38, 0x55, 0xC0});
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  file_.ReadRect(a, b, c, d);
  EXPECT_EQ(file_.ReadBit(), 0);
  EXPECT_EQ(file_.ReadByte(), 0x55);  // bytes go on after the last byte of the RECT
  EXPECT_EQ(file_.ReadUBits(2), 0U);  // the two bits left of 0x38
  EXPECT_EQ(file_.ReadUBits(2), 3U);  // a new byte: 0xC0
}

TEST_F(BinaryFileBitsTest, NewObjectBitReaderIsEmpty) {
  OpenWith({0x80});
  EXPECT_EQ(file_.ReadBit(), 1);
}

}  // namespace
