/*
 * Makes test pictures, encodes them with libjpeg into memory and decodes streams back to RGB.
 * EncodeJpeg uses one compressor for three streams: a complete one, the tables alone, and the
 * image without tables. Their order matters, because libjpeg remembers in the compressor which
 * tables it has already sent. DecodeJpeg reports a bad stream as a message: libjpeg's fatal errors
 * reach OnError, which jumps back into DecodeInto, so they do not end the test program.
 */
#include "tests/support/JpegStreams.hpp"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace swftest {

Picture TestPicture(int width, int height, int seed) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgb.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  std::size_t i = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Squares of 16 pixels alternate between 0 and 64: with seed 0, x = 16 and y = 0 give 64. An
      // odd change of seed swaps them.
      const int checker = ((x / 16 + y / 16 + seed) % 2) * 64;
      // The ramp spans 0 to 255 across the width, and the test for width 1 avoids dividing by
      // zero. With seed 1 the last column is (255 + 37) % 256 = 36.
      picture.rgb[i++] = static_cast<std::uint8_t>((x * 255 / (width > 1 ? width - 1 : 1) + seed * 37) % 256);
      picture.rgb[i++] = static_cast<std::uint8_t>((y * 255 / (height > 1 ? height - 1 : 1) + checker) % 256);
      picture.rgb[i++] = static_cast<std::uint8_t>((x + y + seed * 91) % 256);
    }
  }
  return picture;
}

namespace {

// Collects what libjpeg writes into memory and frees it when done.
class MemoryDestination {
 public:
  explicit MemoryDestination(j_compress_ptr cinfo) : cinfo_(cinfo) {}
  // libjpeg allocates this buffer with malloc and leaves freeing it to the caller.
  ~MemoryDestination() { std::free(buffer_); }
  MemoryDestination(const MemoryDestination&) = delete;
  MemoryDestination& operator=(const MemoryDestination&) = delete;

  // Starts a new stream. The null pointer and zero size make jpeg_mem_dest allocate its own
  // buffer; left as they were, they would offer it the old one.
  void Attach() {
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
    jpeg_mem_dest(cinfo_, &buffer_, &size_);
  }
  // Valid once the stream is finished, as libjpeg stores the final pointer and size at that point.
  // The copy survives the next Attach.
  Bytes Take() const { return Bytes(buffer_, buffer_ + size_); }

 private:
  j_compress_ptr cinfo_;
  unsigned char* buffer_ = nullptr;
  unsigned long size_ = 0;
};

void WriteScanlines(j_compress_ptr cinfo, const Picture& picture) {
  // jpeg_write_scanlines moves next_scanline on, which is what ends this loop.
  while (cinfo->next_scanline < cinfo->image_height) {
    // The API asks for a writable row though the compressor just reads from it.
    JSAMPROW row = const_cast<JSAMPROW>(&picture.rgb[static_cast<std::size_t>(cinfo->next_scanline) *
                                                     static_cast<std::size_t>(picture.width) * 3]);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
}

}  // namespace

JpegStreams EncodeJpeg(const Picture& picture, int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);  // the encoder only fails on a bug here
  jpeg_create_compress(&cinfo);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);

  JpegStreams streams;
  MemoryDestination destination(&cinfo);

  destination.Attach();
  // TRUE has the tables written in full, so this stream can be decoded by itself.
  jpeg_start_compress(&cinfo, TRUE);
  WriteScanlines(&cinfo, picture);
  jpeg_finish_compress(&cinfo);
  streams.complete = destination.Take();

  // The complete stream marked the tables as sent; they must be written again.
  jpeg_suppress_tables(&cinfo, FALSE);
  destination.Attach();
  jpeg_write_tables(&cinfo);
  streams.tables = destination.Take();

  // The tables are marked as sent, so this stream is written without them.
  destination.Attach();
  jpeg_start_compress(&cinfo, FALSE);
  WriteScanlines(&cinfo, picture);
  jpeg_finish_compress(&cinfo);
  streams.image = destination.Take();

  jpeg_destroy_compress(&cinfo);
  return streams;
}

namespace {

struct ErrorJump {
  // Must stay the first member: OnError gets a pointer to the manager and casts it to the whole
  // struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the error's details are still in cinfo.
[[noreturn]] void OnError(j_common_ptr cinfo) {
  auto* error = reinterpret_cast<ErrorJump*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, error->message);
  std::longjmp(error->jump, 1);
}

// Drops warnings and traces, so a stream that raises nothing worse still counts as decoded.
void IgnoreMessage(j_common_ptr, int) {}

// Only plain data lives in this frame between setjmp and longjmp.
bool DecodeInto(const Bytes& stream, Picture& picture, char* message) {
  jpeg_decompress_struct cinfo;
  ErrorJump error;
  error.message[0] = '\0';
  cinfo.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnError;
  error.manager.emit_message = IgnoreMessage;
  // Set before the first libjpeg call that can fail. OnError comes back here with 1, and `picture`
  // may then be partly filled.
  if (setjmp(error.jump) != 0) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  // Reads straight from the stream's memory, which has to stay in place until decoding ends.
  jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
  // TRUE demands an image, so a stream of tables alone ends as an error.
  jpeg_read_header(&cinfo, TRUE);
  // Has to come after the header, which sets a default colour space, and before decompression
  // starts. It also makes the three bytes a pixel below hold for grey streams.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  // The output size is settled by jpeg_start_decompress, so it is read after that call.
  picture.width = static_cast<int>(cinfo.output_width);
  picture.height = static_cast<int>(cinfo.output_height);
  const std::size_t rowSize = static_cast<std::size_t>(cinfo.output_width) * 3;
  picture.rgb.assign(rowSize * cinfo.output_height, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &picture.rgb[static_cast<std::size_t>(cinfo.output_scanline) * rowSize];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

Decoded DecodeJpeg(const Bytes& stream) {
  Decoded decoded;
  char message[JMSG_LENGTH_MAX] = "";
  // Answered here because an empty vector's data pointer may be null.
  if (stream.empty()) {
    decoded.error = "empty stream";
    return decoded;
  }
  decoded.ok = DecodeInto(stream, decoded.picture, message);
  decoded.error = message;
  return decoded;
}

}  // namespace swftest
