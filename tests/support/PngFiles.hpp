// PNG files read back with libpng, a decoder independent of the code that
// wrote them, for the tests of the pictures library.
#ifndef ZORBX_TESTS_SUPPORT_PNGFILES_HPP
#define ZORBX_TESTS_SUPPORT_PNGFILES_HPP

#include <string>

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

struct DecodedPng {
  bool ok = false;      // the whole file, up to its end chunk, decoded
  bool warned = false;  // libpng warned on the way (a bad ancillary chunk, ...)
  std::string error;
  int width = 0;
  int height = 0;
  int channels = 0;  // 3 for RGB, 4 for RGBA
  int bitDepth = 0;
  int colorType = 0;  // PNG_COLOR_TYPE_*
  bool interlaced = false;
  Bytes pixels;  // rows top to bottom, as stored (no transformation)
};

// The file's pixels as stored; `ok` is false when libpng rejects any of it.
DecodedPng DecodePng(const Bytes& file);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_PNGFILES_HPP
