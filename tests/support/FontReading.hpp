// TrueType files as an independent reader sees them: fontTools (Debian's
// python3-fonttools) through tests/support/read_fonts.py, many files a run.
#ifndef ZORBX_TESTS_SUPPORT_FONTREADING_HPP
#define ZORBX_TESTS_SUPPORT_FONTREADING_HPP

#include <array>
#include <map>
#include <string>
#include <vector>

namespace swftest {

struct ReadPoint {
  int x = 0;
  int y = 0;
  bool onCurve = true;
  bool operator==(const ReadPoint& o) const { return x == o.x && y == o.y && onCurve == o.onCurve; }
};
using ReadContour = std::vector<ReadPoint>;

struct ReadGlyph {
  std::vector<ReadContour> contours;
  int advance = 0;
  int lsb = 0;
  std::array<int, 4> box{};  // xMin, yMin, xMax, yMax as glyf stores them
};

struct FontReading {
  std::string error;                    // why the file did not load, if it did not
  std::vector<std::string> complaints;  // every warning fontTools logged
  std::vector<std::string> tables;
  std::vector<ReadGlyph> glyphs;                    // by glyph index
  std::vector<std::array<int, 3>> kerning;          // left, right, value; sorted
  std::map<std::string, std::map<int, int>> cmaps;  // "platform.encoding.format": code -> glyph
  std::map<int, std::string> names;                 // Windows names by id, as UTF-8
  int unitsPerEm = 0;
  int macStyle = 0;
  std::array<int, 4> headBox{};
  int ascent = 0;  // hhea's
  int descent = 0;
  int lineGap = 0;
  int fsSelection = 0;
  int weight = 0;
  std::array<int, 3> typo{};  // OS/2's ascender, descender, line gap
  double postFormat = 0;
  bool fileSumOk = false;  // the whole file sums to 0xB1B0AFBA
};

// Each contour from its least on-curve point, and the contours in order of
// those: a contour is the same whichever point it starts from.
std::vector<ReadContour> CanonicalContours(std::vector<ReadContour> contours);

// fontTools' reading of each file, in one run of /usr/bin/python3; throws
// when that cannot run or fails.
std::vector<FontReading> ReadWithFontTools(const std::vector<std::string>& paths);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_FONTREADING_HPP
