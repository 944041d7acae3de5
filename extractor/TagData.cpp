#include "extractor/TagData.hpp"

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

std::uint32_t TagData::Read(std::uint8_t* buffer, std::uint32_t count) {
  const std::uint32_t n = count < remaining_ ? count : remaining_;
  const std::uint32_t got = input_.ReadBytes(buffer, n);
  remaining_ = got < n ? 0 : remaining_ - n;
  return got;
}

void TagData::CopyTo(BinaryFile& output, std::uint32_t count) {
  const std::uint32_t n = count < remaining_ ? count : remaining_;
  if (input_.Transfer(output, n) < n) {
    remaining_ = 0;  // the input has ended: nothing more of this tag exists
    return;
  }
  remaining_ -= n;
}

void TagData::Skip(std::uint32_t count) {
  const std::uint32_t step = count < remaining_ ? count : remaining_;
  SkipForward(input_, step);
  remaining_ -= step;
}
