// Compressed forms of uncompressed movies, made with zlib and liblzma as
// independent encoders.
#ifndef ZORBX_TESTS_SUPPORT_COMPRESS_HPP
#define ZORBX_TESTS_SUPPORT_COMPRESS_HPP

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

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

// The zlib header and the deflate blocks of `raw`, flushed to a byte
// boundary and left unfinished (no last block, no checksum), so that the
// caller chooses what the decoder meets after the data.
Bytes ZlibUnfinished(const Bytes& raw);

// zlib streams that inflate whole to `data`, or to `more` (which goes on
// past `data`), and only then are damaged: by a wrong checksum, or by a
// reserved block type where the last block would begin.
struct DamagedStream {
  const char* label;
  Bytes stream;
};
std::vector<DamagedStream> DamagedPastTheData(const Bytes& data, const Bytes& more);

// Raw LZMA data (with an end marker) of `raw`, with a dictionary of 64 KiB,
// and its five property bytes. Preset 0 is the fastest.
struct RawLzma {
  Bytes properties;
  Bytes data;
};
RawLzma Lzma(const Bytes& raw, int preset = 6);

// "ZWS", the version and the file length as in `movie`, the length of the
// LZMA data, the five LZMA property bytes, then the raw LZMA data (with an
// end marker) of everything after the first eight bytes.
Bytes CompressZws(const Bytes& movie, int preset = 6);

// For each length from `first` to `last`, Noise of some size and seed whose
// `measure` (a compressed length, say) is that length: for data that must
// end at chosen offsets. `measure` must grow by about one for each byte of
// noise, as compressed noise does.
std::map<std::size_t, Bytes> NoiseMeasuring(std::size_t first, std::size_t last,
                                            const std::function<std::size_t(const Bytes&)>& measure);

// The offset of the ZWS movie's property bytes.
constexpr std::size_t kZwsPropertiesOffset = 12;

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_COMPRESS_HPP
