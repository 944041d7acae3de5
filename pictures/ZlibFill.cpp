#include "pictures/ZlibFill.hpp"

#include <cerrno>

namespace {

// Past the last row, how many bytes (in and out) are inflated to reach the
// checksum before it is given up.
constexpr std::uint64_t kEndCheckBudget = 256 * 1024;

InflateResult FailureOf(const ReadResult& got) {
  return got.error == EBADMSG || got.error == ENOMEM ? InflateResult::kDamaged : InflateResult::kCutShort;
}

}  // namespace

InflateResult Fill(ZlibSource& stream, std::uint8_t* buffer, std::uint32_t n) {
  const ReadResult got = stream.Read(buffer, n);
  if (got.count == n) {
    return InflateResult::kOk;
  }
  return got.Failed() ? FailureOf(got) : InflateResult::kCutShort;
}

InflateResult CheckEnd(ZlibSource& stream) {
  std::uint8_t scratch[4096];
  const std::uint64_t startIn = stream.BytesIn();
  const std::uint64_t startOut = stream.BytesOut();
  while (!stream.Complete() &&
         (stream.BytesIn() - startIn) + (stream.BytesOut() - startOut) < kEndCheckBudget) {
    const ReadResult got = stream.Read(scratch, sizeof scratch);
    if (got.Failed()) {
      return FailureOf(got);
    }
    if (got.count < sizeof scratch && !stream.Complete()) {
      return InflateResult::kCutShort;
    }
  }
  return InflateResult::kOk;
}
