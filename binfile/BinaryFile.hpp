// Byte, integer and SWF bit-field access to one file at a time. Every step
// keeps its outcome in Status(); nothing throws or prints. A failed byte read
// gives 0xFF and reads built on it go on, so the end of a file reads as 0xFF
// bytes.
#ifndef ZORBX_BINFILE_BINARYFILE_HPP
#define ZORBX_BINFILE_BINARYFILE_HPP

#include <cstdint>
#include <cstdio>

#include "strlib/String.hpp"

// The value 1 is never set.
enum FileStatus : std::uint8_t {
  FileOk = 0,
  FileOpenError = 2,
  FileAlreadyOpen = 3,
  FileReadError = 4,
  FileWriteError = 5,
  FileSeekError = 6,
};

class BinaryFile {
 public:
  BinaryFile() = default;
  ~BinaryFile();
  BinaryFile(const BinaryFile&) = delete;
  BinaryFile& operator=(const BinaryFile&) = delete;

  // On an open object each open leaves that file as it is, with FileAlreadyOpen.
  void OpenRead(const String& name);   // an existing file, read only
  void OpenWrite(const String& name);  // created or emptied, read and write
  // Closed afterwards in every case; FileOpenError when nothing was open.
  void Close();
  FileStatus Status() const { return status_; }

  // Relative to the current position; negative moves back.
  void Skip(std::int32_t offset);

  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::uint32_t ReadDWord();

  // Empties the bit reader: the next bit read starts on a fresh byte.
  void ResetBits();
  // Most significant bit first; fetches a byte when none is left.
  int ReadBit();
  // Widths of 0 or less read nothing and give 0; above 32 the last 32 bits stay.
  std::uint32_t ReadUBits(int n);
  // Two's complement, sign-extended to 32 bits; widths of 0 or less give 0.
  std::int32_t ReadSBits(int n);
  // An SWF RECT from the next byte boundary, given in report order.
  void ReadRect(std::int32_t& xmin, std::int32_t& ymin, std::int32_t& xmax, std::int32_t& ymax);
  // An SWF RECORDHEADER: a 6-bit length of 63 is always the long form.
  void ReadTagHeader(std::uint32_t& code, std::uint32_t& length);

  // Consumes exactly n bytes; zero bytes add nothing to the text.
  String ReadChars(int n);
  void ReadBytes(std::uint8_t* buffer, std::uint32_t n);

  void WriteByte(std::uint8_t b);
  void WriteWord(std::uint16_t v);

 private:
  void Open(const String& name, const char* mode);

  std::FILE* handle_ = nullptr;
  FileStatus status_ = FileOk;
  std::uint8_t bitMask_ = 0;
  std::uint8_t bitBuffer_ = 0;
};

// Inline: every other read and every copy loop rests on these two.
inline std::uint8_t BinaryFile::ReadByte() {
  const int c = handle_ != nullptr ? getc_unlocked(handle_) : EOF;
  if (c == EOF) {
    status_ = FileReadError;
    return 0xFF;
  }
  status_ = FileOk;
  return static_cast<std::uint8_t>(c);
}

inline void BinaryFile::WriteByte(std::uint8_t b) {
  const bool written = handle_ != nullptr && putc_unlocked(b, handle_) != EOF;
  status_ = written ? FileOk : FileWriteError;
}

#endif  // ZORBX_BINFILE_BINARYFILE_HPP
