#include "binfile/BinaryFile.hpp"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace {

// Large enough that a movie and an image cost few system calls.
constexpr std::size_t kBufferSize = 64 * 1024;

// Blocks of twice the stdio buffer go past it straight to the kernel.
constexpr std::uint32_t kBlockSize = 128 * 1024;

// Gives `stream` the buffer `buffer`, made at its first use and kept from
// open to open. Where setvbuf fails the stream keeps its own buffer, which
// works as well.
void GiveBuffer(std::FILE* stream, std::unique_ptr<char[]>& buffer) {
  if (!buffer) {
    buffer.reset(new char[kBufferSize]);
  }
  std::setvbuf(stream, buffer.get(), _IOFBF, kBufferSize);
}

// What a failed Tell() gives; the status tells it from a real position.
constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;

// Where off_t is 32-bit, the upper half of the 32-bit positions cannot be set.
bool FitsOffset(std::uint32_t position) {
  return static_cast<std::uintmax_t>(position) <=
         static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max());
}

}  // namespace

BinaryFile::~BinaryFile() {
  if (handle_ != nullptr) {
    std::fclose(handle_);
  }
}

void BinaryFile::Open(const String& name, const char* mode) {
  if (handle_ != nullptr) {
    status_ = FileAlreadyOpen;
    return;
  }
  errno = 0;
  Adopt(std::fopen(name.CStr(), mode));
}

void BinaryFile::WrapForReading(const std::function<std::FILE*(std::FILE*)>& wrap) {
  if (handle_ == nullptr) {
    status_ = FileOpenError;
    return;
  }
  std::FILE* file = handle_;
  handle_ = nullptr;
  reader_ = nullptr;
  errno = 0;
  std::FILE* stream = wrap(file);
  if (stream == nullptr) {
    systemError_ = errno;
    status_ = FileOpenError;
    return;
  }
  handle_ = stream;
  reader_ = readFailed_ ? nullptr : stream;
  wrapped_ = true;
  GiveBuffer(handle_, wrapBuffer_);
  status_ = FileOk;
}

void BinaryFile::Adopt(std::FILE* handle) {
  handle_ = handle;
  reader_ = handle;
  readFailed_ = false;
  writeFailed_ = false;
  wrapped_ = false;
  if (handle_ == nullptr) {
    systemError_ = errno;
    status_ = FileOpenError;
    return;
  }
  GiveBuffer(handle_, buffer_);
  status_ = FileOk;
}

void BinaryFile::OpenRead(const String& name) { Open(name, "rb"); }

void BinaryFile::OpenWrite(const String& name) { Open(name, "wb+"); }

void BinaryFile::OpenWriteNoFollow(const String& name) {
  if (handle_ != nullptr) {
    status_ = FileAlreadyOpen;
    return;
  }
  // "wb+" with O_NOFOLLOW: the mode letters cannot ask for it.
  errno = 0;
  const int fd = open(name.CStr(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  std::FILE* handle = fd >= 0 ? fdopen(fd, "wb+") : nullptr;
  if (handle == nullptr && fd >= 0) {
    close(fd);
  }
  Adopt(handle);
}

void BinaryFile::OpenAppend(const String& name) { Open(name, "ab+"); }

void BinaryFile::Close() {
  if (handle_ == nullptr) {
    status_ = FileOpenError;
    return;
  }
  errno = 0;
  const bool closed = std::fclose(handle_) == 0;
  if (!closed) {
    systemError_ = errno;
  }
  status_ = closed ? FileOk : FileOpenError;
  handle_ = nullptr;
  reader_ = nullptr;
}

void BinaryFile::NoteReadEnd() {
  if (reader_ != nullptr && std::ferror(reader_) != 0) {
    systemError_ = errno != 0 ? errno : EIO;
    readFailed_ = true;
    reader_ = nullptr;
  }
}

void BinaryFile::NoteWriteFailure() {
  systemError_ = errno;
  writeFailed_ = true;
  status_ = FileWriteError;
}

void BinaryFile::Skip(std::int32_t offset) {
  if (wrapped_ && offset >= 0) {
    SkipByReading(static_cast<std::uint32_t>(offset));
    return;
  }
  const bool moved = handle_ != nullptr && fseeko(handle_, offset, SEEK_CUR) == 0;
  status_ = moved ? FileOk : FileSeekError;
}

// A stream that cannot seek is moved through by reading; a skip past its
// end succeeds as a seek past the end of a file does, and the next read fails.
void BinaryFile::SkipByReading(std::uint32_t count) {
  std::uint8_t block[kBlockSize];
  while (count > 0 && reader_ != nullptr) {
    const std::uint32_t step = std::min(count, kBlockSize);
    const std::size_t got = std::fread(block, 1, step, reader_);
    if (got < step) {
      NoteReadEnd();
      break;
    }
    count -= step;
  }
  status_ = readFailed_ ? FileSeekError : FileOk;
}

std::uint32_t BinaryFile::Tell() {
  const off_t position = handle_ != nullptr ? ftello(handle_) : -1;
  if (position < 0 || static_cast<std::uintmax_t>(position) > kNoPosition) {
    status_ = FileSeekError;
    return kNoPosition;
  }
  status_ = FileOk;
  return static_cast<std::uint32_t>(position);
}

void BinaryFile::SetPos(std::uint32_t position) {
  const bool moved = handle_ != nullptr && FitsOffset(position) &&
                     fseeko(handle_, static_cast<off_t>(position), SEEK_SET) == 0;
  status_ = moved ? FileOk : FileSeekError;
}

std::uint32_t BinaryFile::Size() {
  if (handle_ == nullptr) {
    status_ = FileSeekError;
    return kNoPosition;
  }
  // The start is kept at full width so that a position past 32 bits is still
  // restored, and a length that does not fit keeps its FileSeekError even
  // though the return itself succeeds.
  const off_t start = ftello(handle_);
  const bool atEnd = fseeko(handle_, 0, SEEK_END) == 0;
  const std::uint32_t size = atEnd ? Tell() : kNoPosition;
  const bool measured = atEnd && status_ == FileOk;
  const bool back = start >= 0 && fseeko(handle_, start, SEEK_SET) == 0;
  status_ = measured && back ? FileOk : FileSeekError;
  return size;
}

std::uint16_t BinaryFile::ReadWord() {
  const std::uint8_t b0 = ReadByte();
  const std::uint8_t b1 = ReadByte();
  return static_cast<std::uint16_t>(static_cast<unsigned>(b0) | static_cast<unsigned>(b1) << 8);
}

std::uint32_t BinaryFile::ReadDWord() {
  const std::uint8_t b0 = ReadByte();
  const std::uint8_t b1 = ReadByte();
  const std::uint8_t b2 = ReadByte();
  const std::uint8_t b3 = ReadByte();
  return static_cast<std::uint32_t>(b0) | static_cast<std::uint32_t>(b1) << 8 |
         static_cast<std::uint32_t>(b2) << 16 | static_cast<std::uint32_t>(b3) << 24;
}

void BinaryFile::ReadRGB(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  red = ReadByte();
  green = ReadByte();
  blue = ReadByte();
}

void BinaryFile::ResetBits() {
  bitMask_ = 0;
  bitBuffer_ = 0;
}

int BinaryFile::ReadBit() {
  if (bitMask_ == 0) {
    bitMask_ = 0x80;
    bitBuffer_ = ReadByte();
  }
  const int bit = (bitBuffer_ & bitMask_) != 0 ? 1 : 0;
  bitMask_ = static_cast<std::uint8_t>(bitMask_ >> 1);
  return bit;
}

std::uint32_t BinaryFile::ReadUBits(int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = value << 1 | static_cast<std::uint32_t>(ReadBit());
  }
  return value;
}

std::int32_t BinaryFile::ReadSBits(int n) {
  if (n <= 0) {
    return 0;
  }
  // Bits that differ from the sign are collected, then complemented for a
  // negative field: that extends the sign without a shift of a signed value.
  const int sign = ReadBit();
  std::uint32_t value = 0;
  for (int i = 1; i < n; ++i) {
    value = value << 1 | static_cast<std::uint32_t>(ReadBit() != sign ? 1 : 0);
  }
  if (sign == 1) {
    value = ~value;
  }
  return static_cast<std::int32_t>(value);
}

void BinaryFile::ReadRect(std::int32_t& xmin, std::int32_t& ymin, std::int32_t& xmax, std::int32_t& ymax) {
  ResetBits();
  const int nbits = static_cast<int>(ReadUBits(5));
  // The record stores Xmin, Xmax, Ymin, Ymax.
  xmin = ReadSBits(nbits);
  xmax = ReadSBits(nbits);
  ymin = ReadSBits(nbits);
  ymax = ReadSBits(nbits);
}

void BinaryFile::ReadTagHeader(std::uint32_t& code, std::uint32_t& length) {
  const std::uint16_t word = ReadWord();
  code = static_cast<std::uint32_t>(word >> 6);
  length = static_cast<std::uint32_t>(word & 0x3F);
  if (length == 0x3F) {
    length = ReadDWord();
  }
}

String BinaryFile::ReadChars(int n) {
  if (n <= 0) {
    return String();
  }
  const std::unique_ptr<char[]> text(new char[static_cast<unsigned>(n) + 1]);
  std::size_t length = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint8_t b = ReadByte();
    if (b != 0) {
      text[length++] = static_cast<char>(b);
    }
  }
  text[length] = '\0';
  return String(text.get());
}

String BinaryFile::ReadZString() {
  // Collected first: appending to a String would copy the text for every byte.
  std::string text;
  std::uint8_t c = ReadByte();
  while (c != 0 && status_ == FileOk) {
    text.push_back(static_cast<char>(c));
    c = ReadByte();
  }
  return String(text.c_str());
}

std::uint32_t BinaryFile::ReadBytes(std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) {
    return 0;
  }
  const std::size_t got = reader_ != nullptr ? std::fread(buffer, 1, n, reader_) : 0;
  if (got == n) {
    status_ = FileOk;
    return n;
  }
  NoteReadEnd();
  std::fill(buffer + got, buffer + n, std::uint8_t{0xFF});
  status_ = FileReadError;
  return static_cast<std::uint32_t>(got);
}

void BinaryFile::CopyTo(const String& name, std::uint32_t n) {
  BinaryFile copy;
  copy.OpenWrite(name);
  if (copy.Status() != FileOk) {
    return;
  }
  const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[kBlockSize]);
  while (n > 0) {
    const std::uint32_t step = std::min(n, kBlockSize);
    ReadBytes(block.get(), step);
    copy.WriteBytes(block.get(), step);
    n -= step;
  }
}

std::uint32_t BinaryFile::Transfer(BinaryFile& output, std::uint32_t n) {
  std::uint8_t block[kBlockSize];
  std::uint32_t moved = 0;
  while (moved < n) {
    const std::uint32_t step = std::min(n - moved, kBlockSize);
    const std::uint32_t got = ReadBytes(block, step);
    output.WriteBytes(block, got);
    moved += got;
    if (got < step) {
      break;
    }
  }
  return moved;
}

void BinaryFile::WriteBytes(const std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) {
    return;
  }
  errno = 0;
  const bool written = handle_ != nullptr && std::fwrite(buffer, 1, n, handle_) == n;
  status_ = FileOk;
  if (!written) {
    NoteWriteFailure();
  }
}

void BinaryFile::WriteWord(std::uint16_t v) {
  const auto lo = static_cast<std::uint8_t>(v & 0xFF);
  const auto hi = static_cast<std::uint8_t>(v >> 8);
  WriteByte(lo);
  WriteByte(hi);
}

void BinaryFile::WriteDWord(std::uint32_t v) {
  WriteByte(static_cast<std::uint8_t>(v & 0xFF));
  WriteByte(static_cast<std::uint8_t>(v >> 8 & 0xFF));
  WriteByte(static_cast<std::uint8_t>(v >> 16 & 0xFF));
  WriteByte(static_cast<std::uint8_t>(v >> 24));
}

void BinaryFile::WriteRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  WriteByte(red);
  WriteByte(green);
  WriteByte(blue);
}

String BinaryFile::ForceExtension(const String& name, const String& ext) {
  const String dotted = String(".") + ext;
  if (Right(LCase(name), 4) == LCase(dotted)) {
    return name;
  }
  return name + dotted;
}
