/*
 * Skips forward by reading blocks of up to 16 KiB and dropping them.
 */
#include "binfile/ByteSource.hpp"

#include <algorithm>

int ByteSource::Skip(std::uint64_t n) {
  std::uint8_t scratch[16 * 1024];
  while (n > 0) {
    const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, sizeof scratch));
    const ReadResult got = Read(scratch, step);
    if (got.Failed()) {
      return got.error;
    }
    // A short read without an error is the end, which also gives 0.
    if (got.count < step) {
      return 0;
    }
    n -= step;
  }
  return 0;
}
