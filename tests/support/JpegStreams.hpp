// Real JPEG streams from libjpeg, an encoder and decoder independent of the
// tool, for tests, the demo movie and the benchmark.
#ifndef ZORBX_TESTS_SUPPORT_JPEGSTREAMS_HPP
#define ZORBX_TESTS_SUPPORT_JPEGSTREAMS_HPP

#include <cstdint>
#include <string>

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

struct Picture {
  int width = 0;
  int height = 0;
  Bytes rgb;  // width * height * 3 bytes, rows top to bottom
};

// A picture with smooth gradients and a pattern that depends on `seed`.
Picture TestPicture(int width, int height, int seed);

// The three ways a movie stores a JPEG picture.
struct JpegStreams {
  Bytes complete;  // a whole stream: tables and image
  Bytes tables;    // start-of-image, the quantisation and Huffman tables, end-of-image
  Bytes image;     // the image without those tables
};

// Encodes `picture` once; the abbreviated streams share the tables of `complete`.
JpegStreams EncodeJpeg(const Picture& picture, int quality);

// Decodes a JPEG stream; `ok` is false when libjpeg rejects it.
struct Decoded {
  bool ok = false;
  std::string error;
  Picture picture;
};
Decoded DecodeJpeg(const Bytes& stream);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_JPEGSTREAMS_HPP
