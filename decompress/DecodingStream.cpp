/*
 * Makes a decoder look like an ordinary stdio stream through fopencookie. The stream's callbacks
 * go to a Cookie, which takes compressed bytes from the other stream in blocks and runs them
 * through a zlib or LZMA codec straight into the caller's buffer. Both codecs offer the same Start
 * and Run, and Start must succeed before Run is called. Ownership of the compressed stream passes
 * to the Cookie, and closing the outer stream closes it.
 */
#include "decompress/DecodingStream.hpp"

#include <lzma.h>
#include <sys/types.h>
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Compressed bytes are taken from the compressed stream in blocks of this size.
constexpr std::size_t kInputBlock = 64 * 1024;

// Each codec turns its library's result codes into these, so that Cookie works the same way over
// either.
enum class Step {
  kGoOn,       // more input or more room may give more
  kStreamEnd,  // the compressed stream says it is complete
  kDamaged,
  kNoMemory,
};

// One decoding step over the input and output buffers, moving both pointers.
struct Buffers {
  const std::uint8_t* in;
  std::size_t inLeft;
  std::uint8_t* out;
  std::size_t outLeft;
};

class ZlibCodec {
 public:
  ZlibCodec() = default;
  ~ZlibCodec() {
    // inflateEnd is due only for a stream that inflateInit has set up.
    if (ready_) {
      inflateEnd(&stream_);
    }
  }
  ZlibCodec(const ZlibCodec&) = delete;
  ZlibCodec& operator=(const ZlibCodec&) = delete;

  bool Start() {
    ready_ = inflateInit(&stream_) == Z_OK;
    return ready_;
  }

  Step Run(Buffers& b) {
    // zlib counts in uInt; the blocks here are far smaller.
    stream_.next_in = const_cast<Bytef*>(b.in);
    stream_.avail_in = static_cast<uInt>(b.inLeft);
    stream_.next_out = b.out;
    stream_.avail_out = static_cast<uInt>(b.outLeft);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    b.in = stream_.next_in;
    b.inLeft = stream_.avail_in;
    b.out = stream_.next_out;
    b.outLeft = stream_.avail_out;
    switch (result) {
      case Z_OK:
      case Z_BUF_ERROR:  // no progress possible with what it was given
        return Step::kGoOn;
      case Z_STREAM_END:
        return Step::kStreamEnd;
      case Z_MEM_ERROR:
        return Step::kNoMemory;
      default:  // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
        return Step::kDamaged;
    }
  }

 private:
  // Zeroed, because inflateInit reads the allocator fields, where null selects zlib's own, and
  // next_in.
  z_stream stream_{};
  bool ready_ = false;
};

class LzmaCodec {
 public:
  LzmaCodec(const LzmaProperties& properties, std::uint64_t size) : properties_(properties), size_(size) {}
  ~LzmaCodec() {
    // The decoder goes before the options it was made from. liblzma allocated those with malloc,
    // as it was given no allocator, so free releases them.
    lzma_end(&stream_);
    std::free(options_);
  }
  LzmaCodec(const LzmaCodec&) = delete;
  LzmaCodec& operator=(const LzmaCodec&) = delete;

  bool Start() {
    // A filter chain is an array closed by an entry with LZMA_VLI_UNKNOWN. The properties are
    // decoded under the plain LZMA1 id, and the id is changed afterwards to the variant that also
    // reads the ext_ fields.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, properties_.bytes, sizeof properties_.bytes) !=
        LZMA_OK) {
      return false;
    }
    options_ = static_cast<lzma_options_lzma*>(filters[0].options);
    // The size decides where the data ends; an end marker before it is accepted too.
    filters[0].id = LZMA_FILTER_LZMA1EXT;
    options_->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    // The size goes in as two halves: 0x100000005 gives low 5 and high 1.
    options_->ext_size_low = static_cast<std::uint32_t>(size_ & 0xFFFFFFFFU);
    options_->ext_size_high = static_cast<std::uint32_t>(size_ >> 32);
    return lzma_raw_decoder(&stream_, filters) == LZMA_OK;
  }

  Step Run(Buffers& b) {
    stream_.next_in = b.in;
    stream_.avail_in = b.inLeft;
    stream_.next_out = b.out;
    stream_.avail_out = b.outLeft;
    const lzma_ret result = lzma_code(&stream_, LZMA_RUN);
    b.in = stream_.next_in;
    b.inLeft = stream_.avail_in;
    b.out = stream_.next_out;
    b.outLeft = stream_.avail_out;
    switch (result) {
      case LZMA_OK:
      // No progress was possible, which is not damage: Cookie sees the unchanged counts and
      // decides whether the data has ended.
      case LZMA_BUF_ERROR:
        return Step::kGoOn;
      case LZMA_STREAM_END:
        return Step::kStreamEnd;
      case LZMA_MEM_ERROR:
      case LZMA_MEMLIMIT_ERROR:
        return Step::kNoMemory;
      default:
        return Step::kDamaged;
    }
  }

 private:
  LzmaProperties properties_;
  std::uint64_t size_;
  lzma_stream stream_ = LZMA_STREAM_INIT;
  lzma_options_lzma* options_ = nullptr;
};

// The state behind one decoding stream: the compressed stream, a block of
// its bytes, the decoder and the position. A failure is kept, so that every
// read after it fails too.
template <typename Codec>
class Cookie {
 public:
  Cookie(std::FILE* compressed, std::uint64_t start, std::unique_ptr<Codec> codec)
      : compressed_(compressed),
        codec_(std::move(codec)),
        input_(new std::uint8_t[kInputBlock]),
        position_(start) {}
  ~Cookie() {
    if (compressed_ != nullptr) {
      std::fclose(compressed_);
    }
  }
  Cookie(const Cookie&) = delete;
  Cookie& operator=(const Cookie&) = delete;

  ssize_t Read(char* buffer, std::size_t size) {
    // A working copy of the input position, which outlives this call in inPos_ and inEnd_:
    // compressed bytes left over when the buffer is full start the next read.
    Buffers b{input_.get() + inPos_, inEnd_ - inPos_, reinterpret_cast<std::uint8_t*>(buffer), size};
    while (b.outLeft > 0 && !ended_ && failure_ == 0) {
      // Refilled only when empty, since Refill overwrites the block from its start. Once the input
      // has ended the codec still runs with nothing to take, because it may hold decoded bytes
      // that had no room before.
      if (b.inLeft == 0 && !inputEnded_) {
        Refill(b);
        continue;
      }
      // Kept to tell a codec that is still giving bytes from one that is stuck. Only a step that
      // moves neither count, with the input ended, closes the stream.
      const std::size_t outBefore = b.outLeft;
      const std::size_t inBefore = b.inLeft;
      const Step step = codec_->Run(b);
      if (step == Step::kStreamEnd) {
        ended_ = true;
      } else if (step == Step::kDamaged) {
        failure_ = EBADMSG;
      } else if (step == Step::kNoMemory) {
        failure_ = ENOMEM;
      } else if (inputEnded_ && b.inLeft == inBefore && b.outLeft == outBefore) {
        ended_ = true;  // the compressed data ends before its stream: a movie cut short
      }
    }
    inPos_ = static_cast<std::size_t>(b.in - input_.get());
    const std::size_t produced = size - b.outLeft;
    position_ += produced;
    // Bytes decoded before a failure are still delivered. A count of 0 without a failure is how
    // stdio learns of the end.
    if (produced > 0 || failure_ == 0) {
      return static_cast<ssize_t>(produced);  // a failure shows at the next read
    }
    errno = failure_;
    return -1;
  }

  int Seek(off64_t* position, int whence) {
    // ftello asks for the position as a move of 0 from SEEK_CUR, the one request answered here.
    // With a start of 8 and 100 bytes decoded the answer is 108; stdio itself allows for what it
    // has buffered.
    if (whence == SEEK_CUR && *position == 0 &&
        position_ <= static_cast<std::uint64_t>(std::numeric_limits<off64_t>::max())) {
      *position = static_cast<off64_t>(position_);
      return 0;
    }
    errno = ESPIPE;
    return -1;
  }

  int Close() {
    const int result = std::fclose(compressed_);
    // Cleared so that the destructor, which runs right after this, does not close the stream a
    // second time.
    compressed_ = nullptr;
    return result == 0 ? 0 : EOF;
  }

 private:
  void Refill(Buffers& b) {
    const std::size_t got = std::fread(input_.get(), 1, kInputBlock, compressed_);
    // Only an empty read is examined: a short one is decoded first, and the next refill finds the
    // end.
    if (got == 0) {
      if (std::ferror(compressed_) != 0) {
        failure_ = errno != 0 ? errno : EIO;
      } else {
        inputEnded_ = true;
      }
    }
    inPos_ = 0;
    inEnd_ = got;
    b.in = input_.get();
    b.inLeft = got;
  }

  std::FILE* compressed_;
  std::unique_ptr<Codec> codec_;
  std::unique_ptr<std::uint8_t[]> input_;
  std::size_t inPos_ = 0;
  std::size_t inEnd_ = 0;
  std::uint64_t position_;
  bool inputEnded_ = false;
  bool ended_ = false;
  int failure_ = 0;
};

// Takes over `compressed` whatever happens: on each path that returns null it has been closed.
template <typename Codec>
std::FILE* OpenCookie(std::FILE* compressed, std::uint64_t start, std::unique_ptr<Codec> codec) {
  // No Cookie owns the stream yet, so it is closed by hand. errno is set after fclose, which could
  // change it.
  if (!codec->Start()) {
    std::fclose(compressed);
    errno = EBADMSG;  // properties that no decoder takes are damaged data
    return nullptr;
  }
  auto cookie = std::make_unique<Cookie<Codec>>(compressed, start, std::move(codec));
  cookie_io_functions_t functions{};
  functions.read = [](void* c, char* buffer, std::size_t size) {
    return static_cast<Cookie<Codec>*>(c)->Read(buffer, size);
  };
  functions.seek = [](void* c, off64_t* position, int whence) {
    return static_cast<Cookie<Codec>*>(c)->Seek(position, whence);
  };
  functions.close = [](void* c) {
    // Takes back the pointer released below, so the Cookie is destroyed once Close has given its
    // result.
    const std::unique_ptr<Cookie<Codec>> owned(static_cast<Cookie<Codec>*>(c));
    return owned->Close();
  };
  std::FILE* stream = fopencookie(cookie.get(), "rb", functions);
  // If fopencookie fails, `cookie` still owns everything, and its destructor closes the compressed
  // stream.
  if (stream != nullptr) {
    cookie.release();  // the stream's close function owns it now
  }
  return stream;
}

}  // namespace

// Byte 0 is not part of the size. Bytes {0x5D, 0x00, 0x00, 0x80, 0x00} give 0x80 << 16, which is 8
// MiB.
std::uint32_t LzmaProperties::DictionarySize() const {
  const std::uint32_t b1 = bytes[1];
  const std::uint32_t b2 = bytes[2];
  const std::uint32_t b3 = bytes[3];
  const std::uint32_t b4 = bytes[4];
  return b1 | b2 << 8 | b3 << 16 | b4 << 24;
}

// `start` only sets the position that is reported; decoding begins wherever `compressed` stands,
// so the caller must have read up to the zlib header.
std::FILE* OpenZlibReadStream(std::FILE* compressed, std::uint64_t start) {
  return OpenCookie(compressed, start, std::make_unique<ZlibCodec>());
}

std::FILE* OpenLzmaReadStream(std::FILE* compressed, const LzmaProperties& properties, std::uint64_t size,
                              std::uint64_t start) {
  return OpenCookie(compressed, start, std::make_unique<LzmaCodec>(properties, size));
}
