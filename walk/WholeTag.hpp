// A font or text tag read whole into memory, as their readers take them,
// with its character id first.
#ifndef ZORBX_WALK_WHOLETAG_HPP
#define ZORBX_WALK_WHOLETAG_HPP

#include <cstdint>
#include <vector>

#include "walk/TagData.hpp"

enum class WholeTag {
  kWhole,
  kNoId,      // it holds no whole id: it gets no line
  kTooLarge,  // past `most` bytes: not read
  kCut,       // the input ends within it: `body` holds what there was
};

// The rest of `tag` into `body`, at most `most` bytes, with the id it starts
// with and the length it claims.
WholeTag ReadWholeTag(TagData& tag, std::uint32_t most, std::vector<std::uint8_t>& body, std::uint16_t& id,
                      std::uint32_t& length);

#endif  // ZORBX_WALK_WHOLETAG_HPP
