#include "extractor/TagData.hpp"

#include <algorithm>
#include <limits>

void SkipForward(BinaryFile& input, std::uint32_t count) {
  // A seek costs a system call even inside the stdio buffer, as much as
  // reading a few hundred bytes, so shorter distances are read through.
  constexpr std::uint32_t kReadThrough = 512;
  if (count <= kReadThrough) {
    for (std::uint32_t i = 0; i < count; ++i) {
      input.ReadByte();
    }
    return;
  }
  constexpr std::uint32_t kLargestStep = std::numeric_limits<std::int32_t>::max();
  while (count > 0) {
    const std::uint32_t step = count < kLargestStep ? count : kLargestStep;
    input.Skip(static_cast<std::int32_t>(step));
    count -= step;
  }
}

bool TagData::NextWord(std::uint16_t& word) {
  std::uint8_t lo = 0;
  std::uint8_t hi = 0;
  if (!Next(lo) || !Next(hi)) {
    return false;
  }
  word = static_cast<std::uint16_t>(static_cast<unsigned>(lo) | static_cast<unsigned>(hi) << 8);
  return true;
}

std::uint32_t TagData::Peek(std::uint8_t* buffer, std::uint32_t count) {
  const std::uint32_t wanted = std::min({count, kMostPeeked, remaining_});
  // What is left of earlier peeks moves to the front, so that it and the
  // bytes still to be read fit.
  std::copy(ahead_ + aheadBegin_, ahead_ + aheadEnd_, ahead_);
  aheadEnd_ -= aheadBegin_;
  aheadBegin_ = 0;
  while (aheadEnd_ < wanted) {
    const std::uint8_t b = input_.ReadByte();
    if (input_.Status() != FileOk) {
      remaining_ = aheadEnd_;  // the input has ended: the tag holds these and no more
      break;
    }
    ahead_[aheadEnd_++] = b;
  }
  const std::uint32_t n = std::min(wanted, aheadEnd_);
  std::copy(ahead_, ahead_ + n, buffer);
  return n;
}

TagData TagData::Take(std::uint32_t count) {
  const std::uint32_t n = std::min(count, remaining_);
  remaining_ -= n;
  return TagData(input_, n);
}

std::uint32_t TagData::TakePeeked(std::uint8_t* buffer, std::uint32_t count) {
  const std::uint32_t n = std::min({count, aheadEnd_ - aheadBegin_, remaining_});
  if (buffer != nullptr) {
    std::copy(ahead_ + aheadBegin_, ahead_ + aheadBegin_ + n, buffer);
  }
  aheadBegin_ += n;
  remaining_ -= n;
  return n;
}

std::uint32_t TagData::Read(std::uint8_t* buffer, std::uint32_t count) {
  const std::uint32_t peeked = TakePeeked(buffer, count);
  const std::uint32_t n = std::min(count - peeked, remaining_);
  const std::uint32_t got = input_.ReadBytes(buffer + peeked, n);
  remaining_ = got < n ? 0 : remaining_ - n;
  return peeked + got;
}

void TagData::CopyTo(BinaryFile& output, std::uint32_t count) {
  std::uint8_t peeked[kMostPeeked];
  const std::uint32_t fromPeeked = TakePeeked(peeked, count);
  output.WriteBytes(peeked, fromPeeked);
  const std::uint32_t n = std::min(count - fromPeeked, remaining_);
  if (input_.Transfer(output, n) < n) {
    remaining_ = 0;  // the input has ended: nothing more of this tag exists
    return;
  }
  remaining_ -= n;
}

void TagData::Skip(std::uint32_t count) {
  const std::uint32_t fromPeeked = TakePeeked(nullptr, count);
  const std::uint32_t step = std::min(count - fromPeeked, remaining_);
  SkipForward(input_, step);
  remaining_ -= step;
}
