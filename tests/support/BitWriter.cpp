/*
 * Packs fields into bytes by sending each of them through Bits, which appends one bit at a time. A
 * new zero byte is added when the bit count reaches a multiple of eight, so unwritten bits are
 * already zero.
 */
#include "tests/support/BitWriter.hpp"

#include <stdexcept>

namespace swftest {

BitWriter& BitWriter::Bits(std::uint32_t value, unsigned n) {
  for (unsigned i = n; i-- > 0;) {
    if (bits_ % 8 == 0) {
      bytes_.push_back(0);
    }
    if ((value >> i & 1u) != 0) {
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 0x80u >> (bits_ % 8));
    }
    ++bits_;
  }
  return *this;
}

BitWriter& BitWriter::Signed(std::int32_t value, unsigned n) {
  // Any int32_t fits 32 bits, so the check is for narrower fields: 4 needs 4 bits and throws for n
  // = 3.
  if (n < 32 && SignedBits(value) > n) {
    throw std::invalid_argument("a signed field too narrow for its value");
  }
  return Bits(static_cast<std::uint32_t>(value), n);
}

BitWriter& BitWriter::Align() {
  // Only the count moves: after 10 bits there are two bytes, so it becomes 16.
  bits_ = bytes_.size() * 8;
  return *this;
}

BitWriter& BitWriter::Byte(std::uint8_t value) { return Align().Bits(value, 8); }

BitWriter& BitWriter::Word(std::uint16_t value) {
  return Byte(static_cast<std::uint8_t>(value & 0xFF)).Byte(static_cast<std::uint8_t>(value >> 8));
}

BitWriter& BitWriter::DWord(std::uint32_t value) {
  return Word(static_cast<std::uint16_t>(value & 0xFFFF)).Word(static_cast<std::uint16_t>(value >> 16));
}

BitWriter& BitWriter::Raw(const Bytes& bytes) {
  for (std::uint8_t b : bytes) {
    Byte(b);
  }
  return *this;
}

unsigned SignedBits(std::int64_t value) {
  unsigned n = 1;
  while (value < -(std::int64_t{1} << (n - 1)) || value >= (std::int64_t{1} << (n - 1))) {
    ++n;
  }
  return n;
}

unsigned UnsignedBits(std::uint64_t value) {
  unsigned n = 0;
  // The limit comes first because shifting a 64-bit value by 64 is undefined.
  while (n < 64 && (value >> n) != 0) {
    ++n;
  }
  return n;
}

}  // namespace swftest
