// The bytes that raw LZMA data holds, decoded as they are read.
#ifndef ZORBX_DECOMPRESS_LZMASOURCE_HPP
#define ZORBX_DECOMPRESS_LZMASOURCE_HPP

#include <lzma.h>

#include <cstdint>
#include <memory>

#include "binfile/ByteSource.hpp"
#include "decompress/CompressedInput.hpp"

// The LZMA properties as a movie stores them: one byte of lc, lp and pb,
// then the dictionary size, little-endian.
struct LzmaProperties {
  std::uint8_t bytes[5] = {};

  // LzmaProperties{{0x5D, 0x00, 0x00, 0x10, 0x00}}.DictionarySize() == 1 << 20
  std::uint32_t DictionarySize() const;
};

// Ends at `size` decoded bytes, or at an end marker before that, or where
// the compressed data ends: the last is the end of a movie cut short, not a
// failure. Once `size` bytes are out, nothing after them is read or judged. Damaged data fails with EBADMSG,
// properties that no decoder takes too; no memory for the decoder with ENOMEM; a failed read of the
// compressed bytes with its own reason.
class LzmaSource : public ByteSource {
 public:
  // `compressed` must outlive this source.
  LzmaSource(ByteSource& compressed, const LzmaProperties& properties, std::uint64_t size);
  ~LzmaSource() override;
  LzmaSource(const LzmaSource&) = delete;
  LzmaSource& operator=(const LzmaSource&) = delete;

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override;
  // Why the decoder could not be made, else 0; then every read fails so.
  int StartFailure() const { return startFailure_; }

 private:
  void Refill();

  CompressedInput input_;
  lzma_stream stream_ = LZMA_STREAM_INIT;
  void* options_ = nullptr;
  std::uint64_t left_;  // decoded bytes still to come at most
  bool ended_ = false;
  int failure_ = 0;
  int startFailure_ = 0;
};

#endif  // ZORBX_DECOMPRESS_LZMASOURCE_HPP
