/*
 * Collects character names into the record, stopping at the count or where the tag runs out: a
 * count of 5 with 3 whole entries still takes in those 3.
 */
#include "walk/SymbolTags.hpp"

#include <cstdint>
#include <string>

void ReadSymbols(TagData& tag, MovieRecord& record) {
  std::uint16_t count = 0;
  if (!tag.NextWord(count)) {
    return;
  }
  for (std::uint16_t n = 0; n < count; ++n) {
    std::uint16_t id = 0;
    if (!tag.NextWord(id)) {
      return;
    }
    std::string name;
    std::uint8_t b = 0;
    bool ended = false;
    while (tag.Next(b)) {
      if (b == 0) {
        ended = true;
        break;
      }
      name += static_cast<char>(b);
    }
    if (!ended) {
      return;
    }
    if (!name.empty()) {
      record.symbols.emplace(id, String(name.c_str()));
    }
  }
}
