// The unread bytes of one tag, as a source bounded by the tag. Every read,
// copy and skip stops at the tag's end and at the end of the input, so no
// tag can throw the walk out of step or copy bytes that the movie does not
// hold. A failed read of the input is the tag's failure too.
#ifndef ZORBX_WALK_TAGDATA_HPP
#define ZORBX_WALK_TAGDATA_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "binfile/BinaryFile.hpp"
#include "binfile/ByteSource.hpp"

class TagData : public ByteSource {
 public:
  TagData(BinaryFile& input, std::uint32_t length) : input_(input), remaining_(length) {}

  // The bytes of the tag not yet taken, as many as the input may still hold.
  std::uint32_t Remaining() const { return remaining_; }
  // Whether the input ended, with no failure, before the tag's length: the
  // movie, or the sprite that holds the tag, ends inside it.
  bool CutShort() const override { return cut_ && !input_.ReadFailed(); }

  // The first `count` bytes of the tag's data that is left, at most
  // kMostPeeked, into `buffer` without taking them: every later read, copy
  // and skip begins with them. Gives how many there are (fewer at the end of
  // the tag or of the input).
  static constexpr std::uint32_t kMostPeeked = 8;
  std::uint32_t Peek(std::uint8_t* buffer, std::uint32_t count);
  // The next `count` bytes of the tag (fewer at its end) as a tag of their
  // own, taken from this one at once: read it to its end, or skip it, before
  // this one is read again. Not after Peek.
  TagData Take(std::uint32_t count);

  // False at the end of the tag or of the input.
  bool Next(std::uint8_t& b);
  // A little-endian word; false when the tag or the input ends first.
  bool NextWord(std::uint16_t& word);
  // Up to `count` bytes into `buffer`, as many as the tag and the input
  // hold, and the input's failure when it failed first.
  ReadResult Read(std::uint8_t* buffer, std::size_t count) override;
  // The rest of the tag into `bytes`, as much as the input holds; false,
  // with nothing taken, when the tag claims more than `most` bytes.
  bool ReadWhole(std::vector<std::uint8_t>& bytes, std::uint32_t most);
  // Copies up to `count` bytes, as many as the tag and the input hold.
  void CopyTo(BinaryFile& output, std::uint32_t count);
  void CopyRest(BinaryFile& output) { CopyTo(output, remaining_); }
  // Passes over up to `count` bytes of the tag; gives the input's failure.
  int Skip(std::uint64_t count) override;
  void SkipRest() { Skip(remaining_); }

  // The rest of the tag as a source of its own, to be read apart from the
  // walk (on another thread) while the walk goes on, and the tag left at
  // its end. By position: for a movie in a regular file, read there by
  // position (none, with nothing taken, for any other movie). In memory:
  // the bytes, read now.
  std::unique_ptr<ByteSource> DetachByPosition();
  // Whether the rest of the tag is in hand already, in the input's buffer,
  // so that holding it costs less than reading it again.
  bool InHand() const { return remaining_ <= input_.BytesBuffered() + (aheadEnd_ - aheadBegin_); }
  std::unique_ptr<ByteSource> DetachInMemory();

 private:
  // Bytes that are taken from the peeked ones first.
  std::uint32_t TakePeeked(std::uint8_t* buffer, std::uint32_t count);

  BinaryFile& input_;
  std::uint32_t remaining_;
  // Peeked bytes, read from the input but not yet taken: [aheadBegin_, aheadEnd_).
  std::uint8_t ahead_[kMostPeeked] = {};
  std::uint32_t aheadBegin_ = 0;
  std::uint32_t aheadEnd_ = 0;
  bool cut_ = false;
};

inline bool TagData::Next(std::uint8_t& b) {
  if (remaining_ == 0) {
    return false;
  }
  if (aheadBegin_ != aheadEnd_) {
    b = ahead_[aheadBegin_++];
    --remaining_;
    return true;
  }
  b = input_.ReadByte();
  if (input_.Status() != FileOk) {
    remaining_ = 0;  // the input has ended: nothing more of this tag exists
    cut_ = true;
    return false;
  }
  --remaining_;
  return true;
}

#endif  // ZORBX_WALK_TAGDATA_HPP
