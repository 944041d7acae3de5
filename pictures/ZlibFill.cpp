#include "pictures/ZlibFill.hpp"

#include <cerrno>

namespace {

// Past the last row, how many bytes (in and out) are inflated to reach the
// checksum before it is given up.
constexpr std::uint64_t kEndCheckBudget = 256 * 1024;

PictureProblem FailureOf(const ReadResult& got, PictureProblem cut) {
  return got.error == EBADMSG || got.error == ENOMEM ? PictureProblem::kDamagedData : cut;
}

}  // namespace

PictureProblem Fill(ZlibSource& stream, std::uint8_t* buffer, std::uint32_t n, PictureProblem cut) {
  const ReadResult got = stream.Read(buffer, n);
  if (got.count == n) {
    return PictureProblem::kNone;
  }
  return got.Failed() ? FailureOf(got, cut) : cut;
}

PictureProblem CheckEnd(ZlibSource& stream, PictureProblem cut) {
  std::uint8_t scratch[4096];
  const std::uint64_t startIn = stream.BytesIn();
  const std::uint64_t startOut = stream.BytesOut();
  while (!stream.Complete() &&
         (stream.BytesIn() - startIn) + (stream.BytesOut() - startOut) < kEndCheckBudget) {
    const ReadResult got = stream.Read(scratch, sizeof scratch);
    if (got.Failed()) {
      return FailureOf(got, cut);
    }
    if (got.count < sizeof scratch && !stream.Complete()) {
      return cut;
    }
  }
  return PictureProblem::kNone;
}
