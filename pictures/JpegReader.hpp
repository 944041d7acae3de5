// A JPEG stream decoded from a BinaryFile with libjpeg, one RGB row at a time.
#ifndef ZORBX_PICTURES_JPEGREADER_HPP
#define ZORBX_PICTURES_JPEGREADER_HPP

#include <csetjmp>
#include <cstdint>
#include <memory>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "binfile/BinaryFile.hpp"
#include "pictures/Picture.hpp"

// Any libjpeg error or warning ends the decoding: that step and every later
// one fail.
class JpegReader {
 public:
  // Reads `file` from its current position.
  explicit JpegReader(BinaryFile& file);
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // Each step gives kNone, kJpegUndecodable, or kTooLarge for a picture
  // larger than libjpeg takes or one that needs more memory than it is
  // given (a progressive or multi-scan JPEG is held whole).
  // Up to the first scan; then Width() and Height() are known, also when
  // the picture is too large.
  PictureProblem ReadHeader();
  PictureProblem StartDecoding();
  // The next row, Width() pixels of 3 bytes.
  bool ReadRow(std::uint8_t* rgb);
  // Reads on to the end-of-image marker.
  bool Finish();
  std::uint32_t Width() const { return cinfo_.image_width; }
  std::uint32_t Height() const { return cinfo_.image_height; }

  // Where libjpeg's input comes from; public for its callbacks.
  struct FileSource {
    jpeg_source_mgr manager;  // first, so that libjpeg's pointer is this one's
    BinaryFile* file;
    JOCTET* block;
  };
  // Where libjpeg's errors and warnings go; public for its callbacks.
  struct Errors {
    jpeg_error_mgr manager;  // first, as above
    std::jmp_buf jump;
  };

 private:
  jpeg_decompress_struct cinfo_{};
  Errors errors_{};
  FileSource source_{};
  std::unique_ptr<JOCTET[]> block_;
  bool created_ = false;
  bool failed_ = false;
};

#endif  // ZORBX_PICTURES_JPEGREADER_HPP
