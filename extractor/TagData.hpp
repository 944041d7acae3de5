// The unread bytes of one tag. Every read, copy and skip stops at the tag's
// end and at the end of the input, so no tag can throw the walk out of step
// or copy bytes that the movie does not hold.
#ifndef ZORBX_EXTRACTOR_TAGDATA_HPP
#define ZORBX_EXTRACTOR_TAGDATA_HPP

#include <cstdint>

#include "binfile/BinaryFile.hpp"

// Moves `count` bytes forward, however large; the one way the tool skips.
void SkipForward(BinaryFile& input, std::uint32_t count);

class TagData {
 public:
  TagData(BinaryFile& input, std::uint32_t length) : input_(input), remaining_(length) {}

  std::uint32_t Remaining() const { return remaining_; }

  // False at the end of the tag or of the input.
  bool Next(std::uint8_t& b);
  // A little-endian word; false when the tag or the input ends first.
  bool NextWord(std::uint16_t& word);
  // Up to `count` bytes into `buffer`, as many as the tag and the input
  // hold; gives how many (0 at the end of either).
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count);
  // Copies up to `count` bytes, as many as the tag and the input hold.
  void CopyTo(BinaryFile& output, std::uint32_t count);
  void CopyRest(BinaryFile& output) { CopyTo(output, remaining_); }
  // Passes over up to `count` bytes of the tag.
  void Skip(std::uint32_t count);
  void SkipRest() { Skip(remaining_); }

 private:
  BinaryFile& input_;
  std::uint32_t remaining_;
};

inline bool TagData::Next(std::uint8_t& b) {
  if (remaining_ == 0) {
    return false;
  }
  b = input_.ReadByte();
  if (input_.Status() != FileOk) {
    remaining_ = 0;  // the input has ended: nothing more of this tag exists
    return false;
  }
  --remaining_;
  return true;
}

#endif  // ZORBX_EXTRACTOR_TAGDATA_HPP
