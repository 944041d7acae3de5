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

  bool Seekable() const { return seekable_; }

 private:
  std::FILE* file_;
  bool seekable_;
  int failure_ = 0;
};

#endif  // ZORBX_BINFILE_FILESOURCE_HPP
