// The LZMA decoder as a byte source, over raw LZMA data that liblzma's own
// encoder made with its end marker: the data ends at its end marker, at the
// size it is given, or where the compressed bytes end, whichever comes
// first; wherever the compressed bytes end against the decoder's input
// blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "decompress/LzmaSource.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MemorySource.hpp"

namespace {

using namespace swftest;

constexpr std::uint64_t kNoSize = std::numeric_limits<std::uint64_t>::max();

LzmaProperties PropertiesOf(const RawLzma& lzma) {
  LzmaProperties properties;
  std::copy(lzma.properties.begin(), lzma.properties.end(), properties.bytes);
  return properties;
}

struct Decoded {
  Drained drained;
  int startFailure = 0;
  std::size_t compressedRead = 0;
};

Decoded Decode(const Bytes& compressed, const LzmaProperties& properties, std::uint64_t size,
               std::size_t step = 4096, std::size_t failAt = std::numeric_limits<std::size_t>::max()) {
  Decoded decoded;
  MemorySource input(compressed, decoded.compressedRead, failAt, ENXIO);
  LzmaSource source(input, properties, size);
  decoded.startFailure = source.StartFailure();
  decoded.drained = Drain(source, step);
  std::uint8_t byte = 0;
  const ReadResult again = source.Read(&byte, 1);
  EXPECT_EQ(again.count, 0U) << "a read after the end or a failure";
  EXPECT_EQ(again.error, decoded.drained.error) << "a read after the end or a failure";
  return decoded;
}

Bytes Data() { return Concat({Noise(1500), Pattern(3000)}); }

TEST(LzmaSourceTest, EveryCutGivesAPrefixAndNoError) {
  const Bytes data = Data();
  const RawLzma lzma = Lzma(data);
  for (const std::uint64_t size : {std::uint64_t{data.size()}, kNoSize}) {
    for (std::size_t length = 0; length <= lzma.data.size(); ++length) {
      SCOPED_TRACE("size " + std::to_string(size) + ", first " + std::to_string(length) + " bytes");
      const Decoded got =
          Decode(Bytes(lzma.data.begin(), lzma.data.begin() + static_cast<std::ptrdiff_t>(length)),
                 PropertiesOf(lzma), size, 1000);
      EXPECT_EQ(got.drained.error, 0);
      EXPECT_TRUE(IsPrefix(got.drained.bytes, data)) << got.drained.bytes.size();
      if (length == lzma.data.size()) {
        EXPECT_EQ(got.drained.bytes, data);
      }
    }
  }
}

TEST(LzmaSourceTest, TheEndMarkerOrTheSizeWhicheverComesFirst) {
  const Bytes data = Data();
  const RawLzma lzma = Lzma(data);
  struct Case {
    std::uint64_t size;
    std::size_t decoded;
  } cases[] = {
      {0, 0},
      {1, 1},
      {1000, 1000},
      {data.size() - 1, data.size() - 1},
      {data.size(), data.size()},
      {data.size() + 1, data.size()},
      {0xFFFFFFFFU - 8, data.size()},
      {kNoSize, data.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const Decoded got = Decode(lzma.data, PropertiesOf(lzma), c.size);
    EXPECT_EQ(got.drained.error, 0);
    EXPECT_TRUE(got.drained.bytes ==
                Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.decoded)));
  }
}

TEST(LzmaSourceTest, DamagedData) {
  const Bytes data = Data();
  const RawLzma lzma = Lzma(data);
  Bytes firstByte = lzma.data;
  firstByte[0] = 0x01;  // the range decoder's first byte is always 0
  // The second half replaced: decoding goes astray, and soon asks for a
  // match from before the start of the data.
  const Bytes astray =
      Concat({Bytes(lzma.data.begin(), lzma.data.begin() + static_cast<std::ptrdiff_t>(lzma.data.size() / 2)),
              Noise(20000, 9)});
  struct Case {
    const char* label;
    Bytes compressed;
    bool anyDecoded;
  } cases[] = {{"first byte", firstByte, false}, {"second half", astray, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Decoded got = Decode(c.compressed, PropertiesOf(lzma), kNoSize);
    EXPECT_EQ(got.drained.error, EBADMSG);
    EXPECT_EQ(got.drained.bytes.empty(), !c.anyDecoded);
  }
}

TEST(LzmaSourceTest, PropertiesThatNoDecoderTakes) {
  const RawLzma lzma = Lzma(Data());
  struct Case {
    const char* label;
    std::uint8_t first;
  } cases[] = {{"lc, lp and pb pack into 0 to 224", 225}, {"255", 255}, {"lc 4 and lp 4", 4 * 9 + 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    LzmaProperties properties = PropertiesOf(lzma);
    properties.bytes[0] = c.first;
    const Decoded got = Decode(lzma.data, properties, kNoSize);
    EXPECT_EQ(got.startFailure, EBADMSG);
    EXPECT_EQ(got.drained.error, EBADMSG);
    EXPECT_TRUE(got.drained.bytes.empty());
    EXPECT_EQ(got.compressedRead, 0U);
  }
}

TEST(LzmaSourceTest, AFailedReadOfTheInputComesAfterItsGoodBytes) {
  const Bytes data = Data();
  const RawLzma lzma = Lzma(data);
  for (std::size_t good = 0; good < lzma.data.size(); ++good) {
    SCOPED_TRACE(std::to_string(good) + " good bytes");
    const Decoded got = Decode(lzma.data, PropertiesOf(lzma), kNoSize, 4096, good);
    EXPECT_EQ(got.drained.error, ENXIO);
    EXPECT_TRUE(IsPrefix(got.drained.bytes, data));
  }
}

// The compressed data is read 64 KiB at a time: whether its last byte is
// the last of a block, the first of the next, or near either, the data
// decodes whole, up to its end marker or to its size.
TEST(LzmaSourceTest, TheCompressedDataEndsAnywhereAroundTheInputBlock) {
  constexpr std::size_t kBlock = 64 * 1024;
  const auto payloads =
      NoiseMeasuring(kBlock - 16, kBlock + 16, [](const Bytes& noise) { return Lzma(noise, 0).data.size(); });
  ASSERT_EQ(payloads.size(), 33U);
  for (const auto& [compressedLength, payload] : payloads) {
    const RawLzma lzma = Lzma(payload, 0);
    ASSERT_EQ(lzma.data.size(), compressedLength);
    for (const std::uint64_t size : {std::uint64_t{payload.size()}, kNoSize}) {
      for (const std::size_t step : {std::size_t{4096}, kBlock, std::size_t{1} << 20}) {
        SCOPED_TRACE(std::to_string(compressedLength) + " compressed bytes, size " + std::to_string(size) +
                     ", reads of " + std::to_string(step));
        const Decoded got = Decode(lzma.data, PropertiesOf(lzma), size, step);
        EXPECT_EQ(got.drained.error, 0);
        EXPECT_TRUE(got.drained.bytes == payload) << got.drained.bytes.size() << " of " << payload.size();
      }
    }
  }
}

// The end marker damaged in its last byte, after every byte of the size
// given: the data ends whole at its size, wherever the compressed data ends
// against the input blocks, and whatever the reads; with no size to end it,
// the damage is met.
TEST(LzmaSourceTest, NothingPastItsSizeIsJudgedAnywhereAroundTheInputBlock) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::map<std::size_t, Bytes> payloads =
      NoiseMeasuring(kBlock - 16, kBlock + 16, [](const Bytes& noise) { return Lzma(noise, 0).data.size(); });
  ASSERT_EQ(payloads.size(), 33U);
  payloads[0] = Data();
  for (const auto& [compressedLength, payload] : payloads) {
    RawLzma lzma = Lzma(payload, 0);
    lzma.data.back() ^= 0xFF;
    for (const std::size_t step : {std::size_t{4096}, kBlock, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::to_string(lzma.data.size()) + " compressed bytes, reads of " + std::to_string(step));
      const Decoded sized = Decode(lzma.data, PropertiesOf(lzma), payload.size(), step);
      EXPECT_EQ(sized.drained.error, 0);
      EXPECT_TRUE(sized.drained.bytes == payload) << sized.drained.bytes.size() << " of " << payload.size();
      const Decoded unsized = Decode(lzma.data, PropertiesOf(lzma), kNoSize, step);
      EXPECT_EQ(unsized.drained.error, EBADMSG);
      EXPECT_TRUE(IsPrefix(unsized.drained.bytes, payload));
    }
  }
}

}  // namespace
