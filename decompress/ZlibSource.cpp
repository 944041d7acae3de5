#include "decompress/ZlibSource.hpp"

#include <algorithm>
#include <cerrno>

ZlibSource::ZlibSource(ByteSource& compressed) : input_(compressed) {
  started_ = inflateInit(&stream_) == Z_OK;
  startFailure_ = started_ ? 0 : ENOMEM;
  failure_ = startFailure_;
}

ZlibSource::~ZlibSource() {
  if (started_) {
    inflateEnd(&stream_);
  }
}

void ZlibSource::Refill() {
  const CompressedInput::Block block = input_.Next();
  stream_.next_in = const_cast<Bytef*>(block.bytes);  // zlib's API is not const, but it only reads
  stream_.avail_in = static_cast<uInt>(block.count);
  if (block.count == 0) {
    failure_ = input_.Failure();
  }
}

ReadResult ZlibSource::Read(std::uint8_t* buffer, std::size_t n) {
  std::size_t produced = 0;
  while (produced < n && failure_ == 0 && !streamEnded_) {
    if (stream_.avail_in == 0 && !input_.Ended()) {
      Refill();
      continue;
    }
    // zlib counts in uInt; a long read goes in steps.
    const std::size_t want = std::min<std::size_t>(n - produced, 1U << 30);
    stream_.next_out = buffer + produced;
    stream_.avail_out = static_cast<uInt>(want);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    const std::size_t made = want - stream_.avail_out;
    produced += made;
    if (result == Z_STREAM_END) {
      streamEnded_ = true;
    } else if (result == Z_MEM_ERROR) {
      failure_ = ENOMEM;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      failure_ = EBADMSG;  // Z_DATA_ERROR, Z_NEED_DICT (no movie has a preset dictionary), Z_STREAM_ERROR
    } else if (made == 0 && stream_.avail_in == 0 && input_.Ended()) {
      failure_ = input_.Failure();
      break;  // the compressed data ends before its stream
    }
  }
  return ReadResult{produced, produced < n ? failure_ : 0};
}
