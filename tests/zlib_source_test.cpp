// The zlib decoder as a byte source, over zlib streams that zlib's own
// encoder made: cut, damaged, with a wrong checksum, over input that fails,
// and read in pieces of every size across its input block.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "decompress/ZlibSource.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MemorySource.hpp"

namespace {

using namespace swftest;

// Noise for a long stream, then a run that zlib shrinks.
Bytes Data() { return Concat({Noise(1500), Pattern(3000)}); }

// After a failure the stream is not complete and each read fails again,
// for the same reason.
void ExpectStillFailing(ZlibSource& source, int error) {
  EXPECT_FALSE(source.Complete());
  std::uint8_t byte = 0;
  const ReadResult again = source.Read(&byte, 1);
  EXPECT_EQ(again.count, 0U);
  EXPECT_EQ(again.error, error);
}

TEST(ZlibSourceTest, EveryCutGivesAPrefixAndNoError) {
  const Bytes data = Data();
  const Bytes stream = Zlib(data);
  for (std::size_t length = 0; length <= stream.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    const Bytes cut = Slice(stream, 0, length);
    std::size_t position = 0;
    MemorySource compressed(cut, position);
    ZlibSource source(compressed);
    const Drained got = Drain(source, 1000);
    EXPECT_EQ(got.error, 0);
    EXPECT_TRUE(IsPrefix(got.bytes, data)) << got.bytes.size();
    EXPECT_EQ(source.Complete(), length == stream.size());
    if (length == stream.size()) {
      EXPECT_EQ(got.bytes, data);
    }
  }
}

TEST(ZlibSourceTest, DamagedDataFailsAfterTheBytesBeforeIt) {
  const Bytes data = Data();
  const Bytes first = Noise(700, 5);
  Bytes badHeader = Zlib(data);
  badHeader[1] ^= 0x01;
  Bytes badChecksum = Zlib(data);
  badChecksum.back() ^= 0x01;
  struct Case {
    const char* label;
    Bytes stream;
    Bytes before;  // what is decoded before the damage
  } cases[] = {
      {"header check", badHeader, {}},
      {"reserved block type", {0x78, 0x01, 0x07, 0x00}, {}},
      {"reserved block type after a block", Concat({ZlibUnfinished(first), {0x07}}), first},
      {"stored block lengths that disagree after a block",
       Concat({ZlibUnfinished(first), {0x01, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5}}), first},
      {"a preset dictionary", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}, {}},
      {"wrong checksum", badChecksum, data},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::size_t position = 0;
    MemorySource compressed(c.stream, position);
    ZlibSource source(compressed);
    const Drained got = Drain(source, 100);
    EXPECT_EQ(got.error, EBADMSG);
    EXPECT_EQ(got.bytes, c.before);
    ExpectStillFailing(source, EBADMSG);
  }
}

// The input fails after its first `good` bytes: what they decode to, then
// the input's own reason, then that reason again.
TEST(ZlibSourceTest, AFailedReadOfTheInputComesAfterItsGoodBytes) {
  const Bytes small = Data();
  const Bytes smallStream = Zlib(small);
  const Bytes large = Noise(200000, 3);
  const Bytes largeStream = Zlib(large);
  struct Case {
    const Bytes& data;
    const Bytes& stream;
    std::size_t good;
  };
  std::vector<Case> cases;
  for (std::size_t good = 0; good < smallStream.size(); ++good) {
    cases.push_back({small, smallStream, good});
  }
  for (const std::size_t good : {65535U, 65536U, 65537U, 131072U, 150000U}) {
    cases.push_back({large, largeStream, good});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.good) + " good bytes of " + std::to_string(c.stream.size()));
    std::size_t position = 0;
    MemorySource compressed(c.stream, position, c.good, ENXIO);
    ZlibSource source(compressed);
    const Drained got = Drain(source, 4096);
    EXPECT_EQ(got.error, ENXIO);
    EXPECT_TRUE(IsPrefix(got.bytes, c.data));
    ExpectStillFailing(source, ENXIO);
  }
}

// The input is taken 64 KiB at a time: reads of any size must run across
// the end of each block without losing or repeating a byte.
TEST(ZlibSourceTest, ReadsOfEverySizeAcrossTheInputBlocks) {
  const Bytes data = Noise(200000, 4);
  for (const int level : {0, 9}) {
    const Bytes stream = Zlib(data, level);
    ASSERT_GT(stream.size(), 3U * 65536U);
    std::vector<std::size_t> steps;
    for (std::size_t step = 1; step <= 64; ++step) {
      steps.push_back(step);
    }
    for (const std::size_t step : {4095U, 4096U, 65535U, 65536U, 65537U, 131071U, 200000U, 1U << 20}) {
      steps.push_back(step);
    }
    for (const std::size_t step : steps) {
      SCOPED_TRACE("level " + std::to_string(level) + ", reads of " + std::to_string(step));
      std::size_t position = 0;
      MemorySource compressed(stream, position);
      ZlibSource source(compressed);
      const Drained got = Drain(source, step);
      EXPECT_EQ(got.error, 0);
      EXPECT_TRUE(got.bytes == data);
      EXPECT_TRUE(source.Complete());
      EXPECT_EQ(source.BytesIn(), stream.size());
      EXPECT_EQ(source.BytesOut(), data.size());
    }
  }
}

}  // namespace
