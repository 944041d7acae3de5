/*
 * Serves the bytes in memory first and turns to the other source only for what they cannot cover,
 * so one call may draw on both.
 */
#include "binfile/PrefixedSource.hpp"

#include <algorithm>

ReadResult PrefixedSource::Read(std::uint8_t* buffer, std::size_t n) {
  const std::size_t fromBytes = std::min(n, bytes_.size() - taken_);
  std::copy_n(bytes_.data() + taken_, fromBytes, buffer);
  taken_ += fromBytes;
  if (fromBytes == n || rest_ == nullptr) {
    return ReadResult{fromBytes, 0};
  }
  // With 4 bytes in hand and 10 wanted, this asks for 6 and adds 4 to their count.
  const ReadResult more = rest_->Read(buffer + fromBytes, n - fromBytes);
  return ReadResult{fromBytes + more.count, more.error};
}

int PrefixedSource::Skip(std::uint64_t n) {
  const std::size_t fromBytes = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes_.size() - taken_));
  taken_ += fromBytes;
  return rest_ != nullptr ? rest_->Skip(n - fromBytes) : 0;
}
