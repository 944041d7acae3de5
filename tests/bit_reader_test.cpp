// The one reader of bit fields over bytes in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "binfile/BitReader.hpp"

namespace {

// Fields are taken from the highest bit down and run on across bytes. A0 F0 is 10100000 11110000,
// so widths 3, 7, 2 and 4 give 101 = 5, 0000011 = 3, 11 = 3 and 0000 = 0.
TEST(BitReaderTest, FieldsInTurn) {
  struct Step {
    unsigned width;
    // A signed field takes its own top bit as the sign: 101 in three bits is 5 - 8 = -3.
    bool isSigned;
    // 64 bits hold both 0xFFFFFFFE and -2147483647 without wrapping.
    std::int64_t value;
  };
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::vector<Step> steps;
    // Set once more bits are asked for than exist, not on using the last one. After four bits of
    // FF, eight more give 1111 and four zeros, 0xF0.
    bool past;  // after the steps
  } cases[] = {
      {"unsigned across a byte",
       {0xA0, 0xF0},
       {{3, false, 5}, {7, false, 3}, {2, false, 3}, {4, false, 0}},
       false},
      {"signed, negative and positive", {0xA0, 0xF0}, {{3, true, -3}, {5, true, 0}, {4, true, -1}}, false},
      {"a width of 0 reads nothing", {0x80}, {{0, true, 0}, {0, false, 0}, {1, false, 1}}, false},
      {"32 bits whole", {0xFF, 0xFF, 0xFF, 0xFE}, {{32, false, 0xFFFFFFFE}}, false},
      {"32 bits signed", {0x80, 0x00, 0x00, 0x01}, {{32, true, -2147483647}}, false},
      {"32 bits from the middle of a byte",
       {0x0F, 0xFF, 0xFF, 0xFF, 0xF0},
       {{4, false, 0}, {32, false, 0xFFFFFFFF}},
       false},
      {"past the end reads 0 bits", {0xFF}, {{4, false, 15}, {8, false, 0xF0}}, true},
      {"nothing at all", {}, {{1, false, 0}}, true},
      {"the last bit exactly", {0x01}, {{7, false, 0}, {1, false, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BitReader bits(c.bytes.data(), c.bytes.size());
    for (const Step& step : c.steps) {
      // Both sides are widened first, since a conditional mixing signed and unsigned 32-bit values
      // would turn -3 into 4294967293.
      const std::int64_t got =
          step.isSigned ? std::int64_t{bits.TakeSigned(step.width)} : std::int64_t{bits.Take(step.width)};
      EXPECT_EQ(got, step.value) << step.width << " bits";
    }
    EXPECT_EQ(bits.Past(), c.past);
  }
}

TEST(BitReaderTest, HaveLeftAndPeek) {
  const std::uint8_t bytes[] = {0xA5, 0x0F};
  BitReader bits(bytes, sizeof bytes);
  EXPECT_TRUE(bits.Have(16));
  EXPECT_FALSE(bits.Have(17));
  EXPECT_EQ(bits.Peek(4), 0xAU);
  EXPECT_EQ(bits.Peek(4), 0xAU);  // peeking takes nothing
  bits.Pass(12);
  EXPECT_EQ(bits.Left(), 4U);
  EXPECT_EQ(bits.At(), 12U);
  EXPECT_TRUE(bits.Have(4));
  EXPECT_FALSE(bits.Have(5));
  // Only 4 bits are left, so passing 5 overruns. Left then stays at 0 instead of wrapping, and
  // even Have(0) is false.
  bits.Pass(5);
  EXPECT_TRUE(bits.Past());
  EXPECT_EQ(bits.Left(), 0U);
  EXPECT_FALSE(bits.Have(0));
}

TEST(BitReaderTest, FirstBitGiven) {
  const std::uint8_t bytes[] = {0b1011'0110};
  // Starting at bit 3 leaves out the leading 101, and the five bits after it end exactly at the
  // end of the byte.
  BitReader bits(bytes, sizeof bytes, 3);
  EXPECT_EQ(bits.Take(5), 0b10110U);
  EXPECT_FALSE(bits.Past());
}

TEST(BitReaderTest, BytesFromTheNextBoundary) {
  const std::uint8_t bytes[] = {0xFF, 0x12, 0x34, 0x56};
  BitReader bits(bytes, sizeof bytes);
  bits.Take(3);
  const std::uint8_t* taken = bits.TakeBytes(2);
  ASSERT_NE(taken, nullptr);
  // The five unread bits of the first byte are dropped, and the result points into the caller's
  // array.
  EXPECT_EQ(taken, bytes + 1);
  std::size_t n = 0;
  const std::uint8_t* rest = bits.Rest(n);
  EXPECT_EQ(rest, bytes + 3);
  EXPECT_EQ(n, 1U);
  EXPECT_EQ(bits.TakeBytes(2), nullptr);  // one byte is left
  EXPECT_TRUE(bits.Past());
  // After the refused request the remaining byte is no longer offered.
  bits.Rest(n);
  EXPECT_EQ(n, 0U);
}

TEST(BitReaderTest, AlignOnABoundaryStays) {
  const std::uint8_t bytes[] = {0x00, 0x80};
  BitReader bits(bytes, sizeof bytes);
  bits.Align();
  EXPECT_EQ(bits.At(), 0U);
  bits.Take(1);
  bits.Align();
  EXPECT_EQ(bits.At(), 8U);
  EXPECT_EQ(bits.Take(1), 1U);
}

}  // namespace
