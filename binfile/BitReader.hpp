// Bits of bytes held in memory, most significant bit of each byte first, as
// SWF bit fields, shape records, ADPCM codes and codec headers store them.
// Reading past the end never touches memory beyond the bytes: the missing
// bits read as 0 and Past() says so from then on. Nothing here reads a file.
#ifndef ZORBX_BINFILE_BITREADER_HPP
#define ZORBX_BINFILE_BITREADER_HPP

#include <cassert>
#include <cstddef>
#include <cstdint>

class BitReader {
 public:
  BitReader() = default;
  // `bytes` must outlive the reader; `firstBit` bits of them are taken already.
  BitReader(const std::uint8_t* bytes, std::size_t n, std::uint64_t firstBit = 0)
      : bytes_(bytes), total_(std::uint64_t{n} * 8), at_(firstBit) {}

  // Whether n more bits are there.
  // BitReader(bytes, 2).Have(16) == true, and Have(17) == false
  bool Have(std::uint64_t n) const { return at_ <= total_ && n <= total_ - at_; }
  // The bits not yet taken; 0 once past the end.
  std::uint64_t Left() const { return at_ <= total_ ? total_ - at_ : 0; }
  // How many bits have been taken or passed, past the end included.
  std::uint64_t At() const { return at_; }
  // Whether a step went past the last bit.
  bool Past() const { return at_ > total_; }

  // The next n bits (at most 32) as an unsigned number, not taken.
  // On {0xA0}: Peek(3) == 5
  std::uint32_t Peek(unsigned n) const;
  // The next n bits (at most 32) as an unsigned number.
  // On {0xA0, 0xF0}: Take(3) == 5, then Take(7) == 3
  std::uint32_t Take(unsigned n) {
    const std::uint32_t v = Peek(n);
    at_ += n;
    return v;
  }
  // The next n bits (at most 32) as a two's complement number, sign-extended;
  // a width of 0 gives 0. On {0xA0}: TakeSigned(3) == -3
  std::int32_t TakeSigned(unsigned n);
  // Passes over n bits.
  void Pass(std::uint64_t n) { at_ += n; }
  // Passes over what is left of the current byte.
  void Align() { at_ = (at_ + 7) / 8 * 8; }
  // From the next byte boundary, the next n bytes, taken; null (and Past())
  // when fewer are there. Their integers are decoded with Coding.hpp.
  const std::uint8_t* TakeBytes(std::size_t n);
  // The bytes from the next byte boundary to the end, not taken.
  const std::uint8_t* Rest(std::size_t& n) const;

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::uint64_t total_ = 0;
  std::uint64_t at_ = 0;
};

inline std::uint32_t BitReader::Peek(unsigned n) const {
  assert(n <= 32);
  std::uint64_t v = 0;
  std::uint64_t bit = at_;
  const std::uint64_t end = at_ + n;
  // A byte at a time: the few bits of its head, whole bytes, the few of the tail.
  while (bit < end) {
    const unsigned inByte = static_cast<unsigned>(bit % 8);
    const unsigned take = static_cast<unsigned>(end - bit < 8 - inByte ? end - bit : 8 - inByte);
    const unsigned byte = bit < total_ ? bytes_[bit / 8] : 0u;
    const unsigned piece = byte >> (8 - inByte - take) & ((1u << take) - 1);
    v = v << take | piece;
    bit += take;
  }
  return static_cast<std::uint32_t>(v);
}

inline std::int32_t BitReader::TakeSigned(unsigned n) {
  if (n == 0) {
    return 0;
  }
  const std::uint32_t v = Take(n);
  // Bits that differ from the sign, complemented for a negative number: the
  // sign is extended without shifting a signed value.
  const std::uint32_t sign = v >> (n - 1) & 1u;
  const std::uint32_t high = n >= 32 ? 0u : ~((1u << n) - 1);
  return static_cast<std::int32_t>(sign != 0 ? v | high : v);
}

inline const std::uint8_t* BitReader::TakeBytes(std::size_t n) {
  Align();
  if (!Have(std::uint64_t{n} * 8)) {
    at_ = total_ + 1;
    return nullptr;
  }
  const std::uint8_t* bytes = bytes_ + at_ / 8;
  at_ += std::uint64_t{n} * 8;
  return bytes;
}

inline const std::uint8_t* BitReader::Rest(std::size_t& n) const {
  const std::uint64_t byte = (at_ + 7) / 8;
  const std::uint64_t whole = total_ / 8;
  n = byte < whole ? static_cast<std::size_t>(whole - byte) : 0;
  return bytes_ + (byte < whole ? byte : whole);
}

#endif  // ZORBX_BINFILE_BITREADER_HPP
