#include "pictures/PngWriter.hpp"

#include <algorithm>
#include <csetjmp>

// libpng's errors leave through png_longjmp to the setjmp of the member
// function that called libpng. Those functions hold no local with a
// destructor, so the jump skips none.

namespace {

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// Warnings are about this writer's own settings, which are fixed.
void OnPngWarning(png_structp, png_const_charp) {}

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<BinaryFile*>(png_get_io_ptr(png));
  while (length > 0) {
    const std::uint32_t part = static_cast<std::uint32_t>(std::min<png_size_t>(length, 1U << 30));
    output->WriteBytes(data, part);
    data += part;
    length -= part;
  }
}

// The caller closes the file, which flushes it.
void FlushNothing(png_structp) {}

}  // namespace

PngWriter::PngWriter(BinaryFile& output) : output_(output) {
  png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png_ != nullptr) {
    info_ = png_create_info_struct(png_);
  }
  failed_ = info_ == nullptr;
}

PngWriter::~PngWriter() {
  if (png_ != nullptr) {
    png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr);
  }
}

bool PngWriter::Start(std::uint32_t width, std::uint32_t height, bool alpha) {
  if (failed_) {
    return false;
  }
  if (setjmp(png_jmpbuf(png_)) != 0) {
    failed_ = true;
    return false;
  }
  png_set_write_fn(png_, &output_, WriteToFile, FlushNothing);
  png_set_IHDR(png_, info_, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png_, info_);
  return true;
}

bool PngWriter::WriteRow(const std::uint8_t* row) {
  if (failed_) {
    return false;
  }
  if (setjmp(png_jmpbuf(png_)) != 0) {
    failed_ = true;
    return false;
  }
  png_write_row(png_, row);
  return true;
}

bool PngWriter::Finish() {
  if (failed_) {
    return false;
  }
  if (setjmp(png_jmpbuf(png_)) != 0) {
    failed_ = true;
    return false;
  }
  png_write_end(png_, info_);
  return true;
}
