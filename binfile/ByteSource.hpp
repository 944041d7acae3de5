// A forward-only supply of bytes: a file or a pipe, a decoder, the bytes of
// one tag. Failures come back as values; nothing here throws or prints.
#ifndef ZORBX_BINFILE_BYTESOURCE_HPP
#define ZORBX_BINFILE_BYTESOURCE_HPP

#include <cstddef>
#include <cstdint>

struct ReadResult {
  std::size_t count = 0;  // bytes given, all of them good
  int error = 0;          // after them, the failure as an errno value (EBADMSG: damaged data); 0 for none

  // ReadResult{3, 0}.Failed() == false, ReadResult{0, EIO}.Failed() == true
  bool Failed() const { return error != 0; }
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // All n bytes into `buffer`, or fewer when the source ends or fails first
  // (a short count with no error is the end). After a failure every later
  // call gives that failure again and no bytes.
  virtual ReadResult Read(std::uint8_t* buffer, std::size_t n) = 0;

  // Passes over n bytes: seeks where the source can, reads through where it
  // cannot. Moving past the end is no failure; the next Read gives the end.
  // Gives the failure met on the way, else 0.
  virtual int Skip(std::uint64_t n);

  // Whether the source ended before the length it stands for, because what
  // holds it (a movie, a sprite) ended first; known once a read has given
  // the end. False for a source that has no such length, and after a failure.
  virtual bool CutShort() const { return false; }
};

#endif  // ZORBX_BINFILE_BYTESOURCE_HPP
