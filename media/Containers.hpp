// The WAV and FLV files the sounds and videos go into, written forward with
// their sizes patched at the end by moving back on the output.
#ifndef ZORBX_MEDIA_CONTAINERS_HPP
#define ZORBX_MEDIA_CONTAINERS_HPP

#include <cstddef>
#include <cstdint>

#include "binfile/BinaryFile.hpp"

class WavWriter {
 public:
  // formatTag 1 (PCM), 6 (A-law) or 7 (µ-law); writes the header at once.
  WavWriter(BinaryFile& output, std::uint16_t formatTag, int channels, std::uint32_t rate, int bitsPerSample);
  void Write(const std::uint8_t* bytes, std::size_t n);
  // Pads an odd data chunk and patches the sizes; false when the output failed.
  bool Finish();

 private:
  BinaryFile& output_;
  bool moveFailed_ = false;
  std::uint32_t start_ = 0;
  std::uint64_t dataBytes_ = 0;
  std::uint32_t blockAlign_ = 1;
  bool hasFact_ = false;
};

enum FlvTagType : std::uint8_t { kFlvAudio = 8, kFlvVideo = 9 };

class FlvWriter {
 public:
  // The largest body a tag's 24-bit size holds.
  static constexpr std::uint32_t kMaxTagData = 0xFFFFFF;

  // Writes the file header at once.
  FlvWriter(BinaryFile& output, bool audio, bool video);
  // A tag whose body is `head` then `body`.
  void Tag(FlvTagType type, std::uint32_t timestamp, const std::uint8_t* head, std::size_t headLength,
           const std::uint8_t* body, std::size_t bodyLength);
  // A tag of a size not known for sure: written as `dataSize`, patched at
  // EndTag when another number of bytes came. Bytes past kMaxTagData are
  // dropped; TagData gives false for them.
  void BeginTag(FlvTagType type, std::uint32_t timestamp, std::uint32_t dataSize);
  bool TagData(const std::uint8_t* bytes, std::size_t n);
  void EndTag();
  // Takes back the tag begun last, in place of its EndTag: the file ends
  // where the tag began, and the next tag goes there.
  void DropTag();
  // Whether a write or a move back has failed on the output.
  bool Failed() const { return moveFailed_ || output_.WriteFailed(); }

 private:
  void WriteTagHeader(FlvTagType type, std::uint32_t timestamp, std::uint32_t dataSize);

  BinaryFile& output_;
  bool moveFailed_ = false;
  std::uint32_t tagStart_ = 0;
  std::uint32_t declared_ = 0;
  std::uint32_t written_ = 0;
};

#endif  // ZORBX_MEDIA_CONTAINERS_HPP
