// A line of characters that a font has, for the page of a run to draw in
// it: from the codes of a font that the movie defines glyph by glyph, or
// from the character map of OpenType data as stored.
#ifndef ZORBX_FONTS_FONTSAMPLE_HPP
#define ZORBX_FONTS_FONTSAMPLE_HPP

#include <cstddef>
#include <cstdint>
#include <string>

// Whether `c` shows in a sample: not a control, a space, a surrogate or a
// noncharacter. ShowsInSample(U'A') == true, ShowsInSample(U' ') == false
bool ShowsInSample(char32_t c);

// Up to `most` characters that the 'cmap' of the OpenType (or TrueType)
// data `font`, `n` bytes, maps to a glyph other than .notdef, as UTF-8,
// from the lowest: its Unicode subtable of format 12, else of format 4.
// Empty for data with no such table, or cut short or damaged where the
// reading goes.
std::string OpenTypeSample(const std::uint8_t* font, std::size_t n, std::size_t most);

#endif  // ZORBX_FONTS_FONTSAMPLE_HPP
