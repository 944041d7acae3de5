#include "pictures/Inflater.hpp"

#include <algorithm>

namespace {

constexpr std::uint32_t kInputBlock = 32 * 1024;
// Past the last row, how many bytes (in and out) are inflated to reach the
// checksum before it is given up: a stream with a long tail costs no more.
// Damage can make a stream decode to rows of the right length and then lose
// its end, so only the checksum vouches for the rows.
constexpr uLong kEndCheckBudget = 256 * 1024;

}  // namespace

bool ReadPlain(const ReadFunction& read, std::uint8_t* buffer, std::uint32_t n) {
  std::uint32_t got = 0;
  while (got < n) {
    const std::uint32_t more = read(buffer + got, n - got);
    if (more == 0) {
      return false;
    }
    got += std::min(more, n - got);
  }
  return true;
}

Inflater::Inflater(const ReadFunction& read) : read_(read), input_(new std::uint8_t[kInputBlock]) {
  started_ = inflateInit(&stream_) == Z_OK;
}

Inflater::~Inflater() {
  if (started_) {
    inflateEnd(&stream_);
  }
}

void Inflater::Refill() {
  if (stream_.avail_in > 0 || inputEnded_) {
    return;
  }
  // A reader that claims more than it was asked for gives no more than that.
  const std::uint32_t got = std::min(read_(input_.get(), kInputBlock), kInputBlock);
  inputEnded_ = got == 0;
  stream_.next_in = input_.get();
  stream_.avail_in = got;
}

InflateResult Inflater::Step() {
  Refill();
  const int status = inflate(&stream_, Z_NO_FLUSH);
  if (status == Z_OK) {
    return InflateResult::kOk;
  }
  if (status == Z_STREAM_END) {
    streamEnded_ = true;
    return InflateResult::kOk;
  }
  // No progress was possible: only the end of the data explains that, as the
  // input block is refilled before each step.
  if (status == Z_BUF_ERROR && inputEnded_) {
    return InflateResult::kCutShort;
  }
  // Z_DATA_ERROR, Z_NEED_DICT (a preset dictionary, which a picture never
  // has), Z_MEM_ERROR, and a Z_BUF_ERROR that would otherwise loop.
  return InflateResult::kDamaged;
}

InflateResult Inflater::Fill(std::uint8_t* buffer, std::uint32_t n) {
  if (!started_) {
    return InflateResult::kDamaged;
  }
  stream_.next_out = buffer;
  stream_.avail_out = n;
  while (stream_.avail_out > 0) {
    if (streamEnded_) {
      return InflateResult::kCutShort;
    }
    const InflateResult step = Step();
    if (step != InflateResult::kOk) {
      return step;
    }
  }
  return InflateResult::kOk;
}

InflateResult Inflater::CheckEnd() {
  if (!started_) {
    return InflateResult::kDamaged;
  }
  std::uint8_t scratch[4096];
  const uLong startIn = stream_.total_in;
  const uLong startOut = stream_.total_out;
  while (!streamEnded_ && (stream_.total_in - startIn) + (stream_.total_out - startOut) < kEndCheckBudget) {
    stream_.next_out = scratch;
    stream_.avail_out = sizeof scratch;
    const InflateResult step = Step();
    if (step != InflateResult::kOk) {
      return step;
    }
  }
  return InflateResult::kOk;
}
