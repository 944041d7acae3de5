/*
 * Finds NUL-ended strings in a tag's bytes and turns stored text into UTF-8.
 */
#include "fonts/TagFields.hpp"

#include <cstring>

#include "fonts/Unicode.hpp"

bool TakeString(BitReader& bits, const std::uint8_t*& text, std::size_t& length) {
  bits.Align();
  std::size_t left = 0;
  const std::uint8_t* rest = bits.Rest(left);
  const void* nul = left == 0 ? nullptr : std::memchr(rest, 0, left);
  if (nul == nullptr) {
    return false;
  }
  // Points into the reader's bytes without a copy, so it is good only as long as they are.
  text = rest;
  length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - rest);
  bits.TakeBytes(length + 1);
  return true;
}

std::string StoredText(const std::uint8_t* text, std::size_t length, int swfVersion) {
  // Trailing NULs would otherwise become characters of the text.
  while (length > 0 && text[length - 1] == 0) {
    --length;
  }
  return MovieTextToUtf8(text, length, swfVersion);
}
