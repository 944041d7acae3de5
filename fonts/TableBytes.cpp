/*
 * Writes big-endian integers into a growing string and sums such bytes for checksums. Values are
 * appended in file order; one known only later is put over a placeholder of the same width, which
 * leaves every other offset as it was.
 */
#include "fonts/TableBytes.hpp"

#include <algorithm>
#include <utility>

#include "binfile/Coding.hpp"

std::int16_t Clamp16(std::int64_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

std::uint16_t ClampU16(std::int64_t v) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 65535));
}

std::uint32_t TableChecksum(const char* bytes, std::size_t n) {
  std::uint32_t sum = 0;
  for (std::size_t at = 0; at < n; at += 4) {
    std::uint8_t word[4] = {0, 0, 0, 0};
    std::copy_n(bytes + at, std::min<std::size_t>(4, n - at), reinterpret_cast<char*>(word));
    // The sum wraps at 32 bits, as the format's checksum does.
    sum += DecodeBigEndian32(word);
  }
  return sum;
}

void TableBytes::U16(std::uint16_t v) {
  std::uint8_t b[2];
  EncodeBigEndian16(b, v);
  bytes_.append(reinterpret_cast<const char*>(b), 2);
}

void TableBytes::U32(std::uint32_t v) {
  std::uint8_t b[4];
  EncodeBigEndian32(b, v);
  bytes_.append(reinterpret_cast<const char*>(b), 4);
}

// The outer remainder turns 4 into 0: a size of 8 gains nothing, 9 gains 3 bytes.
void TableBytes::PadTo4() { bytes_.append((4 - bytes_.size() % 4) % 4, '\0'); }

void TableBytes::PutU16(std::size_t at, std::uint16_t v) {
  std::uint8_t b[2];
  EncodeBigEndian16(b, v);
  bytes_.replace(at, 2, reinterpret_cast<const char*>(b), 2);
}

void TableBytes::PutU32(std::size_t at, std::uint32_t v) {
  std::uint8_t b[4];
  EncodeBigEndian32(b, v);
  bytes_.replace(at, 4, reinterpret_cast<const char*>(b), 4);
}

std::uint32_t TagNumber(const char* letters) {
  // Reads four bytes, so `letters` must have that many; big-endian order makes the numbers sort as
  // the letters do.
  return DecodeBigEndian32(reinterpret_cast<const std::uint8_t*>(letters));
}
