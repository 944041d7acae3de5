// A ByteSource over bytes in memory, for the tests of what reads sources.
#ifndef ZORBX_TESTS_SUPPORT_MEMORYSOURCE_HPP
#define ZORBX_TESTS_SUPPORT_MEMORYSOURCE_HPP

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>

#include "binfile/ByteSource.hpp"
#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// Gives `data` from its start; `position` (when given) follows what it
// gave. With `failAt`, every read past that many bytes fails with `error`,
// as a disk or a pipe may.
class MemorySource : public ByteSource {
 public:
  MemorySource(const Bytes& data, std::size_t& position,
               std::size_t failAt = std::numeric_limits<std::size_t>::max(), int error = EIO)
      : data_(data), position_(position), failAt_(failAt), error_(error) {
    position_ = 0;
  }
  explicit MemorySource(const Bytes& data) : MemorySource(data, ownPosition_) {}
  MemorySource(const Bytes& data, std::size_t failAt, int error)
      : MemorySource(data, ownPosition_, failAt, error) {}

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override {
    const std::size_t end = std::min(data_.size(), failAt_);
    const std::size_t count = std::min(n, end - std::min(position_, end));
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
    position_ += count;
    const bool failed = count < n && position_ >= failAt_;
    return ReadResult{count, failed ? error_ : 0};
  }

 private:
  std::size_t ownPosition_ = 0;
  const Bytes& data_;
  std::size_t& position_;
  std::size_t failAt_;
  int error_;
};

// As MemorySource, over what a tag that the movie cut short holds: it says
// so (CutShort) once it has given its end.
class CutSource : public MemorySource {
 public:
  explicit CutSource(const Bytes& data) : MemorySource(data) {}

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override {
    const ReadResult got = MemorySource::Read(buffer, n);
    ended_ = ended_ || got.count < n;
    return got;
  }
  bool CutShort() const override { return ended_; }

 private:
  bool ended_ = false;
};

// What a source gave up to its end or its failure.
struct Drained {
  Bytes bytes;
  int error = 0;
};

// Reads `source` `step` bytes at a time until a read gives fewer.
inline Drained Drain(ByteSource& source, std::size_t step = 4096) {
  Drained drained;
  Bytes block(step);
  for (;;) {
    const ReadResult got = source.Read(block.data(), step);
    drained.bytes.insert(drained.bytes.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(got.count));
    if (got.Failed() || got.count < step) {
      drained.error = got.error;
      return drained;
    }
  }
}

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_MEMORYSOURCE_HPP
