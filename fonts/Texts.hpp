// The words of a movie's texts as UTF-8: static texts (DefineText,
// DefineText2) through the codes of their fonts, and edit fields
// (DefineEditText) as their initial text is stored. Nothing here prints or
// touches a file.
#ifndef ZORBX_FONTS_TEXTS_HPP
#define ZORBX_FONTS_TEXTS_HPP

#include <cstddef>
#include <cstdint>
#include <string>

#include "fonts/FontCatalog.hpp"

enum class TextProblem {
  kNone,
  kNoText,             // an edit field without initial text: no file, no message
  kFontNotDefined,     // glyphs of font `number`, which the movie has not defined: left out, the rest kept
  kGlyphsWithoutFont,  // glyphs before any record named a font: left out, the rest kept
  kNoEndRecord,        // the records end where a record or their end byte should start: no file
  kRecordsEndEarly,    // the tag ends within its fields or a record: no file
  kFieldsTooWide,      // glyph index or advance fields of `number` bits, past 32: no file
};

struct TextResult {
  TextProblem problem = TextProblem::kNone;
  std::uint32_t number = 0;
  std::string text;   // UTF-8, ending with a newline; the file's bytes when `keep`
  bool keep = false;  // whether the file is written
  bool html = false;  // an edit field with its HTML flag: .html rather than .txt
};

// DefineText or DefineText2 (`tagCode`), its body from the character id on,
// with the fonts defined before it. Each glyph becomes its font's code, or
// U+FFFD when its font has none for it (or the code is 0 or 0xFFFF); a
// record whose Y offset is greater than the one before starts a new line
// (smaller, for a text that its matrix turns upside down).
// The first font that is not defined, or glyphs with no font, make the
// problem; the text is kept.
TextResult ReadStaticText(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n,
                          const FontCatalog& fonts);

// DefineEditText, its body from the character id on: its initial text, as
// UTF-8 from SWF 6 on and Latin-1 before (a byte order mark dropped), with a
// newline added unless it ends with one. No initial text, or an empty one,
// is kNoText.
TextResult ReadEditText(const std::uint8_t* body, std::size_t n, int swfVersion);

#endif  // ZORBX_FONTS_TEXTS_HPP
