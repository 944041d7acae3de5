// The size in pixels of a picture file as written: a JPEG stream's frame
// header (read by libjpeg), a PNG's IHDR chunk or a GIF's screen descriptor,
// so that what shows the picture knows its size without decoding it.
#ifndef ZORBX_PICTURES_PICTURESIZE_HPP
#define ZORBX_PICTURES_PICTURESIZE_HPP

#include <cstdint>

#include "binfile/BinaryFile.hpp"

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The size of the JPEG, PNG or GIF data that `file` holds from its
// position, which is put back there; 0 x 0 when its header cannot be read.
// ReadPixelSize(a file of a 4 x 3 PNG) == {4, 3}
PixelSize ReadPixelSize(BinaryFile& file);

#endif  // ZORBX_PICTURES_PICTURESIZE_HPP
