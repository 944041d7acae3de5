// The bytes of TrueType tables, big-endian, appended to a string.
#ifndef ZORBX_FONTS_TABLEBYTES_HPP
#define ZORBX_FONTS_TABLEBYTES_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

// v held within the 16 bits of a signed field.
// Clamp16(40000) == 32767, Clamp16(-5) == -5
std::int16_t Clamp16(std::int64_t v);
// v held within the 16 bits of an unsigned field.
// ClampU16(-5) == 0, ClampU16(70000) == 65535
std::uint16_t ClampU16(std::int64_t v);

// The sum of the big-endian 32-bit words of `n` bytes, the last word padded
// with zeros, as a table's directory entry and the file's adjustment take it.
// TableChecksum("\0\0\0\1\2", 5) == 0x02000001
std::uint32_t TableChecksum(const char* bytes, std::size_t n);

class TableBytes {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U16(std::uint16_t v);
  // v held within 16 bits (Clamp16).
  void I16(std::int64_t v) { U16(static_cast<std::uint16_t>(Clamp16(v))); }
  void U32(std::uint32_t v);
  // The tag's four letters: Tag("glyf").
  void Tag(const char* letters) { bytes_.append(letters, 4); }
  void Append(const std::string& bytes) { bytes_ += bytes; }
  // Zeros up to the next multiple of 4 bytes.
  void PadTo4();
  // Overwrites the 16 bits at `at`, which must be written already.
  void PutU16(std::size_t at, std::uint16_t v);
  void PutU32(std::size_t at, std::uint32_t v);

  std::size_t Size() const { return bytes_.size(); }
  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// The tag of four letters as a number, as the directory sorts it.
// TagNumber("head") == 0x68656164
std::uint32_t TagNumber(const char* letters);

#endif  // ZORBX_FONTS_TABLEBYTES_HPP
