#include "extractor/Jpeg2.hpp"

#include <cstdint>

#include "binfile/BinaryFile.hpp"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// Walks the tables stream segment by segment up to its end-of-image marker,
// writing every byte it consumes, so that wherever the walk gives up the
// output so far equals the data so far and the rest can follow unchanged.
// Only the end-of-image marker and the start-of-image marker after it are
// dropped, and only when both are there.
void CopyTablesStream(TagData& data, BinaryFile& output) {
  for (;;) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    if (!data.Next(first)) {
      return;
    }
    if (!data.Next(second)) {
      output.WriteByte(first);
      return;
    }
    if (first == kMarker && second == kEndOfImage && data.Remaining() >= 2) {
      data.Skip(2);
      return;
    }
    output.WriteByte(first);
    output.WriteByte(second);
    if (first != kMarker || second == kEndOfImage || second == kStartOfScan) {
      return;
    }
    if (second == kStartOfImage) {
      continue;
    }
    std::uint8_t hi = 0;
    std::uint8_t lo = 0;
    if (!data.Next(hi)) {
      return;
    }
    output.WriteByte(hi);
    if (!data.Next(lo)) {
      return;
    }
    output.WriteByte(lo);
    const std::uint32_t length = static_cast<std::uint32_t>(hi) << 8 | lo;
    if (length < 2 || length - 2 > data.Remaining()) {
      return;
    }
    data.CopyTo(output, length - 2);
  }
}

}  // namespace

ImageOutcome ExtractJpeg2(TagData& data, const String& name) {
  BinaryFile output;
  output.OpenWrite(name);
  if (output.Status() != FileOk) {
    return ImageOutcome::NotCreated;
  }
  CopyTablesStream(data, output);
  data.CopyRest(output);
  return FinishImage(output);
}
