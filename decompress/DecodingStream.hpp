// Read-only stdio streams of the bytes that another stream holds compressed,
// so that a compressed movie is read as a plain one is. Each takes the
// compressed stream over and closes it with itself.
//
// Data that is damaged reads as a failed read (errno EBADMSG), a read error
// of the compressed stream as one of its own, and compressed data that ends
// before its stream does as the end of the file. ftello gives `start` plus
// the bytes decoded so far; every seek fails (ESPIPE), so that nothing is
// ever read twice or out of order.
#ifndef ZORBX_DECOMPRESS_DECODINGSTREAM_HPP
#define ZORBX_DECOMPRESS_DECODINGSTREAM_HPP

#include <cstdint>
#include <cstdio>

// A zlib stream (as deflate with the zlib header writes it). None, with the
// compressed stream closed, when the decoder cannot be made.
std::FILE* OpenZlibReadStream(std::FILE* compressed, std::uint64_t start);

// The LZMA properties as an SWF movie stores them: one byte of lc, lp and
// pb, then the dictionary size, little-endian.
struct LzmaProperties {
  std::uint8_t bytes[5] = {};

  std::uint32_t DictionarySize() const;
};

// Raw LZMA data of `size` bytes once decoded (an end marker before that is
// taken as the end). None, with the compressed stream closed, when the
// decoder cannot be made (properties it does not accept, no memory).
std::FILE* OpenLzmaReadStream(std::FILE* compressed, const LzmaProperties& properties, std::uint64_t size,
                              std::uint64_t start);

#endif  // ZORBX_DECOMPRESS_DECODINGSTREAM_HPP
