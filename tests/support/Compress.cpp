/*
 * Turns uncompressed movies into CWS and ZWS ones, and makes bare, unfinished and damaged streams
 * for decoder tests. The movie functions keep the header readable and pack what follows its eight
 * bytes. The damaged streams start from a good or an unfinished one and change or add a single
 * byte at the end, so all data before it still decodes. An encoder that fails raises an exception,
 * so a test does not go on with bad input.
 */
#include "tests/support/Compress.hpp"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace swftest {

namespace {

constexpr std::size_t kPlainHeader = 8;

Bytes Header(const char* signature, const Bytes& movie) {
  if (movie.size() < kPlainHeader) {
    throw std::runtime_error("a movie needs its eight header bytes");
  }
  Bytes header = Text(signature);
  // Bytes 3 to 7, the version and the file length, are kept. The length thus stays that of the
  // uncompressed movie.
  header.insert(header.end(), movie.begin() + 3, movie.begin() + kPlainHeader);
  return header;
}

}  // namespace

Bytes Zlib(const Bytes& raw, int level) {
  // The bound covers the worst case, so data that does not shrink still fits. compress2 then
  // replaces `size` with the length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), level) != Z_OK) {
    throw std::runtime_error("zlib could not compress");
  }
  packed.resize(size);
  return packed;
}

Bytes CompressCws(const Bytes& movie, int level) {
  const Bytes header = Header("CWS", movie);
  const uLong rest = static_cast<uLong>(movie.size() - kPlainHeader);
  uLongf size = compressBound(rest);
  Bytes packed(size);
  if (compress2(packed.data(), &size, movie.data() + kPlainHeader, rest, level) != Z_OK) {
    throw std::runtime_error("zlib could not compress the movie");
  }
  packed.resize(size);
  return Concat({header, packed});
}

std::size_t StoredBlockAt(const Bytes& cws, std::size_t decodedOffset) {
  // After the zlib header, each stored block is one header byte, the length
  // and its complement, then the bytes.
  std::size_t block = kPlainHeader + 2;
  std::size_t decoded = kPlainHeader;
  while (block + 5 <= cws.size()) {
    const std::size_t length = cws[block + 1] | static_cast<std::size_t>(cws[block + 2]) << 8;
    // If the first block holds 100 bytes, it covers movie offsets 8 to 107 and its header is at
    // 10. Offset 108 moves on to the next header, at 10 + 5 + 100 = 115.
    if (decodedOffset < decoded + length) {
      return block;
    }
    decoded += length;
    block += 5 + length;
  }
  throw std::runtime_error("no stored block holds that offset");
}

Bytes ZlibUnfinished(const Bytes& raw) {
  z_stream stream{};
  if (deflateInit(&stream, 9) != Z_OK) {
    throw std::runtime_error("zlib could not start");
  }
  Bytes packed(compressBound(static_cast<uLong>(raw.size())) + 64);
  stream.next_in = const_cast<Bytef*>(raw.data());
  stream.avail_in = static_cast<uInt>(raw.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  // A sync flush writes out all pending data and ends on a byte boundary without marking a last
  // block, so a byte appended later is read as the start of the next block.
  const int flushed = deflate(&stream, Z_SYNC_FLUSH);
  const std::size_t size = packed.size() - stream.avail_out;
  // The stream is released before the checks, so that throwing leaks nothing. The result is
  // ignored because zlib reports an error for a stream ended before it was finished.
  deflateEnd(&stream);
  if (flushed != Z_OK || stream.avail_in != 0) {
    throw std::runtime_error("zlib could not compress");
  }
  packed.resize(size);
  return packed;
}

std::vector<DamagedStream> DamagedPastTheData(const Bytes& data, const Bytes& more) {
  Bytes checksumRightAfter = Zlib(data);
  // The last byte belongs to the checksum, so the data itself still inflates correctly.
  checksumRightAfter.back() ^= 0x01;
  Bytes checksumAfterMore = Zlib(more);
  checksumAfterMore.back() ^= 0x01;
  // The low bit marks the last block and the next two bits give block type 3, which deflate
  // reserves.
  const Bytes reservedBlockType = {0x07};
  return {
      {"a wrong checksum right after the data", checksumRightAfter},
      {"a wrong checksum after more bytes", checksumAfterMore},
      {"a reserved block type right after the data", Concat({ZlibUnfinished(data), reservedBlockType})},
      {"a reserved block type after more bytes", Concat({ZlibUnfinished(more), reservedBlockType})},
  };
}

RawLzma Lzma(const Bytes& raw, int preset) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, static_cast<std::uint32_t>(preset)) != 0) {
    throw std::runtime_error("no LZMA preset");
  }
  // This must follow the preset, which fills in all the options, including a dictionary size of
  // its own.
  options.dict_size = 1U << 16;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  RawLzma lzma{Bytes(5), Bytes(raw.size() + raw.size() / 2 + 1024)};
  std::uint32_t propertiesSize = 0;
  if (lzma_properties_size(&propertiesSize, &filters[0]) != LZMA_OK || propertiesSize != 5 ||
      lzma_properties_encode(&filters[0], lzma.properties.data()) != LZMA_OK) {
    throw std::runtime_error("cannot write the LZMA properties");
  }
  std::size_t size = 0;
  // The raw encoder writes no container, so the decoder needs the properties separately. `size` is
  // the write position in the output and must start at 0.
  if (lzma_raw_buffer_encode(filters, nullptr, raw.data(), raw.size(), lzma.data.data(), &size,
                             lzma.data.size()) != LZMA_OK) {
    throw std::runtime_error("liblzma could not compress");
  }
  lzma.data.resize(size);
  return lzma;
}

Bytes CompressZws(const Bytes& movie, int preset) {
  const Bytes header = Header("ZWS", movie);
  const RawLzma lzma = Lzma(Bytes(movie.begin() + kPlainHeader, movie.end()), preset);
  // The length counts the LZMA data without the five property bytes. It fills offsets 8 to 11,
  // which puts the properties at 12.
  return Concat({header, DWord(static_cast<std::uint32_t>(lzma.data.size())), lzma.properties, lzma.data});
}

std::map<std::size_t, Bytes> NoiseMeasuring(std::size_t first, std::size_t last,
                                            const std::function<std::size_t(const Bytes&)>& measure) {
  std::map<std::size_t, Bytes> found;
  const std::size_t wanted = last - first + 1;
  // Compressed noise sometimes grows by two for a byte; another seed fills the gap.
  for (std::uint32_t seed = 1; found.size() < wanted; ++seed) {
    // Ends the search with an error when `measure` skips a length for every seed, where it would
    // otherwise run forever.
    if (seed > 50) {
      throw std::runtime_error("no noise measures some of the lengths");
    }
    // Steps toward a size that measures a little below `first`, then up through the range.
    long long size = static_cast<long long>(first);
    for (int step = 0; step < 10; ++step) {
      const long long measured = static_cast<long long>(measure(Noise(static_cast<std::size_t>(size), seed)));
      const long long below = static_cast<long long>(first) - measured;
      if (below >= 0 && below <= 4) {
        break;
      }
      // Aims two below `first`: if `first` is 100 and a size of 100 measures 111, the next size is
      // 100 - 11 - 2 = 87. The lower limit of 0 matters because the size is cast to an unsigned
      // type.
      size = std::max(0LL, size + below - 2);
    }
    for (;; ++size) {
      Bytes noise = Noise(static_cast<std::size_t>(size), seed);
      const std::size_t measured = measure(noise);
      if (measured > last) {
        break;
      }
      if (measured >= first) {
        // emplace keeps the noise first found for a length, so later sizes and seeds fill gaps
        // without replacing anything.
        found.emplace(measured, std::move(noise));
      }
    }
  }
  return found;
}

}  // namespace swftest
