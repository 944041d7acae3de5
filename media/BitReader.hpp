// Bits from a ByteSource, most significant first, through one fixed block.
#ifndef ZORBX_MEDIA_BITREADER_HPP
#define ZORBX_MEDIA_BITREADER_HPP

#include <cstddef>
#include <cstdint>

#include "binfile/ByteSource.hpp"

class BitReader {
 public:
  explicit BitReader(ByteSource& source) : source_(source) {}
  BitReader(const BitReader&) = delete;
  BitReader& operator=(const BitReader&) = delete;

  // Whether n more bits (at most 56) are there, reading on as needed; false
  // at the end of the source and after a failure.
  bool Have(unsigned n);
  // The next n bits (at most 32) as an unsigned number; only after Have(n).
  std::uint32_t Take(unsigned n);
  // The failure met, as the source gave it; 0 for none.
  int Error() const { return error_; }

 private:
  bool Refill();

  ByteSource& source_;
  std::uint8_t block_[16 * 1024];
  std::size_t size_ = 0;
  std::size_t at_ = 0;
  std::uint64_t bits_ = 0;  // the low `count_` bits are the next ones
  unsigned count_ = 0;
  bool ended_ = false;
  int error_ = 0;
};

inline bool BitReader::Have(unsigned n) {
  while (count_ < n) {
    if (at_ == size_ && !Refill()) {
      return false;
    }
    const std::uint64_t byte = block_[at_++];
    bits_ = bits_ << 8 | byte;
    count_ += 8;
  }
  return true;
}

inline std::uint32_t BitReader::Take(unsigned n) {
  count_ -= n;
  const std::uint64_t mask = (std::uint64_t{1} << n) - 1;
  return static_cast<std::uint32_t>(bits_ >> count_ & mask);
}

#endif  // ZORBX_MEDIA_BITREADER_HPP
