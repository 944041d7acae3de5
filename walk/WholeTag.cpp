/*
 * Reads a tag whole after peeking at its id, which so stays at the front of the body.
 */
#include "walk/WholeTag.hpp"

#include "binfile/Coding.hpp"

WholeTag ReadWholeTag(TagData& tag, std::uint32_t most, std::vector<std::uint8_t>& body, std::uint16_t& id,
                      std::uint32_t& length) {
  std::uint8_t idBytes[2];
  if (tag.Peek(idBytes, sizeof idBytes) < sizeof idBytes) {
    return WholeTag::kNoId;
  }
  id = DecodeFixed16(idBytes);
  // Taken before the read uses it up: 100 bytes claimed and 60 read give kCut.
  length = tag.Remaining();
  if (!tag.ReadWhole(body, most)) {
    return WholeTag::kTooLarge;
  }
  return body.size() < length ? WholeTag::kCut : WholeTag::kWhole;
}
