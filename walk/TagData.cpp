/*
 * Reads the bytes of one tag from an input shared with the rest of the walk, with `remaining_` as
 * the bound. Peeked bytes have left the input but still count in `remaining_`, so a read, copy or
 * skip uses them up before it turns to the input. Where a read or copy finds that the input has
 * ended early, `remaining_` drops to what is really there and `cut_` is set.
 */
#include "walk/TagData.hpp"

#include <algorithm>
#include <cassert>
#include <limits>
#include <vector>

#include "binfile/Coding.hpp"
#include "binfile/PrefixedSource.hpp"

bool TagData::NextWord(std::uint16_t& word) {
  std::uint8_t bytes[2];
  // With a single byte left, that byte is taken all the same, and `word` stays as it was.
  if (!Next(bytes[0]) || !Next(bytes[1])) {
    return false;
  }
  word = DecodeFixed16(bytes);
  return true;
}

std::uint32_t TagData::Peek(std::uint8_t* buffer, std::uint32_t count) {
  const std::uint32_t wanted = std::min({count, kMostPeeked, remaining_});
  // What is left of earlier peeks moves to the front, so that it and the
  // bytes still to be read fit.
  std::copy(ahead_ + aheadBegin_, ahead_ + aheadEnd_, ahead_);
  // With begin 2 and end 5, three bytes now lie at the front and the end becomes 3; a peek of 8
  // then reads up to five more.
  aheadEnd_ -= aheadBegin_;
  aheadBegin_ = 0;
  while (aheadEnd_ < wanted) {
    const std::uint8_t b = input_.ReadByte();
    if (input_.Status() != FileOk) {
      remaining_ = aheadEnd_;  // the input has ended: the tag holds these and no more
      cut_ = true;
      break;
    }
    ahead_[aheadEnd_++] = b;
  }
  // An earlier, longer peek may have left more here than is wanted now.
  const std::uint32_t n = std::min(wanted, aheadEnd_);
  std::copy(ahead_, ahead_ + n, buffer);
  return n;
}

TagData TagData::Take(std::uint32_t count) {
  // The bytes peeked are this tag's, ahead of the input: the part taken would start after them.
  assert(aheadBegin_ == aheadEnd_);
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

ReadResult TagData::Read(std::uint8_t* buffer, std::size_t count) {
  const std::uint32_t wanted = static_cast<std::uint32_t>(std::min<std::size_t>(count, remaining_));
  const std::uint32_t peeked = TakePeeked(buffer, wanted);
  // A read of 10 with 4 bytes peeked takes those 4, then 6 from the input. TakePeeked has already
  // lowered `remaining_` by its share.
  const std::uint32_t n = wanted - peeked;
  const ReadResult got = input_.Read(buffer + peeked, n);
  cut_ = cut_ || got.count < n;
  remaining_ = got.count < n ? 0 : remaining_ - n;
  return ReadResult{peeked + got.count, got.error};
}

bool TagData::ReadWhole(std::vector<std::uint8_t>& bytes, std::uint32_t most) {
  if (remaining_ > most) {
    return false;
  }
  bytes.resize(remaining_);
  // Read fills the full size first, and the vector then shrinks to what arrived.
  bytes.resize(Read(bytes.data(), bytes.size()).count);
  return true;
}

void TagData::CopyTo(BinaryFile& output, std::uint32_t count) {
  std::uint8_t peeked[kMostPeeked];
  // `count` may be larger than the buffer, but no more than kMostPeeked bytes are ever held ahead.
  const std::uint32_t fromPeeked = TakePeeked(peeked, count);
  output.WriteBytes(peeked, fromPeeked);
  const std::uint32_t n = std::min(count - fromPeeked, remaining_);
  if (input_.Transfer(output, n) < n) {
    remaining_ = 0;  // the input has ended: nothing more of this tag exists
    cut_ = true;
    return;
  }
  remaining_ -= n;
}

int TagData::Skip(std::uint64_t count) {
  // Bounded in 64 bits first, so that the cast loses nothing.
  const std::uint32_t bounded = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, remaining_));
  const std::uint32_t fromPeeked = TakePeeked(nullptr, bounded);
  const std::uint32_t step = bounded - fromPeeked;
  input_.SkipForward(step);
  remaining_ -= step;
  return input_.ReadFailed() ? input_.SystemError() : 0;
}

std::unique_ptr<ByteSource> TagData::DetachByPosition() {
  std::vector<std::uint8_t> peeked(ahead_ + aheadBegin_, ahead_ + aheadEnd_);
  // The peeked bytes are already out of the input, so just the others are detached from it.
  const std::uint32_t rest = remaining_ - static_cast<std::uint32_t>(peeked.size());
  std::unique_ptr<ByteSource> range = input_.Detach(rest);
  // Nothing of the tag has changed yet, so the caller can still read it in another way.
  if (!range) {
    return nullptr;
  }
  aheadBegin_ = aheadEnd_ = 0;
  remaining_ = 0;
  return std::make_unique<PrefixedSource>(std::move(peeked), std::move(range));
}

std::unique_ptr<ByteSource> TagData::DetachInMemory() {
  std::vector<std::uint8_t> bytes(remaining_);
  const ReadResult got = Read(bytes.data(), bytes.size());
  bytes.resize(got.count);
  remaining_ = 0;
  return std::make_unique<PrefixedSource>(std::move(bytes));
}
