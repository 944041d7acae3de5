// An 8-bit RGB or RGBA PNG written row by row into a BinaryFile with libpng.
#ifndef ZORBX_PICTURES_PNGWRITER_HPP
#define ZORBX_PICTURES_PNGWRITER_HPP

#include <png.h>

#include <cstdint>

#include "binfile/BinaryFile.hpp"

class PngWriter {
 public:
  explicit PngWriter(BinaryFile& output);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;

  // Each gives false when libpng failed; then nothing more is written. A
  // failed write to the output shows in its WriteFailed(), not here.
  bool Start(std::uint32_t width, std::uint32_t height, bool alpha);
  // `row` holds width pixels of 3 or 4 bytes.
  bool WriteRow(const std::uint8_t* row);
  bool Finish();

 private:
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  BinaryFile& output_;
  bool failed_ = false;
};

#endif  // ZORBX_PICTURES_PNGWRITER_HPP
