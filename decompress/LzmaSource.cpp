#include "decompress/LzmaSource.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "binfile/Coding.hpp"

namespace {

// The decoder is told no size: liblzma takes a known size as a promise that
// no end marker comes before it, and movies break that promise. The size is
// kept here instead, as a limit on what is given.
// The options are kept in `options` for as long as the decoder lives.
int StartDecoder(lzma_stream& stream, const LzmaProperties& properties, void*& options) {
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  const lzma_ret decoded =
      lzma_properties_decode(&filters[0], nullptr, properties.bytes, sizeof properties.bytes);
  if (decoded == LZMA_MEM_ERROR) {
    return ENOMEM;
  }
  if (decoded != LZMA_OK) {
    return EBADMSG;
  }
  options = filters[0].options;
  const lzma_ret started = lzma_raw_decoder(&stream, filters);
  if (started == LZMA_MEM_ERROR) {
    return ENOMEM;
  }
  return started == LZMA_OK ? 0 : EBADMSG;
}

}  // namespace

std::uint32_t LzmaProperties::DictionarySize() const { return DecodeFixed32(bytes + 1); }

LzmaSource::LzmaSource(ByteSource& compressed, const LzmaProperties& properties, std::uint64_t size)
    : input_(compressed), left_(size) {
  startFailure_ = StartDecoder(stream_, properties, options_);
  failure_ = startFailure_;
}

LzmaSource::~LzmaSource() {
  lzma_end(&stream_);
  std::free(options_);
}

void LzmaSource::Refill() {
  const CompressedInput::Block block = input_.Next();
  stream_.next_in = block.bytes;
  stream_.avail_in = block.count;
  if (block.count == 0) {
    failure_ = input_.Failure();
  }
}

ReadResult LzmaSource::Read(std::uint8_t* buffer, std::size_t n) {
  std::size_t produced = 0;
  while (produced < n && failure_ == 0 && !ended_) {
    if (left_ == 0) {
      ended_ = true;
      break;
    }
    if (stream_.avail_in == 0 && !input_.Ended()) {
      Refill();
      continue;
    }
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n - produced, left_));
    stream_.next_out = buffer + produced;
    stream_.avail_out = want;
    const lzma_ret result = lzma_code(&stream_, LZMA_RUN);
    const std::size_t made = want - stream_.avail_out;
    produced += made;
    left_ -= made;
    if (left_ == 0) {
      // The decoder may look past the last byte it was asked for, at an end
      // marker or at whatever follows: that is not the data's, and whether
      // it is in hand depends only on where an input block ends.
      ended_ = true;
    } else if (result == LZMA_STREAM_END) {
      ended_ = true;
    } else if (result == LZMA_MEM_ERROR || result == LZMA_MEMLIMIT_ERROR) {
      failure_ = ENOMEM;
    } else if (result != LZMA_OK && result != LZMA_BUF_ERROR) {
      failure_ = EBADMSG;
    } else if (made == 0 && stream_.avail_in == 0 && input_.Ended()) {
      failure_ = input_.Failure();
      ended_ = failure_ == 0;  // the compressed data ends before its stream
    }
  }
  return ReadResult{produced, produced < n ? failure_ : 0};
}
