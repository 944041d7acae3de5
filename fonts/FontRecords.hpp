// The fields of font tags as they are stored, read into plain values, in
// the EM of 1024 (DefineFont3's values divided by 20).
#ifndef ZORBX_FONTS_FONTRECORDS_HPP
#define ZORBX_FONTS_FONTRECORDS_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontStatus.hpp"
#include "fonts/TrueType.hpp"

struct FontRecord {
  std::uint16_t id = 0;
  std::string name;  // UTF-8, trailing NULs dropped
  bool bold = false;
  bool italic = false;
  bool shiftJis = false;
  bool wideCodes = false;
  TtOutlines outlines;               // advances, ascent and descent from the layout or the outlines
  std::vector<std::uint16_t> codes;  // one a glyph when the code table was read whole, else none
  bool hasOutlines = false;          // some glyph has a point
};

// DefineFont, DefineFont2 or DefineFont3, from the font id on. The code
// table is read before the glyphs, so that a font with damaged glyphs still
// gives its codes.
FontStatus ReadFontTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, int swfVersion,
                       FontRecord& font);

struct FontInfoRecord {
  std::uint16_t id = 0;
  std::string name;
  bool bold = false;
  bool italic = false;
  bool shiftJis = false;
  bool wideCodes = false;
  std::vector<std::uint16_t> codes;  // every code the tag holds
};

// DefineFontInfo or DefineFontInfo2.
FontStatus ReadFontInfoTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, int swfVersion,
                           FontInfoRecord& info);

struct FontNameRecord {
  std::uint16_t id = 0;
  std::string name;
  std::string copyright;
};

// DefineFontName: two strings, each ending with a NUL.
FontStatus ReadFontNameTag(const std::uint8_t* body, std::size_t n, int swfVersion, FontNameRecord& record);

struct Font4Record {
  std::uint16_t id = 0;
  std::string name;
  bool bold = false;
  bool italic = false;
  std::size_t dataOffset = 0;  // the font data within the body; none when dataLength is 0
  std::size_t dataLength = 0;
};

// DefineFont4; its data only when its flag says it has some.
FontStatus ReadFont4Tag(const std::uint8_t* body, std::size_t n, int swfVersion, Font4Record& record);

#endif  // ZORBX_FONTS_FONTRECORDS_HPP
