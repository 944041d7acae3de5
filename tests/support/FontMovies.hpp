// Movies with fonts and texts for the tests of the program's runs: glyphs
// with the contours that a TrueType file stores for them, worked out by
// hand, and a movie of every font and text tag that the run reads.
#ifndef ZORBX_TESTS_SUPPORT_FONTMOVIES_HPP
#define ZORBX_TESTS_SUPPORT_FONTMOVIES_HPP

#include <string>
#include <vector>

#include "tests/support/FontReading.hpp"
#include "tests/support/FontTags.hpp"
#include "tests/support/SwfBuilder.hpp"

namespace swftest {

using Contours = std::vector<ReadContour>;

// A box 400 wide and 600 high, stored counter-clockwise in TrueType's y-up space.
extern const GlyphOutline kBoxGlyph;
extern const Contours kBoxContours;  // clockwise from (0, 0), as TrueType wants outer contours
// A wedge 300 wide and 500 high, stored counter-clockwise too.
extern const GlyphOutline kWedgeGlyph;
extern const Contours kWedgeContours;
// An arch of one curve over a line, 400 wide, stored clockwise.
extern const GlyphOutline kArchGlyph;
extern const Contours kArchContours;

// `outline` with every coordinate `k` times as large: DefineFont3's units.
GlyphOutline ScaledOutline(GlyphOutline outline, std::int32_t k);

// A DefineFont2 (or DefineFont3) of `glyphs` with `codes`, named `name`.
Bytes SimpleFont2(std::uint16_t id, const std::string& name, const std::vector<GlyphOutline>& glyphs,
                  const std::vector<std::uint16_t>& codes);

// A movie (SWF 8) of fonts 1 (DefineFont with its DefineFontInfo), 2
// (DefineFont2), 3 (DefineFont3, its DefineFontName at the end) and 4
// (DefineFont4), static texts 10 and 13, edit fields 11 and 14 (HTML), a
// picture 12, in that order:
extern const char kEveryFontAndTextLines[];
Bytes EveryFontAndTextMovie();
// The bytes of font 4's OpenType data in that movie.
Bytes StoredOpenType();

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_FONTMOVIES_HPP
