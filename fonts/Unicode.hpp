// Code points to and from UTF-8, and the 8-bit texts of older movies.
#ifndef ZORBX_FONTS_UNICODE_HPP
#define ZORBX_FONTS_UNICODE_HPP

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of `c`; a surrogate or a value past U+10FFFF gives
// U+FFFD. AppendUtf8(s, 0xE9) appends "\xC3\xA9"
void AppendUtf8(std::string& out, char32_t c);

// The code points of UTF-8 bytes: each byte that does not belong to a
// well-formed sequence gives U+FFFD.
// DecodeUtf8("a\xC3\xA9\xFF") == U"a\u00E9\uFFFD"
std::u32string DecodeUtf8(const std::uint8_t* bytes, std::size_t n);
std::u32string DecodeUtf8(const std::string& text);

// Latin-1 bytes as UTF-8. Latin1ToUtf8("\xE9") == "\xC3\xA9"
std::string Latin1ToUtf8(const std::uint8_t* bytes, std::size_t n);

// A movie's text as UTF-8: UTF-8 from SWF 6 on (each byte of a sequence that
// is not well-formed becoming U+FFFD), Latin-1 before; a leading byte order
// mark is dropped. MovieTextToUtf8("\xE9", 5) == "\xC3\xA9"
std::string MovieTextToUtf8(const std::uint8_t* bytes, std::size_t n, int swfVersion);

#endif  // ZORBX_FONTS_UNICODE_HPP
