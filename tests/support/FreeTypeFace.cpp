/*
 * Opens a font file with FreeType and answers questions about it in plain types. The constructor
 * records an error code instead of throwing, and each query checks for a face first, so a font
 * that failed to load yields zeros, empty strings or empty results. Outline and Render both load
 * into the face's single glyph slot and copy the result out before returning, so what they return
 * outlives the next call. Render also sets the face's pixel size, which does not disturb Outline
 * or Kerning because they ask for unscaled values.
 */
#include "tests/support/FreeTypeFace.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace swftest {

namespace {

FT_Face Face(void* face) { return static_cast<FT_Face>(face); }

}  // namespace

// Rows lie one after another without gaps: in a raster 5 wide, column 2 of row 1 is at index 7.
// Callers may probe past the edges.
int GlyphRaster::At(int column, int row) const {
  if (column < 0 || row < 0 || column >= width || row >= rows) {
    return 0;
  }
  return coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(column)];
}

FreeTypeFace::FreeTypeFace(const std::string& path) {
  FT_Library library = nullptr;
  error_ = FT_Init_FreeType(&library);
  if (error_ != 0) {
    return;
  }
  // Kept before the face is opened, so that the destructor frees the library even if that fails.
  library_ = library;
  FT_Face face = nullptr;
  error_ = FT_New_Face(library, path.c_str(), 0, &face);
  if (error_ == 0) {
    face_ = face;
  }
}

FreeTypeFace::~FreeTypeFace() {
  // The face goes first, because FT_Done_FreeType destroys the faces still open in its library and
  // a later FT_Done_Face would free this one twice.
  if (face_ != nullptr) {
    FT_Done_Face(Face(face_));
  }
  if (library_ != nullptr) {
    FT_Done_FreeType(static_cast<FT_Library>(library_));
  }
}

int FreeTypeFace::GlyphCount() const {
  return face_ == nullptr ? 0 : static_cast<int>(Face(face_)->num_glyphs);
}

int FreeTypeFace::UnitsPerEm() const { return face_ == nullptr ? 0 : Face(face_)->units_per_EM; }

std::string FreeTypeFace::Family() const {
  // FreeType may leave the name null, which a std::string cannot be made from.
  return face_ == nullptr || Face(face_)->family_name == nullptr ? "" : Face(face_)->family_name;
}

std::string FreeTypeFace::Style() const {
  return face_ == nullptr || Face(face_)->style_name == nullptr ? "" : Face(face_)->style_name;
}

bool FreeTypeFace::Bold() const {
  return face_ != nullptr && (Face(face_)->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool FreeTypeFace::Italic() const {
  return face_ != nullptr && (Face(face_)->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

std::vector<ReadContour> FreeTypeFace::Outline(unsigned glyph, int& advance) {
  // Set before loading, so an early return already carries the failure value.
  advance = -1;
  std::vector<ReadContour> contours;
  if (face_ == nullptr || FT_Load_Glyph(Face(face_), glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) {
    return contours;
  }
  const FT_GlyphSlot slot = Face(face_)->glyph;
  advance = static_cast<int>(slot->advance.x);
  const FT_Outline& outline = slot->outline;
  int start = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    ReadContour contour;
    // FreeType stores the index of each contour's last point. Ends of 3 and 6 mean points 0 to 3
    // and 4 to 6, hence the inclusive bound and the + 1 below.
    for (int i = start; i <= outline.contours[c]; ++i) {
      const FT_Vector& p = outline.points[i];
      // Bit 0 of a tag says that the point is on the curve.
      contour.push_back(ReadPoint{static_cast<int>(p.x), static_cast<int>(p.y), (outline.tags[i] & 1) != 0});
    }
    contours.push_back(contour);
    start = outline.contours[c] + 1;
  }
  return contours;
}

int FreeTypeFace::Kerning(unsigned left, unsigned right) const {
  FT_Vector kerning{0, 0};
  if (face_ == nullptr || FT_Get_Kerning(Face(face_), left, right, FT_KERNING_UNSCALED, &kerning) != 0) {
    return 0;
  }
  return static_cast<int>(kerning.x);
}

unsigned FreeTypeFace::GlyphOfCode(char32_t code) const {
  // A font without a Unicode map gives 0, the same answer as for a code without a glyph.
  if (face_ == nullptr || FT_Select_Charmap(Face(face_), FT_ENCODING_UNICODE) != 0) {
    return 0;
  }
  return FT_Get_Char_Index(Face(face_), code);
}

GlyphRaster FreeTypeFace::Render(unsigned glyph, int pixelsPerEm) {
  GlyphRaster raster;
  // A width of 0 tells FreeType to use the height for both.
  if (face_ == nullptr || FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelsPerEm)) != 0 ||
      FT_Load_Glyph(Face(face_), glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) {
    return raster;
  }
  const FT_GlyphSlot slot = Face(face_)->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  raster.left = slot->bitmap_left;
  raster.top = slot->bitmap_top;
  raster.width = static_cast<int>(bitmap.width);
  raster.rows = static_cast<int>(bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // Rows are `pitch` bytes apart, which can be more than the width; copying just the width drops
    // the padding that At does not expect.
    const unsigned char* line = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    raster.coverage.insert(raster.coverage.end(), line, line + bitmap.width);
  }
  return raster;
}

}  // namespace swftest
