// Font and text tags written field by field from the format's layout, for
// the font tests, and the glyphs they hold as plain outlines that the tests
// judge drawings by.
#ifndef ZORBX_TESTS_SUPPORT_FONTTAGS_HPP
#define ZORBX_TESTS_SUPPORT_FONTTAGS_HPP

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/OutlineGeometry.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "vector/Shape.hpp"

namespace swftest {

// A glyph as a pen draws it, in twips with y down as movies store it: each
// path starts at (x, y) and goes through its steps.
struct GlyphStep {
  bool curve = false;
  std::int32_t cx = 0;  // the control point of a curve
  std::int32_t cy = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
};
struct GlyphPath {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::vector<GlyphStep> steps;
};
using GlyphOutline = std::vector<GlyphPath>;

// Steps for the outlines: a line to (x, y), a curve through (cx, cy).
GlyphStep LineStep(std::int32_t x, std::int32_t y);
GlyphStep CurveStep(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);

// The glyph's SHAPE: every path a move and its edges, the glyph's fill on
// the left of them (fill0) or, with `fill1`, on their right.
Bytes GlyphRecords(const GlyphOutline& outline, bool fill1 = false);
// The outline as closed polylines in font units: x / divisor, y flipped.
std::vector<Polyline> GlyphPolylines(const GlyphOutline& outline, double divisor);

struct KerningRecord {
  std::uint16_t left = 0;  // codes
  std::uint16_t right = 0;
  std::int16_t adjustment = 0;
};

struct FontLayout {
  std::uint16_t ascent = 0;
  std::uint16_t descent = 0;
  std::int16_t leading = 0;
  std::vector<std::int16_t> advances;  // one a glyph
  std::vector<KerningRecord> kerning;  // the bounds are written as the glyphs' own boxes
};

// A DefineFont: the font id, the offset table, the glyphs.
Bytes DefineFontBody(std::uint16_t id, const std::vector<Bytes>& glyphs);

struct Font2Spec {
  std::uint16_t id = 1;
  std::string name;  // as stored, its bytes
  bool bold = false;
  bool italic = false;
  bool shiftJis = false;
  bool wideOffsets = false;
  bool wideCodes = true;
  std::vector<Bytes> glyphs;
  std::vector<std::uint16_t> codes;  // written as they are, however many
  std::optional<FontLayout> layout;
  std::vector<GlyphOutline> outlines;  // for the layout's bounds, when given
};
// A DefineFont2 or DefineFont3 body.
Bytes DefineFont2Body(const Font2Spec& spec);
// Where, in that body, glyph `glyph`'s bytes start.
std::size_t GlyphOffsetInBody(const Font2Spec& spec, std::size_t glyph);

// A DefineFontInfo (13) or DefineFontInfo2 (62) body; the codes are bytes
// unless `wide`.
Bytes FontInfoBody(std::uint16_t tagCode, std::uint16_t id, const std::string& name, bool bold, bool italic,
                   bool wide, const std::vector<std::uint16_t>& codes);
Bytes FontNameBody(std::uint16_t id, const std::string& name, const std::string& copyright);
Bytes Font4Body(std::uint16_t id, bool bold, bool italic, const std::string& name,
                const std::optional<Bytes>& data);

struct TextRecordSpec {
  std::optional<std::uint16_t> font;  // with its height
  std::optional<std::int16_t> x;
  std::optional<std::int16_t> y;
  bool color = false;
  std::vector<std::uint32_t> glyphs;  // indices; each advance is 100
};
// A DefineText (11) or DefineText2 (33) body; `ends` says where each
// record ends (after its padding), the last entry being where the end byte
// would go; `matrix` places the text.
Bytes DefineTextBody(std::uint16_t tagCode, std::uint16_t id, const std::vector<TextRecordSpec>& records,
                     unsigned glyphBits = 8, unsigned advanceBits = 8, bool endByte = true,
                     std::vector<std::size_t>* ends = nullptr, const ShapeMatrix& matrix = ShapeMatrix{});

struct EditTextSpec {
  std::uint16_t id = 1;
  std::optional<std::uint16_t> font;
  std::optional<std::string> fontClass;
  bool color = false;
  bool maxLength = false;
  bool layout = false;
  bool html = false;
  std::string variable = "field";
  std::optional<Bytes> text;  // its bytes, the NUL added
};
Bytes EditTextBody(const EditTextSpec& spec);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_FONTTAGS_HPP
