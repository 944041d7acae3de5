// The bytes of an open stdio file, from wherever it stands: a regular file,
// a pipe, a FIFO, a terminal, a socket.
#ifndef ZORBX_BINFILE_FILESOURCE_HPP
#define ZORBX_BINFILE_FILESOURCE_HPP

#include <cstdio>

#include "binfile/ByteSource.hpp"

class FileSource : public ByteSource {
 public:
  // `file` stays its owner's, open for as long as this source is used.
  explicit FileSource(std::FILE* file);

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override;
  // Seeks in a regular file; anything else (a pipe, say) is read through,
  // since a failed seek there would leave the reading at the wrong place.
  int Skip(std::uint64_t n) override;

  // Asked of the file once, when first wanted.
  bool Seekable();

 private:
  std::FILE* file_;
  int seekable_ = -1;  // not yet known
  int failure_ = 0;
};

// `length` bytes of a regular file from `offset` on (fewer at its end), read
// by position, so that any thread may read them while others read the same
// descriptor elsewhere. The descriptor stays its owner's and must stay open.
class RangeSource : public ByteSource {
 public:
  RangeSource(int descriptor, std::uint64_t offset, std::uint64_t length)
      : descriptor_(descriptor), offset_(offset), left_(length) {}

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override;
  int Skip(std::uint64_t n) override;

 private:
  int descriptor_;
  std::uint64_t offset_;
  std::uint64_t left_;
  int failure_ = 0;
};

#endif  // ZORBX_BINFILE_FILESOURCE_HPP
