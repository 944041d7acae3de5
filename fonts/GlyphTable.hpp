// The glyf, loca and hmtx tables of a font's glyphs, and the figures of
// their outlines that other tables give.
#ifndef ZORBX_FONTS_GLYPHTABLE_HPP
#define ZORBX_FONTS_GLYPHTABLE_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/TrueType.hpp"

struct GlyphTables {
  std::string glyf;
  std::string loca;              // the long form: one 32-bit offset a glyph, and the end
  std::string hmtx;              // a full metric for each glyph
  std::uint16_t glyphCount = 0;  // with .notdef
  // Over the glyphs that have points; 0 when none has.
  std::int16_t xMin = 0;
  std::int16_t yMin = 0;
  std::int16_t xMax = 0;
  std::int16_t yMax = 0;
  std::int16_t minLeftBearing = 0;
  std::int16_t minRightBearing = 0;
  std::int16_t maxExtent = 0;
  std::uint16_t maxAdvance = 0;
  std::int16_t averageAdvance = 0;  // over the advances that are not 0
  std::uint16_t maxPoints = 0;
  std::uint16_t maxContours = 0;
};

// The tables of an empty .notdef followed by `glyphs` (the first 65534 of
// them), each glyph's lsb its xMin.
GlyphTables WriteGlyphTables(const std::vector<TtGlyph>& glyphs);

#endif  // ZORBX_FONTS_GLYPHTABLE_HPP
