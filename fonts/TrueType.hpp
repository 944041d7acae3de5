// Fonts as TrueType files, from a plain model of their glyphs and names, in
// units of an EM square of 1024 with y up.
//
// A file is made in two parts, so that a font whose names, codes or styles
// come later than its glyphs needs only a few figures kept meanwhile: its
// body, every table that the glyphs make, written at once; and its ends,
// written once the rest is known: the table directory, which takes the place
// of the body's first bytes, and the tables of names, codes and styles,
// which follow the body. Nothing here prints or touches a file.
#ifndef ZORBX_FONTS_TRUETYPE_HPP
#define ZORBX_FONTS_TRUETYPE_HPP

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::int32_t kTtUnitsPerEm = 1024;
// Coordinates are held within this bound, so that every step between two
// points fits the 16 bits that a glyph stores it in.
constexpr std::int32_t kTtCoordinateBound = 16383;

struct TtPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool onCurve = true;
};
using TtContour = std::vector<TtPoint>;

struct TtGlyph {
  // Each contour closes by itself: its last point joins its first. Outer
  // contours run clockwise, holes counter-clockwise.
  std::vector<TtContour> contours;
  // Below 0 is 0; past 32767, which readers take for a negative width, 32767.
  std::int32_t advance = 0;
};

struct TtKerningPair {
  std::uint16_t left = 0;  // indices into TtOutlines::glyphs
  std::uint16_t right = 0;
  std::int32_t value = 0;  // held within 16 bits
};

// What the glyphs give. A glyph past 65535 points or 32767 contours keeps
// the contours that fit; a font keeps its first 65534 glyphs.
struct TtOutlines {
  std::vector<TtGlyph> glyphs;  // the file's glyphs 1 on; its glyph 0 is an empty .notdef
  std::int32_t ascent = 0;      // above the baseline
  std::int32_t descent = 0;     // below the baseline, as a positive number
  std::int32_t leading = 0;
  // Pairs naming a glyph past the list are left out; of two for the same
  // glyphs the first counts.
  std::vector<TtKerningPair> kerning;
};

struct TtNaming {
  std::string family;     // UTF-8; bytes that are not become U+FFFD
  std::string copyright;  // UTF-8; no copyright name when empty
  bool bold = false;
  bool italic = false;
  // The code of each glyph of TtOutlines::glyphs, in order; 0 and 0xFFFF
  // (and a list shorter than the glyphs) give none. Of two glyphs with one
  // code the first has it.
  std::vector<std::uint16_t> codes;
};

struct TtTableEntry {
  std::uint32_t tag = 0;
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
  std::uint32_t checksum = 0;
};

// What the ends need of the body: a few dozen bytes, kept while the body's
// bytes wait in a file or in memory.
struct TrueTypeFacts {
  std::uint32_t bodyLength = 0;
  std::array<TtTableEntry, 7> tables{};  // the body's tables
  std::size_t tableCount = 0;
  std::uint16_t glyphCount = 0;  // with .notdef
  std::int16_t xMin = 0;         // over every glyph's points, 0 when none has any
  std::int16_t yMin = 0;
  std::int16_t xMax = 0;
  std::int16_t yMax = 0;
  std::int16_t ascent = 0;
  std::int16_t descent = 0;  // positive
  std::int16_t leading = 0;
  std::int16_t averageAdvance = 0;  // over the advances that are not 0
};

struct TrueTypeBody {
  std::string bytes;  // the file from its start, the directory's place zeroed
  TrueTypeFacts facts;
};

struct TrueTypeEnds {
  std::string directory;  // replaces the first directory.size() bytes of the body
  std::string tail;       // follows the body
};

// The body of the file of `outlines`: hhea, maxp, post (format 3), loca,
// glyf, hmtx and, when there are pairs, kern.
TrueTypeBody WriteTrueTypeBody(const TtOutlines& outlines);

// The ends of a body of `facts`: the directory, and OS/2, cmap (format 4,
// for platforms 0 and 3), head (with the checksum adjustment of the whole
// file) and name.
TrueTypeEnds WriteTrueTypeEnds(const TrueTypeFacts& facts, const TtNaming& naming);

// `body` with `ends` in place: the file.
std::string JoinTrueType(std::string body, const TrueTypeEnds& ends);

// The whole file at once.
std::string WriteTrueType(const TtOutlines& outlines, const TtNaming& naming);

#endif  // ZORBX_FONTS_TRUETYPE_HPP
