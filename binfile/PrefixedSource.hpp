// Bytes in hand, then the rest from another source: the bytes a file read
// ahead before a decoder was put on it, or the bytes of a tag taken already
// before the rest is read elsewhere.
#ifndef ZORBX_BINFILE_PREFIXEDSOURCE_HPP
#define ZORBX_BINFILE_PREFIXEDSOURCE_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "binfile/ByteSource.hpp"

class PrefixedSource : public ByteSource {
 public:
  // `rest` must outlive this source.
  PrefixedSource(std::vector<std::uint8_t> bytes, ByteSource& rest)
      : bytes_(std::move(bytes)), rest_(&rest) {}
  // Owns `rest`; none: the bytes alone.
  explicit PrefixedSource(std::vector<std::uint8_t> bytes, std::unique_ptr<ByteSource> rest = nullptr)
      : bytes_(std::move(bytes)), owned_(std::move(rest)), rest_(owned_.get()) {}

  ReadResult Read(std::uint8_t* buffer, std::size_t n) override;
  int Skip(std::uint64_t n) override;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t taken_ = 0;
  std::unique_ptr<ByteSource> owned_;
  ByteSource* rest_;
};

#endif  // ZORBX_BINFILE_PREFIXEDSOURCE_HPP
