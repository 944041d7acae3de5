// What went wrong with a font tag, with what the caller's message needs.
#ifndef ZORBX_FONTS_FONTSTATUS_HPP
#define ZORBX_FONTS_FONTSTATUS_HPP

#include <cstddef>
#include <cstdint>
#include <string>

// The largest font tag read; the caller refuses larger ones ("Font too large").
constexpr std::size_t kMaxFontTag = 16 << 20;

enum class FontProblem {
  kNone,
  kNoOutlines,            // no glyph has a point (a device font, a DefineFont4 without data): `name`
  kFieldsEndEarly,        // the tag ends within its fields: header, offsets, names, layout or kerning
  kGlyphOffsetPastTag,    // the offset of glyph `number` (from 0) points past the tag
  kGlyphRecordsEndEarly,  // the records of glyph `number` end early, or before its offset
  kGlyphNewStyles,        // glyph `number` holds a StateNewStyles record
  kStyleNotDefined,       // style index `number` of glyph `glyph` is past the glyph's one fill style
  kCodeTableShort,        // the code table holds `number` codes for `glyph` glyphs
  kFontNotDefined,        // an info or name tag for font `number`, which the movie has not defined yet
};

struct FontStatus {
  FontProblem problem = FontProblem::kNone;
  std::uint32_t number = 0;
  std::uint32_t glyph = 0;
  std::string name;  // kNoOutlines: the font's name, UTF-8
  bool ok() const { return problem == FontProblem::kNone; }
};

#endif  // ZORBX_FONTS_FONTSTATUS_HPP
