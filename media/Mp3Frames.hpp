// Where MP3 frames end, from their headers alone: for data that may stop
// inside a frame, so that only whole frames are kept.
#ifndef ZORBX_MEDIA_MP3FRAMES_HPP
#define ZORBX_MEDIA_MP3FRAMES_HPP

#include <cstddef>
#include <cstdint>

// The length in bytes of the MPEG 1, 2 or 2.5 layer III frame whose 4-byte
// header is at `header`, padding included; 0 for anything else (no frame
// sync, another layer, a reserved version or sample rate, a free or bad
// bit rate).
// Mp3FrameLength({0xFF, 0xFB, 0x90, 0x00}) == 417 (MPEG 1, 128 kbit/s, 44100 Hz)
std::size_t Mp3FrameLength(const std::uint8_t header[4]);

// Follows the frames of MP3 data from its first byte, given in pieces of
// any size: each header tells where the next one is, until one is not a
// frame's.
class Mp3FrameScanner {
 public:
  // The next `n` bytes of the data.
  void Take(const std::uint8_t* bytes, std::size_t n);
  // Where the last whole frame of the data taken ends, from its first byte:
  // 0 when the data does not begin with a whole frame.
  std::uint64_t WholeEnd() const { return frameEnd_ <= taken_ ? frameEnd_ : frameStart_; }

 private:
  std::uint64_t taken_ = 0;
  // The latest frame found, [frameStart_, frameEnd_); the next header is at its end.
  std::uint64_t frameStart_ = 0;
  std::uint64_t frameEnd_ = 0;
  std::uint8_t header_[4] = {};
  unsigned headerBytes_ = 0;  // of the next header, taken so far
  bool lost_ = false;         // a header that is not a frame's: no more frames are told
};

#endif  // ZORBX_MEDIA_MP3FRAMES_HPP
