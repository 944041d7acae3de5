// Byte, integer and SWF bit-field access to one file at a time. Every step
// keeps its outcome in Status(); nothing throws or prints. A failed byte read
// gives 0xFF and reads built on it go on, so the end of a file reads as 0xFF
// bytes. Positions and sizes are 32-bit; one that does not fit is an error.
//
// Reads come from a ByteSource: the opened file itself, or what is layered
// on it (a decoder), or a source given to the object (the bytes of one tag,
// standard input). Positions belong to an opened file that nothing is
// layered on; everything else reads strictly forward, skips by reading
// through where it cannot seek, and fails Tell, SetPos, Size and moves back
// with FileSeekError.
//
// FileReadError stands for the end of the file and for a failed read alike;
// ReadFailed() tells them apart. After a failed read nothing more is read
// from the file until it is closed: every later read fails as at its end, so
// no byte from beyond the failure can pass for the file's own. Block reads
// and writes give exactly the bytes, statuses and positions of the
// byte-by-byte steps they stand for.
//
// The program itself calls only part of this: the opens for writing and
// appending by name, ReadZString, the RGB, word and double-word writes and
// CopyTo are kept for the class's API, and tested as it is.
#ifndef ZORBX_BINFILE_BINARYFILE_HPP
#define ZORBX_BINFILE_BINARYFILE_HPP

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "binfile/ByteSource.hpp"
#include "binfile/FileSource.hpp"
#include "strlib/String.hpp"

// The values are fixed: callers store and compare them. 1 has never been
// given a meaning, so that no stored 1 can be read as one of these.
enum FileStatus : std::uint8_t {
  FileOk = 0,
  FileOpenError = 2,
  FileAlreadyOpen = 3,
  FileReadError = 4,
  FileWriteError = 5,
  FileSeekError = 6,
  FileCloseError = 7,  // the close failed (what was still buffered may be lost)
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
  // A new file, read and write: FileOpenError when anything stands at `name`.
  void OpenNew(const String& name);
  // A file of no name, read and write, gone once closed.
  void OpenAnonymous();
  // A new, empty file already open as `fd` for reading and writing, which
  // the object now owns; a descriptor below 0 is the failure errno tells.
  void OpenNewDescriptor(int fd);
  // Standard input, through a descriptor of the object's own, so that
  // closing the object leaves standard input open.
  void OpenStandardInput();
  // Reads come from `source`, which must outlive the object's use of it.
  void OpenSource(ByteSource& source);
  // Reads the file that `writer` has open, its buffered bytes written out
  // first, through a descriptor of the object's own: what is read is what
  // `writer` wrote, whatever stands at its name by then. The descriptor
  // shares the writer's position, so the object is moved (SetPos) only once
  // the writer is done.
  void OpenReadBack(BinaryFile& writer);

  // Makes the source of every later read: given the bytes of the file not
  // yet read, `layer` gives a source that reads them (a decoder). From here
  // on the object reads only forward (see above). FileOpenError when
  // nothing is open or `layer` gives none (the object is closed then).
  using Layer = std::function<std::unique_ptr<ByteSource>(ByteSource& rest)>;
  void ReadThrough(const Layer& layer);

  // Writes out what is buffered: FileWriteError when that fails.
  void Flush();
  // The file's length as its writes have left it, counted without asking
  // the system: true while the object has only written, and moved by
  // SetPos, since it opened a new or emptied file.
  bool CountedLength(std::uint64_t& length) const;
  // The size of the stdio buffer of the opens that follow (64 KiB unless set).
  void SetBufferSize(std::size_t bytes) { bufferSize_ = bytes; }
  // Closed afterwards in every case: FileCloseError when the close failed,
  // FileOpenError when nothing was open. A write that failed unseen, in a
  // flush that a move made, shows in WriteFailed() then.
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

  // Relative to the current position; negative moves back. Forward past the
  // end is no failure: the next read fails.
  void Skip(std::int32_t offset);
  // Moves `count` bytes forward, however many; as Skip otherwise.
  void SkipForward(std::uint64_t count);
  // When the object reads a regular file with nothing layered on it: a
  // source of the next `count` bytes of the file (fewer at its end), which
  // reads them by position, on any thread, for as long as the object stays
  // open; the object moves past them. None otherwise, and nothing moves.
  std::unique_ptr<ByteSource> Detach(std::uint64_t count);
  // How many bytes have been read ahead and wait in the object's buffer.
  std::size_t BytesBuffered() const { return Buffered(); }
  // 0xFFFFFFFF with FileSeekError when closed or past 0xFFFFFFFF.
  // Tell() == 2 after two ReadByte() calls on a new file
  std::uint32_t Tell();
  // Any position, also past the end, where the next read then fails.
  void SetPos(std::uint32_t position);
  // Ends the file where the next write would go: what lies past it is gone,
  // and later writes go on from there. FileSeekError when the object has no
  // positions (as SetPos), FileWriteError when the system refuses.
  // After 10 bytes written and SetPos(4), Truncate() leaves a file of 4 bytes
  void Truncate();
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
  // As ReadBytes without the padding, with the failure as a value: for
  // code that reads the object as a ByteSource of its own.
  ReadResult Read(std::uint8_t* buffer, std::size_t n);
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
  enum class Direction { kNone, kReading, kWriting };

  void Open(const String& name, const char* mode);
  // What every open starts from.
  void Reset();
  // True, with the status saying so, when a file is open here already; an
  // open then leaves it as it is.
  bool AlreadyOpen();
  // `handle` as the open file; null is the failure that errno tells.
  void Adopt(std::FILE* handle);
  // As Adopt, for the descriptor `fd` as a stream in `mode`; below 0, the
  // failure that errno tells. A descriptor no stream takes is closed.
  void AdoptDescriptor(int fd, const char* mode);
  // Passes over `count` bytes of the source, the read-ahead already taken.
  void SkipSource(std::uint64_t count);
  bool Positioned() const { return handle_ != nullptr && layers_.empty(); }
  // Bytes read ahead from the source and not yet taken.
  std::size_t Buffered() const { return static_cast<std::size_t>(end_ - next_); }
  // Refills the read buffer from the source; false at the end or after a
  // failure, which it notes.
  bool Refill();
  std::uint8_t ReadByteSlow();
  // Gives the read-ahead back to the file, so that the file stands where
  // the reading does; false when it cannot move there.
  bool DropReadAhead();
  void StartWriting();
  void NoteWriteFailure();

  std::FILE* handle_ = nullptr;
  FileSource fileSource_{nullptr};
  // Sources layered over the file, each reading the one before it.
  std::vector<std::unique_ptr<ByteSource>> layers_;
  // Where reads come from; none when nothing is open.
  ByteSource* source_ = nullptr;
  // The stdio buffer, larger than the default; kept from open to open.
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 64 * 1024;
  std::size_t bufferMade_ = 0;  // the size of buffer_
  // The read buffer, [next_, end_) not yet taken; kept from open to open.
  std::unique_ptr<std::uint8_t[]> readBuffer_;
  std::uint8_t* next_ = nullptr;
  std::uint8_t* end_ = nullptr;
  // A failure that the source gave after the bytes still buffered.
  int pendingFailure_ = 0;
  Direction direction_ = Direction::kNone;
  FileStatus status_ = FileOk;
  // The byte that bit fields are read from, and how many of its bits are taken.
  std::uint8_t bitBuffer_ = 0;
  unsigned bitsTaken_ = 8;
  bool readFailed_ = false;
  bool writeFailed_ = false;
  bool wrote_ = false;      // whether anything was written since the open
  bool afterSkip_ = false;  // the next refill comes after a skip
  // Where the next write goes and the furthest one went, while counted.
  bool counted_ = false;
  std::uint64_t writeAt_ = 0;
  std::uint64_t writeEnd_ = 0;
  int systemError_ = 0;
};

// Inline: every other read and every copy loop rests on these two.
inline std::uint8_t BinaryFile::ReadByte() {
  if (next_ != end_) {
    status_ = FileOk;
    return *next_++;
  }
  return ReadByteSlow();
}

inline void BinaryFile::WriteByte(std::uint8_t b) {
  if (direction_ != Direction::kWriting) {
    StartWriting();
  }
  const bool written = handle_ != nullptr && putc_unlocked(b, handle_) != EOF;
  status_ = FileOk;
  ++writeAt_;
  if (!written) {
    NoteWriteFailure();
  }
}

#endif  // ZORBX_BINFILE_BINARYFILE_HPP
