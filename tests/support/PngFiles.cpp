/*
 * Decodes a PNG held in memory through libpng and gathers its header, pixels and error in one
 * DecodedPng. DecodePng checks the signature, then lends one MemoryInput to both the read and the
 * message callbacks. An error while decoding jumps from OnError to the setjmp in DecodeInto, which
 * returns false, so success and failure share the same clean-up.
 */
#include "tests/support/PngFiles.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace swftest {

namespace {

struct MemoryInput {
  const Bytes* bytes;
  std::size_t position;
  std::string* error;
  bool* warned;
};

MemoryInput* InputOf(png_structp png) { return static_cast<MemoryInput*>(png_get_error_ptr(png)); }

// libpng must not get control back from an error handler, hence the jump once the message is kept.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  *InputOf(png)->error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp png, png_const_charp) { *InputOf(png)->warned = true; }

void ReadFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* input = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // position never passes the size, so this difference cannot wrap.
  if (input->bytes->size() - input->position < length) {
    png_error(png, "the file ends early");
  }
  std::memcpy(data, input->bytes->data() + input->position, length);
  input->position += length;
}

void ReadHeaderFields(png_structp png, png_infop info, DecodedPng& decoded) {
  png_read_info(png, info);
  decoded.width = static_cast<int>(png_get_image_width(png, info));
  decoded.height = static_cast<int>(png_get_image_height(png, info));
  decoded.channels = png_get_channels(png, info);
  decoded.bitDepth = png_get_bit_depth(png, info);
  decoded.colorType = png_get_color_type(png, info);
  decoded.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
}

// Only plain data and the caller's objects are touched between setjmp and longjmp.
bool DecodeInto(png_structp png, png_infop info, DecodedPng& decoded) {
  if (setjmp(png_jmpbuf(png)) != 0) {
    return false;
  }
  ReadHeaderFields(png, info, decoded);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // Interlaced files are read whole (seven passes); only the final pixels count.
  const int passes = png_set_interlace_handling(png);
  decoded.pixels.assign(rowBytes * static_cast<std::size_t>(decoded.height), 0);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < decoded.height; ++y) {
      // A pass of an interlaced file fills in only its own pixels, so the rows must keep what
      // earlier passes wrote.
      png_read_row(png, &decoded.pixels[rowBytes * static_cast<std::size_t>(y)], nullptr);
    }
  }
  // Reads on to the end chunk, so a file cut off after its pixels fails too.
  png_read_end(png, info);
  return true;
}

}  // namespace

DecodedPng DecodePng(const Bytes& file) {
  DecodedPng decoded;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    decoded.error = "no PNG signature";
    return decoded;
  }
  MemoryInput input{&file, 0, &decoded.error, &decoded.warned};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // info is null when either of the two structs could not be made.
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    decoded.error = "libpng could not start";
    return decoded;
  }
  png_set_read_fn(png, &input, ReadFromMemory);
  decoded.ok = DecodeInto(png, info, decoded);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!decoded.ok) {
    decoded.pixels.clear();
  }
  return decoded;
}

}  // namespace swftest
