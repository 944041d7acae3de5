// The cmap table of a font: one format 4 subtable, which platform 0
// (Unicode, BMP) and platform 3 (Windows, Unicode BMP) share.
#ifndef ZORBX_FONTS_CMAPTABLE_HPP
#define ZORBX_FONTS_CMAPTABLE_HPP

#include <cstdint>
#include <string>
#include <vector>

struct CmapTable {
  std::string bytes;
  std::uint16_t firstCode = 0;  // the least and greatest code mapped, 0 when none is
  std::uint16_t lastCode = 0;
};

// The table that maps codes[i] to glyph i + 1 (glyph 0 being .notdef). Codes
// 0 and 0xFFFF are left out; of two glyphs with one code the first has it.
// Codes whose segments would not fit the subtable's 64 KiB, which only tens
// of thousands of scattered codes reach, are left out from the top.
CmapTable WriteCmapTable(const std::vector<std::uint16_t>& codes);

#endif  // ZORBX_FONTS_CMAPTABLE_HPP
