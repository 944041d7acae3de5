// Integers in bytes held in memory: the one place where a byte order is
// spelled out. Movies, WAV files and LZMA properties are little-endian;
// JPEG segment lengths, FLV fields and TrueType tables are big-endian.
#ifndef ZORBX_BINFILE_CODING_HPP
#define ZORBX_BINFILE_CODING_HPP

#include <cstdint>

// DecodeFixed16({0x34, 0x12}) == 0x1234
inline std::uint16_t DecodeFixed16(const std::uint8_t* p) {
  const unsigned b0 = p[0];
  const unsigned b1 = p[1];
  return static_cast<std::uint16_t>(b0 | b1 << 8);
}

// DecodeFixed32({0x78, 0x56, 0x34, 0x12}) == 0x12345678
inline std::uint32_t DecodeFixed32(const std::uint8_t* p) {
  const std::uint32_t b0 = p[0];
  const std::uint32_t b1 = p[1];
  const std::uint32_t b2 = p[2];
  const std::uint32_t b3 = p[3];
  return b0 | b1 << 8 | b2 << 16 | b3 << 24;
}

// EncodeFixed16(p, 0x1234) stores {0x34, 0x12}
inline void EncodeFixed16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// EncodeFixed32(p, 0x12345678) stores {0x78, 0x56, 0x34, 0x12}
inline void EncodeFixed32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
  p[2] = static_cast<std::uint8_t>(v >> 16 & 0xFF);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// DecodeBigEndian16({0x12, 0x34}) == 0x1234
inline std::uint16_t DecodeBigEndian16(const std::uint8_t* p) {
  const unsigned b0 = p[0];
  const unsigned b1 = p[1];
  return static_cast<std::uint16_t>(b0 << 8 | b1);
}

// DecodeBigEndian32({0x12, 0x34, 0x56, 0x78}) == 0x12345678
inline std::uint32_t DecodeBigEndian32(const std::uint8_t* p) {
  const std::uint32_t b0 = p[0];
  const std::uint32_t b1 = p[1];
  const std::uint32_t b2 = p[2];
  const std::uint32_t b3 = p[3];
  return b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

// DecodeBigEndian24({0x12, 0x34, 0x56}) == 0x123456
inline std::uint32_t DecodeBigEndian24(const std::uint8_t* p) {
  const std::uint32_t b0 = p[0];
  const std::uint32_t b1 = p[1];
  const std::uint32_t b2 = p[2];
  return b0 << 16 | b1 << 8 | b2;
}

// EncodeBigEndian16(p, 0x1234) stores {0x12, 0x34}
inline void EncodeBigEndian16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v & 0xFF);
}

// EncodeBigEndian24(p, 0x123456) stores {0x12, 0x34, 0x56}; the top byte of v is dropped.
inline void EncodeBigEndian24(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 16 & 0xFF);
  p[1] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
  p[2] = static_cast<std::uint8_t>(v & 0xFF);
}

// EncodeBigEndian32(p, 0x12345678) stores {0x12, 0x34, 0x56, 0x78}
inline void EncodeBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16 & 0xFF);
  p[2] = static_cast<std::uint8_t>(v >> 8 & 0xFF);
  p[3] = static_cast<std::uint8_t>(v & 0xFF);
}

#endif  // ZORBX_BINFILE_CODING_HPP
