// TrueType files as FreeType (Debian's libfreetype-dev) loads, measures and
// draws them: the second independent reader of the fonts the tests make.
#ifndef ZORBX_TESTS_SUPPORT_FREETYPEFACE_HPP
#define ZORBX_TESTS_SUPPORT_FREETYPEFACE_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/FontReading.hpp"

namespace swftest {

// Coverage of one glyph drawn at a size, without hinting: row 0 is the top,
// pixel (column, row) covers x from left + column to left + column + 1 and
// y from top - row - 1 to top - row, in pixels from the glyph's origin, y up.
struct GlyphRaster {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> coverage;  // width x rows, 0 to 255
  // 0 outside the bitmap.
  int At(int column, int row) const;
};

class FreeTypeFace {
 public:
  // Error() tells whether the file loaded.
  explicit FreeTypeFace(const std::string& path);
  ~FreeTypeFace();
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  int Error() const { return error_; }  // FreeType's error code, 0 when none
  int GlyphCount() const;
  int UnitsPerEm() const;
  std::string Family() const;
  std::string Style() const;
  bool Bold() const;
  bool Italic() const;
  // The glyph's contours and advance in font units, unscaled; -1 as the
  // advance when the glyph does not load.
  std::vector<ReadContour> Outline(unsigned glyph, int& advance);
  // The kerning of two glyphs in font units.
  int Kerning(unsigned left, unsigned right) const;
  // The glyph of a code through the Unicode character map; 0 for none.
  unsigned GlyphOfCode(char32_t code) const;
  GlyphRaster Render(unsigned glyph, int pixelsPerEm);

 private:
  void* library_ = nullptr;  // FT_Library and FT_Face, kept out of the header
  void* face_ = nullptr;
  int error_ = 0;
};

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_FREETYPEFACE_HPP
