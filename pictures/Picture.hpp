// The pictures a movie stores losslessly, and the alpha of its JPEG pictures,
// written as PNG files. Streaming: one row at a time through fixed blocks, so
// memory stays the same whatever the picture's size. Nothing here opens or
// names files, prints or throws; the caller owns the output file and decides
// its fate when a problem is reported (the PNG may then hold some rows). The
// output's buffer may hold the last bytes until the caller closes it, so a
// write failure can also first show then.
#ifndef ZORBX_PICTURES_PICTURE_HPP
#define ZORBX_PICTURES_PICTURE_HPP

#include <cstdint>

#include "binfile/BinaryFile.hpp"
#include "binfile/ByteSource.hpp"

enum class PictureProblem {
  kNone,
  kDamagedData,      // a damaged zlib stream
  kNoPixels,         // a width or height of 0
  kDataCutShort,     // the data ends before the header, a row or the zlib stream's end
  kIndexPastTable,   // a colour index at or past the number of table entries
  kUnknownFormat,    // a bitmap format the tag cannot hold; nothing decoded
  kAlphaCutShort,    // the alpha data ends before a row or its zlib stream's end
  kJpegUndecodable,  // libjpeg failed or warned
  kNoImageData,      // a JPEG picture tag whose image data is empty
  kTooLarge,         // larger than players (or libjpeg) accept; nothing decoded
  kWriteFailed,      // a write to the output failed, or libpng failed
};

struct PictureResult {
  PictureProblem problem = PictureProblem::kNone;
  int format = 0;  // the bitmap format byte, once read
  int width = 0;   // width and height, once read (0 before)
  int height = 0;
};

// A DefineBitsLossless picture (version 1) or DefineBitsLossless2 picture
// (version 2; any other version reads as 1). `data` gives the tag's data
// after its character id. Writes an 8-bit RGB PNG (version 1) or RGBA PNG (version
// 2) to `output`, open for writing. Version 2 colours, stored premultiplied by
// their alpha in the colour table and in 32-bit pixels alike, are written
// un-premultiplied. The zlib stream must go on to its end, whose checksum is
// checked, unless more than 256 KiB of it follow the last row; bytes after
// the stream are not read.
PictureResult EncodeLosslessPng(ByteSource& data, int version, BinaryFile& output);

// A DefineBitsJPEG3 or DefineBitsJPEG4 picture with its alpha: `jpeg` is open
// for reading at the start of a complete JPEG stream, `alpha` gives the
// zlib-compressed alpha data (one byte per pixel, rows top to bottom, no
// padding), whose stream is checked to its end as above. Writes an RGBA PNG
// of the decoded colours, as decoded, and that alpha. libjpeg holds a
// progressive JPEG whole, so one that needs more than 4 MiB for it (about
// 1.2 million pixels with the usual 4:2:0 sampling) is kTooLarge.
PictureResult EncodeJpegAlphaPng(BinaryFile& jpeg, ByteSource& alpha, BinaryFile& output);

// The pixels of the JPEG stream that `jpeg` holds from its position, as its
// header gives them, with `jpeg` put back there; 0 when the header cannot
// be read. JpegPixels(a 1920 x 1080 stream) == 2073600
std::uint64_t JpegPixels(BinaryFile& jpeg);

#endif  // ZORBX_PICTURES_PICTURE_HPP
