// The compressed bytes that a decoder takes from its source, a block at a
// time.
#ifndef ZORBX_DECOMPRESS_COMPRESSEDINPUT_HPP
#define ZORBX_DECOMPRESS_COMPRESSEDINPUT_HPP

#include <cstddef>
#include <cstdint>
#include <memory>

#include "binfile/ByteSource.hpp"

class CompressedInput {
 public:
  // `source` must outlive this object.
  explicit CompressedInput(ByteSource& source) : source_(source), block_(new std::uint8_t[kBlock]) {}

  struct Block {
    const std::uint8_t* bytes;
    std::size_t count;
  };
  // The next block: fewer bytes than a whole block only at the end of the
  // source, none once it has ended.
  Block Next() {
    if (ended_) {
      return Block{block_.get(), 0};
    }
    const ReadResult got = source_.Read(block_.get(), kBlock);
    ended_ = got.count < kBlock;
    failure_ = got.error;
    return Block{block_.get(), got.count};
  }
  // Whether the source has given its last block.
  bool Ended() const { return ended_; }
  // How the source failed after its last bytes (0: it just ended); it
  // stands once those bytes are decoded.
  int Failure() const { return failure_; }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  ByteSource& source_;
  std::unique_ptr<std::uint8_t[]> block_;
  bool ended_ = false;
  int failure_ = 0;
};

#endif  // ZORBX_DECOMPRESS_COMPRESSEDINPUT_HPP
