/*
 * Reads bytes from an open file in two ways: through stdio, moving the stream's own position, and
 * with pread at an offset that the source keeps itself. Both store a failed read and give it again
 * before touching the file. Skipping seeks or moves the offset where that works, and falls back to
 * the base class's skip for pipes and the like.
 */
#include "binfile/FileSource.hpp"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

bool IsRegularFile(std::FILE* file) {
  struct stat info {};
  return file != nullptr && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

FileSource::FileSource(std::FILE* file) : file_(file) {}

bool FileSource::Seekable() {
  if (seekable_ < 0) {
    seekable_ = IsRegularFile(file_) ? 1 : 0;
  }
  return seekable_ == 1;
}

ReadResult FileSource::Read(std::uint8_t* buffer, std::size_t n) {
  if (failure_ != 0) {
    return ReadResult{0, failure_};
  }
  if (n == 0) {
    return ReadResult{};
  }
  // fread reports an error only through ferror, so errno is cleared first; a value left by an
  // earlier call would pass for the reason.
  errno = 0;
  // fread goes on through short reads of pipes until n bytes or the end.
  const std::size_t got = std::fread(buffer, 1, n, file_);
  if (got < n && std::ferror(file_) != 0) {
    failure_ = errno != 0 ? errno : EIO;
    return ReadResult{got, failure_};
  }
  return ReadResult{got, 0};
}

int FileSource::Skip(std::uint64_t n) {
  if (failure_ != 0) {
    return failure_;
  }
  if (!Seekable()) {
    return ByteSource::Skip(n);
  }
  constexpr std::uint64_t kLargestStep = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  while (n > 0) {
    const std::uint64_t step = n < kLargestStep ? n : kLargestStep;
    if (fseeko(file_, static_cast<off_t>(step), SEEK_CUR) != 0) {
      return errno != 0 ? errno : ESPIPE;
    }
    n -= step;
  }
  return 0;
}

ReadResult RangeSource::Read(std::uint8_t* buffer, std::size_t n) {
  if (failure_ != 0) {
    return ReadResult{0, failure_};
  }
  std::size_t got = 0;
  // Never more than the range has left, however large the buffer.
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(n, left_));
  while (got < wanted) {
    const ssize_t more = pread(descriptor_, buffer + got, wanted - got, static_cast<off_t>(offset_));
    if (more < 0 && errno == EINTR) {
      continue;
    }
    if (more < 0) {
      failure_ = errno;
      return ReadResult{got, failure_};
    }
    if (more == 0) {
      left_ = 0;  // the file ends here
      break;
    }
    got += static_cast<std::size_t>(more);
    offset_ += static_cast<std::uint64_t>(more);
    left_ -= static_cast<std::uint64_t>(more);
  }
  return ReadResult{got, 0};
}

int RangeSource::Skip(std::uint64_t n) {
  // Held to what is left, so that left_ cannot wrap: at offset 100 with 10 left, skipping 25 gives
  // offset 110 and 0 left.
  const std::uint64_t step = std::min(n, left_);
  offset_ += step;
  left_ -= step;
  return failure_;
}
