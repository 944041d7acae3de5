#include "tests/support/Compress.hpp"

#include <lzma.h>
#include <zlib.h>

#include <stdexcept>

namespace swftest {

namespace {

constexpr std::size_t kPlainHeader = 8;

Bytes Header(const char* signature, const Bytes& movie) {
  if (movie.size() < kPlainHeader) {
    throw std::runtime_error("a movie needs its eight header bytes");
  }
  Bytes header = Text(signature);
  header.insert(header.end(), movie.begin() + 3, movie.begin() + kPlainHeader);
  return header;
}

}  // namespace

Bytes Zlib(const Bytes& raw, int level) {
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
    if (decodedOffset < decoded + length) {
      return block;
    }
    decoded += length;
    block += 5 + length;
  }
  throw std::runtime_error("no stored block holds that offset");
}

Bytes CompressZws(const Bytes& movie) {
  const Bytes header = Header("ZWS", movie);
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, 6) != 0) {
    throw std::runtime_error("no LZMA preset");
  }
  options.dict_size = 1U << 16;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Bytes properties(5);
  std::uint32_t propertiesSize = 0;
  if (lzma_properties_size(&propertiesSize, &filters[0]) != LZMA_OK || propertiesSize != 5 ||
      lzma_properties_encode(&filters[0], properties.data()) != LZMA_OK) {
    throw std::runtime_error("cannot write the LZMA properties");
  }
  Bytes packed(movie.size() + movie.size() / 2 + 1024);
  std::size_t size = 0;
  if (lzma_raw_buffer_encode(filters, nullptr, movie.data() + kPlainHeader, movie.size() - kPlainHeader,
                             packed.data(), &size, packed.size()) != LZMA_OK) {
    throw std::runtime_error("liblzma could not compress the movie");
  }
  packed.resize(size);
  return Concat({header, DWord(static_cast<std::uint32_t>(size)), properties, packed});
}

}  // namespace swftest
