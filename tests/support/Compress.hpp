// Compressed forms of uncompressed movies, made with zlib and liblzma as
// independent encoders.
#ifndef ZORBX_TESTS_SUPPORT_COMPRESS_HPP
#define ZORBX_TESTS_SUPPORT_COMPRESS_HPP

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// One zlib stream (with its header and checksum) of `raw`.
Bytes Zlib(const Bytes& raw, int level = 9);

// "CWS", the version and the file length as in `movie`, then everything after
// its first eight bytes as one zlib stream. Level 0 stores the data in
// blocks that StoredBlockAt can find.
Bytes CompressCws(const Bytes& movie, int level = 9);

// The offset of the header of the stored block (of a level-0 CWS movie)
// that holds the byte at `decodedOffset` of the movie.
std::size_t StoredBlockAt(const Bytes& cws, std::size_t decodedOffset);

// "ZWS", the version and the file length as in `movie`, the length of the
// LZMA data, the five LZMA property bytes, then the raw LZMA data (with an
// end marker) of everything after the first eight bytes.
Bytes CompressZws(const Bytes& movie);

// The offset of the ZWS movie's property bytes.
constexpr std::size_t kZwsPropertiesOffset = 12;

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_COMPRESS_HPP
