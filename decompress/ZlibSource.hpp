// The bytes that a zlib stream holds (header, deflate data, checksum),
// decoded as they are read. Movies and the pictures inside them both read
// their zlib data through this one decoder.
#ifndef ZORBX_DECOMPRESS_ZLIBSOURCE_HPP
#define ZORBX_DECOMPRESS_ZLIBSOURCE_HPP

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "binfile/ByteSource.hpp"
#include "decompress/CompressedInput.hpp"

// Damaged data fails with EBADMSG (a wrong checksum too, when the stream
// reaches it), no memory for the decoder with ENOMEM, a failed read of the
// compressed bytes with its own reason. Compressed data that ends before its
// stream does is the end, not a failure: Complete() tells the two ends apart.
class ZlibSource : public ByteSource {
 public:
  // `compressed` must outlive this source.
  explicit ZlibSource(ByteSource& compressed);
  ~ZlibSource() override;
  ZlibSource(const ZlibSource&) = delete;
  ZlibSource& operator=(const ZlibSource&) = delete;

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override;
  // Why the decoder could not be made, else 0; then every read fails so.
  int StartFailure() const { return startFailure_; }

  // Whether the stream has reached its own end, its checksum good; false
  // while it goes on and when its data ended first.
  bool Complete() const { return streamEnded_; }
  // Compressed bytes taken into the decoder, and decoded bytes given.
  std::uint64_t BytesIn() const { return stream_.total_in; }
  std::uint64_t BytesOut() const { return stream_.total_out; }

 private:
  void Refill();

  CompressedInput input_;
  z_stream stream_{};
  bool started_ = false;
  bool streamEnded_ = false;
  int failure_ = 0;
  int startFailure_ = 0;
};

#endif  // ZORBX_DECOMPRESS_ZLIBSOURCE_HPP
