/*
 * Lays out WAV and FLV files on a BinaryFile, with sizes that start as zero or as the caller's
 * estimate and are corrected by moving back. A WavWriter takes its header from the constructor,
 * then Write calls, then one Finish. An FlvWriter takes whole bodies through Tag, or BeginTag,
 * TagData and then EndTag or DropTag. Bytes go out through Put in both, and a failed move stays
 * recorded in moveFailed_ until the caller asks.
 */
#include "media/Containers.hpp"

#include <algorithm>

#include "binfile/Coding.hpp"

namespace {

// RIFF sizes are 32-bit; past that the sizes stay at their largest.
std::uint32_t Clamp32(std::uint64_t v) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0xFFFFFFFF));
}

void Put(BinaryFile& output, const std::uint8_t* bytes, std::size_t n) {
  while (n > 0) {
    // WriteBytes gets a 32-bit count here, so longer data goes out in pieces of at most 1 GiB.
    const auto step = static_cast<std::uint32_t>(std::min<std::size_t>(n, 1 << 30));
    output.WriteBytes(bytes, step);
    bytes += step;
    n -= step;
  }
}

// Moves to `position`, writes `v` there little-endian and comes back to `back`.
bool Patch32(BinaryFile& output, std::uint32_t position, std::uint32_t v, std::uint32_t back) {
  std::uint8_t bytes[4];
  EncodeFixed32(bytes, v);
  output.SetPos(position);
  if (output.Status() != FileOk) {
    return false;
  }
  output.WriteBytes(bytes, 4);
  output.SetPos(back);
  return output.Status() == FileOk;
}

}  // namespace

// The fmt chunk of a G.711 file has the extension size and a fact chunk
// follows it, as every non-PCM WAV format asks.
WavWriter::WavWriter(BinaryFile& output, std::uint16_t formatTag, int channels, std::uint32_t rate,
                     int bitsPerSample)
    : output_(output), hasFact_(formatTag != 1) {
  // Bytes of one sample across the channels: 2 channels of 16 bits give 4. Finish divides by it,
  // so it must not be 0.
  const auto blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
  blockAlign_ = blockAlign;
  start_ = output_.Tell();
  moveFailed_ = output_.Status() != FileOk;
  // 58 bytes is the longer layout, with extension size and fact chunk; PCM uses the first 44.
  std::uint8_t header[58] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  std::size_t at = 16;
  EncodeFixed32(header + at, hasFact_ ? 18 : 16);
  EncodeFixed16(header + at + 4, formatTag);
  EncodeFixed16(header + at + 6, static_cast<std::uint16_t>(channels));
  EncodeFixed32(header + at + 8, rate);
  EncodeFixed32(header + at + 12, rate * blockAlign);
  EncodeFixed16(header + at + 16, blockAlign);
  EncodeFixed16(header + at + 18, static_cast<std::uint16_t>(bitsPerSample));
  at += 20;
  if (hasFact_) {
    EncodeFixed16(header + at, 0);
    at += 2;
    const std::uint8_t fact[8] = {'f', 'a', 'c', 't', 4, 0, 0, 0};
    std::copy(fact, fact + 8, header + at);
    EncodeFixed32(header + at + 8, 0);
    at += 12;
  }
  const std::uint8_t data[8] = {'d', 'a', 't', 'a', 0, 0, 0, 0};
  std::copy(data, data + 8, header + at);
  at += 8;
  Put(output_, header, at);
}

void WavWriter::Write(const std::uint8_t* bytes, std::size_t n) {
  Put(output_, bytes, n);
  dataBytes_ += n;
}

bool WavWriter::Finish() {
  // The pad byte is left out of dataBytes_ but lies before `end`. Five PCM bytes from position 0
  // end at 50, giving a RIFF size of 42 and a data size of 5.
  if (dataBytes_ % 2 != 0) {
    output_.WriteByte(0);
  }
  const std::uint32_t end = output_.Tell();
  if (moveFailed_ || output_.Status() != FileOk) {
    return false;
  }
  const std::uint32_t headerBytes = hasFact_ ? 58 : 44;
  const std::uint32_t dataSizeAt = start_ + headerBytes - 4;
  bool moved = Patch32(output_, start_ + 4, Clamp32(end - start_ - 8), end) &&
               Patch32(output_, dataSizeAt, Clamp32(dataBytes_), end);
  if (moved && hasFact_) {
    // The fact chunk starts 38 bytes in and its value 8 later; it holds samples per channel.
    moved = Patch32(output_, start_ + 46, Clamp32(dataBytes_ / blockAlign_), end);
  }
  moveFailed_ = !moved;
  return !moveFailed_ && !output_.WriteFailed();
}

FlvWriter::FlvWriter(BinaryFile& output, bool audio, bool video) : output_(output) {
  const std::uint8_t flags = static_cast<std::uint8_t>((audio ? 4 : 0) | (video ? 1 : 0));
  // 9 is the header's own length; the last four zeros are the size of the tag before the first,
  // which does not exist.
  const std::uint8_t header[13] = {'F', 'L', 'V', 1, flags, 0, 0, 0, 9, 0, 0, 0, 0};
  Put(output_, header, sizeof header);
}

void FlvWriter::WriteTagHeader(FlvTagType type, std::uint32_t timestamp, std::uint32_t dataSize) {
  std::uint8_t header[11] = {type};
  EncodeBigEndian24(header + 1, dataSize);
  EncodeBigEndian24(header + 4, timestamp);
  // FLV keeps the top timestamp byte after the lower three: for 0x01020304 this byte is 0x01.
  header[7] = static_cast<std::uint8_t>(timestamp >> 24);
  Put(output_, header, sizeof header);
}

void FlvWriter::Tag(FlvTagType type, std::uint32_t timestamp, const std::uint8_t* head,
                    std::size_t headLength, const std::uint8_t* body, std::size_t bodyLength) {
  BeginTag(type, timestamp, static_cast<std::uint32_t>(headLength + bodyLength));
  TagData(head, headLength);
  TagData(body, bodyLength);
  EndTag();
}

void FlvWriter::BeginTag(FlvTagType type, std::uint32_t timestamp, std::uint32_t dataSize) {
  tagStart_ = output_.Tell();
  moveFailed_ = moveFailed_ || output_.Status() != FileOk;
  declared_ = std::min(dataSize, kMaxTagData);
  written_ = 0;
  WriteTagHeader(type, timestamp, declared_);
}

bool FlvWriter::TagData(const std::uint8_t* bytes, std::size_t n) {
  // written_ never passes kMaxTagData, so this cannot wrap.
  const std::size_t room = kMaxTagData - written_;
  const std::size_t kept = std::min(n, room);
  Put(output_, bytes, kept);
  written_ += static_cast<std::uint32_t>(kept);
  return kept == n;
}

void FlvWriter::EndTag() {
  // A tag declared as 100 bytes that got 60 has its size field, one byte past the type, set to 60,
  // and the trailer below says 71, the 11 header bytes included.
  if (written_ != declared_ && !moveFailed_) {
    const std::uint32_t end = output_.Tell();
    std::uint8_t size[3];
    EncodeBigEndian24(size, written_);
    output_.SetPos(tagStart_ + 1);
    bool moved = output_.Status() == FileOk;
    if (moved) {
      output_.WriteBytes(size, 3);
      output_.SetPos(end);
      moved = output_.Status() == FileOk;
    }
    moveFailed_ = !moved;
  }
  std::uint8_t previous[4];
  EncodeBigEndian32(previous, written_ + 11);
  Put(output_, previous, 4);
}

void FlvWriter::DropTag() {
  output_.SetPos(tagStart_);
  // Cutting without having reached tagStart_ would cut at the wrong place.
  if (output_.Status() == FileOk) {
    output_.Truncate();
  }
  moveFailed_ = moveFailed_ || output_.Status() != FileOk;
}
