/*
 * Reads and writes binary files through stdio streams, and reads from byte sources that have no
 * stream behind them. The openers all end in Adopt or OpenSource, which clear the state of the
 * last open and set source_, whose being null means closed. Reads take bytes from a buffer between
 * next_ and end_ that Refill loads from source_, so the stream usually stands ahead of the logical
 * position, and Tell, seeks and the first write after a read must allow for that. Writes go
 * directly to handle_. Outcomes are left in status_, and a file must be closed before it is opened
 * again.
 */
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
#include <vector>

#include "binfile/BitReader.hpp"
#include "binfile/Coding.hpp"
#include "binfile/PrefixedSource.hpp"

namespace {

// Large enough that a movie and an image cost few system calls.
constexpr std::size_t kBufferSize = 64 * 1024;

// What a read past a skip takes first.
constexpr std::size_t kReadAfterSkip = 4096;

// CopyTo's blocks.
constexpr std::uint32_t kBlockSize = 128 * 1024;

// Gives `stream` the buffer `buffer` of `size` bytes, made at its first use
// and kept from open to open. Where setvbuf fails the stream keeps its own
// buffer, which works as well.
void GiveBuffer(std::FILE* stream, std::unique_ptr<char[]>& buffer, std::size_t& made, std::size_t size) {
  if (!buffer || made != size) {
    buffer.reset(new char[size]);
    made = size;
  }
  // setvbuf is valid only before the first operation on a stream, and the buffer must outlive the
  // stream, so the caller owns it.
  std::setvbuf(stream, buffer.get(), _IOFBF, size);
}

// What a failed Tell() gives; the status tells it from a real position.
constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;

// Where off_t is 32-bit, the upper half of the 32-bit positions cannot be set.
bool FitsOffset(std::uint32_t position) {
  return static_cast<std::uintmax_t>(position) <=
         static_cast<std::uintmax_t>(std::numeric_limits<off_t>::max());
}

}  // namespace

// The layers read from the sources below them, down to the stream, so they go before it is closed.
// A failing fclose is not reported here; call Close() to learn of it.
BinaryFile::~BinaryFile() {
  layers_.clear();
  if (handle_ != nullptr) {
    std::fclose(handle_);
  }
}

void BinaryFile::Open(const String& name, const char* mode) {
  if (AlreadyOpen()) {
    return;
  }
  // Cleared so that a failure cannot report a stale error number: Adopt copies errno into
  // systemError_.
  errno = 0;
  Adopt(std::fopen(name.CStr(), mode));
}

// Readies the state for a new open but leaves handle_ and source_ to the caller. The read buffer's
// memory is kept, and next_ equal to end_ means empty even while that buffer is still null.
void BinaryFile::Reset() {
  wrote_ = false;
  afterSkip_ = false;
  counted_ = false;
  writeAt_ = 0;
  writeEnd_ = 0;
  readFailed_ = false;
  writeFailed_ = false;
  pendingFailure_ = 0;
  direction_ = Direction::kNone;
  next_ = end_ = readBuffer_.get();
}

// Tested on source_, since a file opened by OpenSource has no handle_. The open file stays usable;
// only status_ changes.
bool BinaryFile::AlreadyOpen() {
  if (source_ == nullptr) {
    return false;
  }
  status_ = FileAlreadyOpen;
  return true;
}

// Takes ownership of fd, closing it if fdopen fails. A negative fd stands for the caller's failed
// open, whose errno Adopt then records.
void BinaryFile::AdoptDescriptor(int fd, const char* mode) {
  std::FILE* handle = fd >= 0 ? fdopen(fd, mode) : nullptr;
  if (handle == nullptr && fd >= 0) {
    close(fd);
  }
  Adopt(handle);
}

// Takes ownership of the stream. Null means a failed open, so errno must still be the one that
// call left; source_ then stays null and the file counts as closed.
void BinaryFile::Adopt(std::FILE* handle) {
  Reset();
  handle_ = handle;
  if (handle_ == nullptr) {
    systemError_ = errno;
    status_ = FileOpenError;
    return;
  }
  fileSource_ = FileSource(handle_);
  source_ = &fileSource_;
  GiveBuffer(handle_, buffer_, bufferMade_, bufferSize_);
  status_ = FileOk;
}

void BinaryFile::OpenRead(const String& name) { Open(name, "rb"); }

void BinaryFile::OpenWrite(const String& name) {
  Open(name, "wb+");
  // A refused open must not touch the count of the file that is already open. The count starts at
  // 0, so it is right only for a file that starts empty, as "wb+" makes it; OpenAppend therefore
  // leaves counted_ false.
  if (status_ != FileAlreadyOpen) {
    counted_ = status_ == FileOk;
  }
}

void BinaryFile::OpenWriteNoFollow(const String& name) {
  if (AlreadyOpen()) {
    return;
  }
  // "wb+" with O_NOFOLLOW: the mode letters cannot ask for it.
  errno = 0;
  const int fd = open(name.CStr(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  AdoptDescriptor(fd, "wb+");
  counted_ = status_ == FileOk;
}

void BinaryFile::OpenAppend(const String& name) { Open(name, "ab+"); }

void BinaryFile::OpenNew(const String& name) {
  if (AlreadyOpen()) {
    return;
  }
  // "x" is O_EXCL, which refuses whatever stands at the name, a link
  // included; "e" is O_CLOEXEC.
  errno = 0;
  Adopt(std::fopen(name.CStr(), "wb+xe"));
  counted_ = status_ == FileOk;
}

void BinaryFile::OpenAnonymous() {
  if (AlreadyOpen()) {
    return;
  }
  errno = 0;
  Adopt(std::tmpfile());
  counted_ = status_ == FileOk;
}

// Owns fd from the call on, so even a refusal closes it. fdopen does not truncate, so the length
// counted from 0 holds only if fd is an empty file.
void BinaryFile::OpenNewDescriptor(int fd) {
  if (AlreadyOpen()) {
    if (fd >= 0) {
      close(fd);
    }
    return;
  }
  AdoptDescriptor(fd, "wb+");
  counted_ = status_ == FileOk;
}

void BinaryFile::OpenStandardInput() {
  if (AlreadyOpen()) {
    return;
  }
  errno = 0;
  // A duplicate, so that closing this file leaves the process's standard input open.
  const int fd = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
  AdoptDescriptor(fd, "rb");
}

void BinaryFile::OpenReadBack(BinaryFile& writer) {
  if (AlreadyOpen()) {
    return;
  }
  errno = 0;
  // Flushed first so that the writer's buffered bytes can be read. The duplicated descriptor
  // shares the writer's file offset: reading starts where that offset stands, and moves it.
  const bool flushed = writer.handle_ != nullptr && std::fflush(writer.handle_) == 0;
  const int fd = flushed ? fcntl(fileno(writer.handle_), F_DUPFD_CLOEXEC, 0) : -1;
  AdoptDescriptor(fd, "rb");
}

// The source is borrowed and must live until Close(). There is no stream, so writes fail.
void BinaryFile::OpenSource(ByteSource& source) {
  if (AlreadyOpen()) {
    return;
  }
  Reset();
  source_ = &source;
  status_ = FileOk;
}

void BinaryFile::ReadThrough(const Layer& layer) {
  if (source_ == nullptr) {
    status_ = FileOpenError;
    return;
  }
  // Bytes already read ahead would be lost to the decoder, so they are put in front of the old
  // source. Both this prefix and the decoder stay in layers_, because the decoder reads through
  // it.
  layers_.push_back(std::make_unique<PrefixedSource>(std::vector<std::uint8_t>(next_, end_), *source_));
  next_ = end_ = readBuffer_.get();
  std::unique_ptr<ByteSource> decoder = layer(*layers_.back());
  if (!decoder) {
    // Saved before Close(), which clears errno; the status is set after it, because Close() sets
    // its own.
    systemError_ = errno;
    Close();
    status_ = FileOpenError;
    return;
  }
  layers_.push_back(std::move(decoder));
  source_ = layers_.back().get();
  status_ = FileOk;
}

void BinaryFile::Flush() {
  errno = 0;
  if (handle_ == nullptr || std::fflush(handle_) != 0) {
    NoteWriteFailure();
    return;
  }
  status_ = FileOk;
}

void BinaryFile::Close() {
  if (source_ == nullptr) {
    status_ = FileOpenError;
    return;
  }
  // The stream's error flag is gone after fclose, so it is read first. Failed reads set the same
  // flag, hence the test of wrote_.
  if (handle_ != nullptr && wrote_ && std::ferror(handle_) != 0) {
    writeFailed_ = true;
  }
  layers_.clear();
  source_ = nullptr;
  next_ = end_ = readBuffer_.get();
  status_ = FileOk;
  if (handle_ == nullptr) {
    return;
  }
  errno = 0;
  if (std::fclose(handle_) != 0) {
    systemError_ = errno;
    status_ = FileCloseError;
  }
  // After fclose the stream is gone even if it failed, so the handle is dropped in both cases.
  handle_ = nullptr;
  fileSource_ = FileSource(nullptr);
}

// The length without a seek, valid only when this returns true. After 100 bytes, SetPos(10) and
// WriteBytes of 4, writeAt_ is 14 and writeEnd_ 100, so the length is 100.
bool BinaryFile::CountedLength(std::uint64_t& length) const {
  length = std::max(writeAt_, writeEnd_);
  return counted_;
}

bool BinaryFile::Refill() {
  counted_ = false;
  next_ = end_ = readBuffer_.get();
  if (source_ == nullptr || readFailed_) {
    return false;
  }
  // A failure that came along with bytes is held back until those bytes are used up, and from then
  // on it is permanent.
  if (pendingFailure_ != 0) {
    readFailed_ = true;
    systemError_ = pendingFailure_;
    return false;
  }
  if (!readBuffer_) {
    readBuffer_.reset(new std::uint8_t[kBufferSize]);
  }
  if (direction_ == Direction::kWriting && handle_ != nullptr) {
    std::fflush(handle_);  // stdio wants a flush between a write and a read
  }
  direction_ = Direction::kReading;
  // Past a long skip the next bytes are often a tag's header and a skip
  // again: a little is read first.
  const std::size_t wanted = afterSkip_ ? kReadAfterSkip : kBufferSize;
  afterSkip_ = false;
  const ReadResult got = source_->Read(readBuffer_.get(), wanted);
  next_ = readBuffer_.get();
  end_ = next_ + got.count;
  if (got.Failed()) {
    pendingFailure_ = got.error;
    if (got.count == 0) {
      // With no bytes to hand out first, the failure is due now. The second call stops at the
      // pendingFailure_ test, so this goes one level deep.
      return Refill();
    }
  }
  return got.count > 0;
}

// 0xFF is also a valid byte, so only status_ tells a failure from data.
std::uint8_t BinaryFile::ReadByteSlow() {
  if (Refill()) {
    status_ = FileOk;
    return *next_++;
  }
  status_ = FileReadError;
  return 0xFF;
}

bool BinaryFile::DropReadAhead() {
  const std::size_t ahead = Buffered();
  next_ = end_ = readBuffer_.get();
  if (!Positioned()) {
    return ahead == 0;
  }
  // The stream stands after the buffered bytes. With 65536 read and 100 used it must go back 65436
  // to reach the logical position.
  const bool moved = fseeko(handle_, -static_cast<off_t>(ahead), SEEK_CUR) == 0;
  direction_ = Direction::kNone;
  return moved;
}

void BinaryFile::StartWriting() {
  if (direction_ == Direction::kReading) {
    DropReadAhead();  // stdio wants a seek between a read and a write
  }
  direction_ = Direction::kWriting;
  wrote_ = true;
}

// Must come directly after the failed call, while errno is still its own. writeFailed_ lasts until
// the next open, whereas later calls overwrite status_.
void BinaryFile::NoteWriteFailure() {
  systemError_ = errno;
  writeFailed_ = true;
  status_ = FileWriteError;
}

void BinaryFile::SkipForward(std::uint64_t count) {
  counted_ = false;
  const std::size_t ahead = Buffered();
  if (count <= ahead) {
    next_ += count;
    status_ = source_ != nullptr ? FileOk : FileSeekError;
    return;
  }
  // The buffered bytes count towards the skip: with 100 of them and a skip of 150, the source
  // skips 50.
  SkipSource(count - ahead);
}

std::unique_ptr<ByteSource> BinaryFile::Detach(std::uint64_t count) {
  if (!Positioned() || !fileSource_.Seekable() || readFailed_ || pendingFailure_ != 0) {
    return nullptr;
  }
  // Taken before SkipForward moves the position, since the range starts here. This file then
  // continues after the range.
  const std::uint32_t at = Tell();
  if (status_ != FileOk) {
    return nullptr;
  }
  SkipForward(count);
  return std::make_unique<RangeSource>(fileno(handle_), at, count);
}

void BinaryFile::Skip(std::int32_t offset) {
  counted_ = false;
  if (offset >= 0) {
    SkipForward(static_cast<std::uint64_t>(offset));
    return;
  }
  // Widened before negating, because the lowest 32-bit value has no positive counterpart.
  if (Positioned() && static_cast<std::uint64_t>(-static_cast<std::int64_t>(offset)) <=
                          static_cast<std::uint64_t>(next_ - readBuffer_.get())) {
    next_ += offset;  // back over bytes still in the buffer
    status_ = FileOk;
    return;
  }
  const bool moved = Positioned() && DropReadAhead() && fseeko(handle_, offset, SEEK_CUR) == 0;
  status_ = moved ? FileOk : FileSeekError;
}

void BinaryFile::SkipSource(std::uint64_t count) {
  next_ = end_ = readBuffer_.get();
  if (source_ == nullptr || readFailed_) {
    status_ = FileSeekError;
    return;
  }
  // A failure already waiting takes the place of the skip, as it lies before the bytes to be
  // skipped.
  const int failure = pendingFailure_ != 0 ? pendingFailure_ : source_->Skip(count);
  afterSkip_ = true;
  if (failure != 0) {
    readFailed_ = true;
    systemError_ = failure;
    status_ = FileSeekError;
    return;
  }
  status_ = FileOk;
}

std::uint32_t BinaryFile::Tell() {
  const off_t position = Positioned() ? ftello(handle_) : -1;
  const std::uintmax_t ahead = Buffered();
  if (position < 0 || static_cast<std::uintmax_t>(position) - ahead > kNoPosition) {
    status_ = FileSeekError;
    return kNoPosition;
  }
  status_ = FileOk;
  // With the stream at 65536 and 65000 bytes unread, the position is 536.
  return static_cast<std::uint32_t>(static_cast<std::uintmax_t>(position) - ahead);
}

void BinaryFile::SetPos(std::uint32_t position) {
  const bool moved = Positioned() && DropReadAhead() && FitsOffset(position) &&
                     fseeko(handle_, static_cast<off_t>(position), SEEK_SET) == 0;
  status_ = moved ? FileOk : FileSeekError;
  // The furthest point written is kept before writeAt_ moves. If the seek failed, writeAt_ is
  // wrong, and counted_ is dropped with it.
  writeEnd_ = std::max(writeAt_, writeEnd_);
  writeAt_ = position;
  counted_ = counted_ && moved;
}

void BinaryFile::Truncate() {
  if (!Positioned() || !DropReadAhead()) {
    status_ = FileSeekError;
    return;
  }
  errno = 0;
  const off_t position = ftello(handle_);
  // ftruncate works on the descriptor, so bytes still in stdio's buffer must reach the file before
  // the cut.
  if (position < 0 || std::fflush(handle_) != 0 || ftruncate(fileno(handle_), position) != 0) {
    NoteWriteFailure();
    return;
  }
  writeEnd_ = writeAt_;
  status_ = FileOk;
}

std::uint32_t BinaryFile::Size() {
  if (!Positioned() || !DropReadAhead()) {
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

// status_ is that of the last byte read, and a missing byte counts as 0xFF.
std::uint16_t BinaryFile::ReadWord() {
  std::uint8_t bytes[2];
  bytes[0] = ReadByte();
  bytes[1] = ReadByte();
  return DecodeFixed16(bytes);
}

std::uint32_t BinaryFile::ReadDWord() {
  std::uint8_t bytes[4];
  for (std::uint8_t& b : bytes) {
    b = ReadByte();
  }
  return DecodeFixed32(bytes);
}

void BinaryFile::ReadRGB(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  red = ReadByte();
  green = ReadByte();
  blue = ReadByte();
}

void BinaryFile::ResetBits() {
  // 8 means that no bits are left, so the next ReadBit fetches a new byte.
  bitsTaken_ = 8;
  bitBuffer_ = 0;
}

int BinaryFile::ReadBit() {
  // A byte at a time, as each byte's read keeps its own status.
  if (bitsTaken_ == 8) {
    bitsTaken_ = 0;
    bitBuffer_ = ReadByte();
  }
  BitReader bits(&bitBuffer_, 1, bitsTaken_++);
  return static_cast<int>(bits.Take(1));
}

// The first bit read becomes the highest: 0, 1, 1, 0, 0 give 12. Above 32 bits the earliest ones
// are shifted out.
std::uint32_t BinaryFile::ReadUBits(int n) {
  std::uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = value << 1 | static_cast<std::uint32_t>(ReadBit());
  }
  return value;
}

// For n = 4 and bits 1 0 1 1 the sign is 1, the others compare as 1 0 0, which is 4, and the
// complement is -5.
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
  // Five bits limit the width to 31; a width of 0 gives four zeros.
  const int nbits = static_cast<int>(ReadUBits(5));
  // The record stores Xmin, Xmax, Ymin, Ymax.
  xmin = ReadSBits(nbits);
  xmax = ReadSBits(nbits);
  ymin = ReadSBits(nbits);
  ymax = ReadSBits(nbits);
}

// The word 0x0085 gives code 2 and length 5. A low part of 63 means that the length follows in 32
// bits. If nothing can be read, the 0xFF bytes give code 1023 and length 0xFFFFFFFF, so check
// status_ before using them.
void BinaryFile::ReadTagHeader(std::uint32_t& code, std::uint32_t& length) {
  const std::uint16_t word = ReadWord();
  code = static_cast<std::uint32_t>(word >> 6);
  length = static_cast<std::uint32_t>(word & 0x3F);
  if (length == 0x3F) {
    length = ReadDWord();
  }
}

// Takes n bytes but leaves out zeros, so "AB", a zero and "C" give "ABC".
String BinaryFile::ReadChars(int n) {
  if (n <= 0) {
    return String();
  }
  // The unsigned cast keeps n + 1 from overflowing at the largest int.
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
  // A failed read gives 0xFF and never the closing zero, so without the status test the loop would
  // not end.
  while (c != 0 && status_ == FileOk) {
    text.push_back(static_cast<char>(c));
    c = ReadByte();
  }
  return String(text.c_str());
}

// Leaves status_ to the caller. A short count with error 0 means the end of the data; an error is
// given only when fewer than n bytes came.
ReadResult BinaryFile::Read(std::uint8_t* buffer, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (next_ == end_) {
      // Long reads go past the buffer, straight from the source.
      if (n - got >= kBufferSize && source_ != nullptr && !readFailed_ && pendingFailure_ == 0) {
        direction_ = Direction::kReading;
        const ReadResult more = source_->Read(buffer + got, n - got);
        got += more.count;
        if (more.Failed()) {
          pendingFailure_ = more.error;
          // Reads nothing while a failure is pending; it marks the failure as reached, so that the
          // return below can report it.
          Refill();
        }
        break;
      }
      if (!Refill()) {
        break;
      }
    }
    const std::size_t step = std::min(n - got, Buffered());
    std::copy_n(next_, step, buffer + got);
    next_ += step;
    got += step;
  }
  return ReadResult{got, got < n && readFailed_ ? systemError_ : 0};
}

std::uint32_t BinaryFile::ReadBytes(std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) {
    return 0;
  }
  const std::size_t got = Read(buffer, n).count;
  if (got == n) {
    status_ = FileOk;
    return n;
  }
  // The missing part is filled as ReadByte would give it, so the buffer holds no stale bytes.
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
    // The copy gets n bytes even if this file ends early, because ReadBytes fills the rest with
    // 0xFF.
    ReadBytes(block.get(), step);
    copy.WriteBytes(block.get(), step);
    n -= step;
  }
}

// Unlike CopyTo it stops where the input ends, without filling, and returns the bytes taken. A
// failed write does not stop it; output keeps that in writeFailed_.
std::uint32_t BinaryFile::Transfer(BinaryFile& output, std::uint32_t n) {
  std::uint32_t moved = 0;
  while (moved < n) {
    if (next_ == end_ && !Refill()) {
      status_ = FileReadError;
      break;
    }
    const std::uint32_t step = static_cast<std::uint32_t>(std::min<std::size_t>(n - moved, Buffered()));
    output.WriteBytes(next_, step);
    next_ += step;
    moved += step;
    status_ = FileOk;
  }
  return moved;
}

void BinaryFile::WriteBytes(const std::uint8_t* buffer, std::uint32_t n) {
  if (n == 0) {
    return;
  }
  if (direction_ != Direction::kWriting) {
    StartWriting();
  }
  errno = 0;
  // Success may mean only that stdio has buffered the bytes; a full disk can show as late as
  // Flush() or Close().
  const bool written = handle_ != nullptr && std::fwrite(buffer, 1, n, handle_) == n;
  status_ = FileOk;
  writeAt_ += n;
  if (!written) {
    NoteWriteFailure();
  }
}

void BinaryFile::WriteWord(std::uint16_t v) {
  std::uint8_t bytes[2];
  EncodeFixed16(bytes, v);
  WriteByte(bytes[0]);
  WriteByte(bytes[1]);
}

void BinaryFile::WriteDWord(std::uint32_t v) {
  std::uint8_t bytes[4];
  EncodeFixed32(bytes, v);
  for (const std::uint8_t b : bytes) {
    WriteByte(b);
  }
}

void BinaryFile::WriteRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  WriteByte(red);
  WriteByte(green);
  WriteByte(blue);
}

String BinaryFile::ForceExtension(const String& name, const String& ext) {
  const String dotted = String(".") + ext;
  // Compares the last four characters, which suits extensions of three letters: "A.SWF" with "swf"
  // stays unchanged.
  if (Right(LCase(name), 4) == LCase(dotted)) {
    return name;
  }
  return name + dotted;
}
