// Bit fields written most significant bit first, as SWF stores them, for
// building shape records, glyphs and other bit-packed data in tests field
// by field. Byte-sized fields are little-endian and start on a byte
// boundary, as the format's are.
#ifndef ZORBX_TESTS_SUPPORT_BITWRITER_HPP
#define ZORBX_TESTS_SUPPORT_BITWRITER_HPP

#include <cstddef>
#include <cstdint>

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

class BitWriter {
 public:
  // The low n bits of `value` (n at most 32).
  // BitWriter().Bits(5, 3).Bits(3, 7).Data() == {0xA0, 0x60}
  BitWriter& Bits(std::uint32_t value, unsigned n);
  // `value` as an n-bit two's complement number; it must fit.
  BitWriter& Signed(std::int32_t value, unsigned n);
  BitWriter& Flag(bool on) { return Bits(on ? 1u : 0u, 1); }
  // Zero bits up to the next byte boundary.
  BitWriter& Align();
  // From the next byte boundary: a byte, a 16-bit and a 32-bit field, bytes.
  BitWriter& Byte(std::uint8_t value);
  BitWriter& Word(std::uint16_t value);
  BitWriter& DWord(std::uint32_t value);
  BitWriter& Raw(const Bytes& bytes);

  std::size_t BitCount() const { return bits_; }
  // The bytes so far, the last one padded with zero bits.
  const Bytes& Data() const { return bytes_; }

 private:
  Bytes bytes_;
  std::size_t bits_ = 0;
};

// The fewest bits that hold `value` as a signed field (at least 1).
// SignedBits(0) == 1, SignedBits(1) == 2, SignedBits(-1) == 1, SignedBits(-2) == 2, SignedBits(255) == 9
unsigned SignedBits(std::int64_t value);
// The fewest bits that hold `value` as an unsigned field (0 for 0).
// UnsignedBits(0) == 0, UnsignedBits(1) == 1, UnsignedBits(4) == 3
unsigned UnsignedBits(std::uint64_t value);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_BITWRITER_HPP
