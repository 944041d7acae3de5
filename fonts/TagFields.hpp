// Fields that the font and text tags share, read through the one bit reader.
#ifndef ZORBX_FONTS_TAGFIELDS_HPP
#define ZORBX_FONTS_TAGFIELDS_HPP

#include <cstddef>
#include <cstdint>
#include <string>

#include "binfile/BitReader.hpp"

// The codes of the font and text tags, for the readers within the library:
// callers pass the codes as numbers, from a table of their own.
enum FontTagCode : std::uint16_t {
  kTagDefineFont = 10,
  kTagDefineText = 11,
  kTagDefineFontInfo = 13,
  kTagDefineText2 = 33,
  kTagDefineEditText = 37,
  kTagDefineFont2 = 48,
  kTagDefineFontInfo2 = 62,
  kTagDefineFont3 = 75,
  kTagDefineFontName = 88,
  kTagDefineFont4 = 91,
};

// A STRING from the next byte boundary: its bytes up to the NUL that ends
// it, which is taken too. False, and nothing taken, when no NUL comes.
bool TakeString(BitReader& bits, const std::uint8_t*& text, std::size_t& length);

// A stored name or text as UTF-8 (Unicode.hpp's MovieTextToUtf8), the NULs
// at its end dropped. StoredText("Sans\0", 5, 6) == "Sans"
std::string StoredText(const std::uint8_t* text, std::size_t length, int swfVersion);

#endif  // ZORBX_FONTS_TAGFIELDS_HPP
