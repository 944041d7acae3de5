#include "pictures/JpegReader.hpp"

#include <jerror.h>

// libjpeg's errors, and its warnings too, leave through longjmp to the setjmp
// of the member function that called libjpeg. Those functions hold no local
// with a destructor, so the jump skips none; afterwards only
// jpeg_destroy_decompress touches the struct.

namespace {

constexpr std::uint32_t kSourceBlock = 16 * 1024;
// All that libjpeg may take for a picture held whole; a baseline JPEG of the
// largest size needs far less.
constexpr long kJpegMemory = 4L * 1024 * 1024;

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<JpegReader::Errors*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

// A warning means corrupt data: a file that decodes with one is no good.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) {
    OnJpegError(cinfo);
  }
}

void InitSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<JpegReader::FileSource*>(cinfo->src);
  std::size_t got = source->file->ReadBytes(source->block, kSourceBlock);
  if (got == 0) {
    // The warning jumps out; the end-of-image marker is libjpeg's usual way on.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->block[0] = 0xFF;
    source->block[1] = JPEG_EOI;
    got = 2;
  }
  source->manager.next_input_byte = source->block;
  source->manager.bytes_in_buffer = got;
  return TRUE;
}

void SkipInput(j_decompress_ptr cinfo, long count) {
  jpeg_source_mgr* manager = cinfo->src;
  while (count > 0 && static_cast<std::size_t>(count) > manager->bytes_in_buffer) {
    count -= static_cast<long>(manager->bytes_in_buffer);
    FillInput(cinfo);
  }
  if (count > 0) {
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= static_cast<std::size_t>(count);
  }
}

void TermSource(j_decompress_ptr) {}

PictureProblem FailedStep(int code) {
  const bool tooLarge =
      code == JERR_IMAGE_TOO_BIG || code == JERR_NO_BACKING_STORE || code == JERR_OUT_OF_MEMORY;
  return tooLarge ? PictureProblem::kTooLarge : PictureProblem::kJpegUndecodable;
}

}  // namespace

JpegReader::JpegReader(BinaryFile& file) : block_(new JOCTET[kSourceBlock]) {
  cinfo_.err = jpeg_std_error(&errors_.manager);
  errors_.manager.error_exit = OnJpegError;
  errors_.manager.emit_message = OnJpegMessage;
  source_.manager.init_source = InitSource;
  source_.manager.fill_input_buffer = FillInput;
  source_.manager.skip_input_data = SkipInput;
  source_.manager.resync_to_restart = jpeg_resync_to_restart;
  source_.manager.term_source = TermSource;
  source_.file = &file;
  source_.block = block_.get();
}

JpegReader::~JpegReader() {
  if (created_) {
    jpeg_destroy_decompress(&cinfo_);
  }
}

PictureProblem JpegReader::ReadHeader() {
  if (failed_ || created_) {
    return PictureProblem::kJpegUndecodable;
  }
  // A failure part way through creation leaves nothing that destroying misses.
  created_ = true;
  if (setjmp(errors_.jump) != 0) {
    failed_ = true;
    return FailedStep(errors_.manager.msg_code);
  }
  jpeg_create_decompress(&cinfo_);
  cinfo_.mem->max_memory_to_use = kJpegMemory;
  cinfo_.src = &source_.manager;
  jpeg_read_header(&cinfo_, TRUE);
  return PictureProblem::kNone;
}

PictureProblem JpegReader::StartDecoding() {
  if (failed_) {
    return PictureProblem::kJpegUndecodable;
  }
  if (setjmp(errors_.jump) != 0) {
    failed_ = true;
    return FailedStep(errors_.manager.msg_code);
  }
  cinfo_.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo_);
  return PictureProblem::kNone;
}

bool JpegReader::ReadRow(std::uint8_t* rgb) {
  if (failed_) {
    return false;
  }
  if (setjmp(errors_.jump) != 0) {
    failed_ = true;
    return false;
  }
  JSAMPROW row = rgb;
  return jpeg_read_scanlines(&cinfo_, &row, 1) == 1;
}

bool JpegReader::Finish() {
  if (failed_) {
    return false;
  }
  if (setjmp(errors_.jump) != 0) {
    failed_ = true;
    return false;
  }
  return jpeg_finish_decompress(&cinfo_) == TRUE;
}
