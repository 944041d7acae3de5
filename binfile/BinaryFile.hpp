// Byte, integer and SWF bit-field access to one file at a time. Every step
// keeps its outcome in Status(); nothing throws or prints. A failed byte read
// gives 0xFF and reads built on it go on, so the end of a file reads as 0xFF
// bytes. Positions and sizes are 32-bit; one that does not fit is an error.
//
// FileReadError stands for the end of the file and for a failed read alike;
// ReadFailed() tells them apart. After a failed read nothing more is read
// from the file until it is closed: every later read fails as at its end, so
// no byte from beyond the failure can pass for the file's own. Block reads
// and writes give exactly the bytes, statuses and positions of the
// byte-by-byte steps they stand for.
#ifndef ZORBX_BINFILE_BINARYFILE_HPP
#define ZORBX_BINFILE_BINARYFILE_HPP

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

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
  // As OpenWrite, but FileOpenError when `name` itself is a symbolic link, so
  // that a link planted at the name cannot send the bytes over another file.
  void OpenWriteNoFollow(const String& name);
  // Created when missing, contents kept; bytes written go to the end.
  void OpenAppend(const String& name);
  // From here on reads come from `wrap(file)`, a stream made from the open
  // file (a decompressor) that takes it over. Skips forward then read
  // through; moves back, SetPos and Size fail with FileSeekError.
  // FileOpenError, the object closed, when `wrap` gives none or nothing is
  // open.
  void WrapForReading(const std::function<std::FILE*(std::FILE*)>& wrap);
  // Closed afterwards in every case; FileOpenError when nothing was open.
  void Close();
  FileStatus Status() const { return status_; }
  // Whether a read since the open failed for another reason than the end of
  // the file (an I/O error, a damaged stream).
  bool ReadFailed() const { return readFailed_; }
  // Whether any write since the open failed, even when later ones succeeded.
  bool WriteFailed() const { return writeFailed_; }
  // The system's reason (an errno value) for the latest failed open, read,
  // write or close; 0 when none has failed.
  int SystemError() const { return systemError_; }

  // Relative to the current position; negative moves back.
  void Skip(std::int32_t offset);
  // 0xFFFFFFFF with FileSeekError when closed or past 0xFFFFFFFF.
  // Tell() == 2 after two ReadByte() calls on a new file
  std::uint32_t Tell();
  // Any position, also past the end, where the next read then fails.
  void SetPos(std::uint32_t position);
  // Keeps the position and the bit reader; 0xFFFFFFFF with FileSeekError when
  // the length does not fit. Size() == 100 for a file of 100 bytes
  std::uint32_t Size();

  std::uint8_t ReadByte();
  std::uint16_t ReadWord();
  std::uint32_t ReadDWord();
  // Three bytes in that order; 0xFF for each past the end.
  void ReadRGB(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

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
  // Consumes the zero byte too; stops at the end of the file with FileReadError.
  // ReadZString() == "AB" on 'A' 'B' 0 'C', and ReadByte() then gives 'C'
  String ReadZString();
  // n bytes into `buffer`, 0xFF for each past the end; gives how many came
  // from the file. Status of the last byte; unchanged when n is 0.
  std::uint32_t ReadBytes(std::uint8_t* buffer, std::uint32_t n);
  // n bytes from here into a new or emptied file; bytes past the end go as 0xFF.
  // Status of the last byte read; unchanged when n is 0 or `name` cannot be made.
  void CopyTo(const String& name, std::uint32_t n);
  // Up to n bytes from here to `output`, as many as this file still holds
  // (no 0xFF padding); gives how many. Each object keeps the status of its
  // own last byte; both unchanged when n is 0.
  std::uint32_t Transfer(BinaryFile& output, std::uint32_t n);

  void WriteByte(std::uint8_t b);
  // FileWriteError when any of the n bytes could not be written; unchanged when n is 0.
  void WriteBytes(const std::uint8_t* buffer, std::uint32_t n);
  void WriteWord(std::uint16_t v);
  void WriteDWord(std::uint32_t v);  // least significant byte first
  void WriteRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

  // Adds "." and `ext` unless the last four characters of `name` already are
  // that, ASCII case ignored. ForceExtension("movie", "swf") == "movie.swf",
  // ForceExtension("MOVIE.SWF", "swf") == "MOVIE.SWF", ForceExtension("x.c", "c") == "x.c.c"
  static String ForceExtension(const String& name, const String& ext);

 private:
  void Open(const String& name, const char* mode);
  void Adopt(std::FILE* handle);
  // The slow sides of a byte read that met the end of the file or a
  // failure, and of a failed write.
  void NoteReadEnd();
  void NoteWriteFailure();
  void SkipByReading(std::uint32_t count);

  std::FILE* handle_ = nullptr;
  // handle_ while reading may go on; none after a failed read.
  std::FILE* reader_ = nullptr;
  // The stdio buffer, larger than the default; kept from open to open.
  std::unique_ptr<char[]> buffer_;
  // The buffer of a stream given by WrapForReading.
  std::unique_ptr<char[]> wrapBuffer_;
  FileStatus status_ = FileOk;
  std::uint8_t bitMask_ = 0;
  std::uint8_t bitBuffer_ = 0;
  bool readFailed_ = false;
  bool writeFailed_ = false;
  bool wrapped_ = false;
  int systemError_ = 0;
};

// Inline: every other read and every copy loop rests on these two.
inline std::uint8_t BinaryFile::ReadByte() {
  const int c = reader_ != nullptr ? getc_unlocked(reader_) : EOF;
  if (c == EOF) {
    NoteReadEnd();
    status_ = FileReadError;
    return 0xFF;
  }
  status_ = FileOk;
  return static_cast<std::uint8_t>(c);
}

inline void BinaryFile::WriteByte(std::uint8_t b) {
  const bool written = handle_ != nullptr && putc_unlocked(b, handle_) != EOF;
  status_ = FileOk;
  if (!written) {
    NoteWriteFailure();
  }
}

#endif  // ZORBX_BINFILE_BINARYFILE_HPP
