#include "walk/JpegJoin.hpp"

#include <cstdint>

#include "binfile/Coding.hpp"

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// What images are joined to before any usable JPEGTables tag: the
// start-of-image marker alone, so that their data is written as stored.
const std::vector<std::uint8_t> kNoTables = {kMarker, kStartOfImage};

// The end-of-image marker has been consumed. The two bytes after it (the
// image stream's start-of-image marker) are dropped with it, but only when
// the movie holds both: otherwise what is there is written as stored.
void EndOfTablesStream(TagData& data, BinaryFile& output) {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  const bool gotFirst = data.Next(first);
  if (gotFirst && data.Next(second)) {
    return;
  }
  output.WriteByte(kMarker);
  output.WriteByte(kEndOfImage);
  if (gotFirst) {
    output.WriteByte(first);
  }
}

// Walks the tables stream segment by segment up to its end-of-image marker,
// writing every byte it consumes, so that wherever the walk gives up the
// output so far equals the data so far and the rest can follow unchanged.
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
      EndOfTablesStream(data, output);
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
    std::uint8_t lengthBytes[2];
    if (!data.Next(lengthBytes[0])) {
      return;
    }
    output.WriteByte(lengthBytes[0]);
    if (!data.Next(lengthBytes[1])) {
      return;
    }
    output.WriteByte(lengthBytes[1]);
    const std::uint32_t length = DecodeBigEndian16(lengthBytes);
    if (length < 2 || length - 2 > data.Remaining()) {
      return;
    }
    data.CopyTo(output, length - 2);
  }
}

}  // namespace

JpegTables::JpegTables() : bytes_(std::make_shared<const std::vector<std::uint8_t>>(kNoTables)) {}

void JpegTables::Replace(TagData& tag) {
  const std::uint32_t length = tag.Remaining();
  if (length < 4) {
    bytes_ = std::make_shared<const std::vector<std::uint8_t>>(kNoTables);
    return;
  }
  // Grown as read, so that a length that the movie does not hold takes no memory.
  constexpr std::uint32_t kFirstReserve = 64 * 1024;
  const std::uint32_t tablesLength = length - 2;  // less the end-of-image marker
  std::vector<std::uint8_t> bytes;
  bytes.reserve(tablesLength < kFirstReserve ? tablesLength : kFirstReserve);
  std::uint8_t b = 0;
  while (bytes.size() < tablesLength && tag.Next(b)) {
    bytes.push_back(b);
  }
  bytes.shrink_to_fit();
  bytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

FileResult WriteDefineBits(TagData& data, const JpegTables& tables, const String& name,
                           const OutputPlan& plan, BinaryFile* readBack) {
  return WriteFile(
      name, plan,
      [&](BinaryFile& output) {
        data.Skip(2);  // the image's start-of-image marker: the tables bring their own
        const std::vector<std::uint8_t>& kept = tables.Bytes();
        output.WriteBytes(kept.data(), static_cast<std::uint32_t>(kept.size()));
        data.CopyRest(output);
      },
      readBack);
}

FileResult WriteDefineBitsJpeg2(TagData& data, const String& name, const OutputPlan& plan,
                                BinaryFile* readBack) {
  return WriteFile(
      name, plan, [&](BinaryFile& output) { JoinJpegStreams(data, output); }, readBack);
}

void JoinJpegStreams(TagData& data, BinaryFile& output) {
  CopyTablesStream(data, output);
  data.CopyRest(output);
}
