/*
 * Supplies test glyphs, each paired with the contours expected of it, and a movie built from those
 * glyphs. Outlines become shape bytes through GlyphRecords, SimpleFont2 packs them into font
 * bodies, and EveryFontAndTextMovie hands the bodies to SwfBuilder in tag order. The expected
 * lines repeat that movie's ids and order by hand, so a change to one has to be made in the other.
 */
#include "tests/support/FontMovies.hpp"

namespace swftest {

const GlyphOutline kBoxGlyph = {
    GlyphPath{0, 0, {LineStep(400, 0), LineStep(400, -600), LineStep(0, -600), LineStep(0, 0)}}};
// The glyph's corners with y negated and the order reversed; the outline's closing step back to
// (0, 0) is not stored as a point.
const Contours kBoxContours = {{{0, 0, true}, {0, 600, true}, {400, 600, true}, {400, 0, true}}};

const GlyphOutline kWedgeGlyph = {GlyphPath{0, 0, {LineStep(300, 0), LineStep(150, -500), LineStep(0, 0)}}};
const Contours kWedgeContours = {{{0, 0, true}, {150, 500, true}, {300, 0, true}}};

const GlyphOutline kArchGlyph = {GlyphPath{0, 0, {CurveStep(200, -800, 400, 0), LineStep(0, 0)}}};
// Not reversed, as the arch already runs clockwise: the control point (200, -800) becomes the
// off-curve point (200, 800).
const Contours kArchContours = {{{0, 0, true}, {200, 800, false}, {400, 0, true}}};

// Works on its own copy, so the shared glyph constants stay unscaled.
GlyphOutline ScaledOutline(GlyphOutline outline, std::int32_t k) {
  for (GlyphPath& p : outline) {
    p.x *= k;
    p.y *= k;
    for (GlyphStep& s : p.steps) {
      s.cx *= k;
      s.cy *= k;
      s.x *= k;
      s.y *= k;
    }
  }
  return outline;
}

// Leaves the other Font2Spec defaults in place: two-byte codes, two-byte offsets and no layout.
Bytes SimpleFont2(std::uint16_t id, const std::string& name, const std::vector<GlyphOutline>& glyphs,
                  const std::vector<std::uint16_t>& codes) {
  Font2Spec spec;
  spec.id = id;
  spec.name = name;
  for (const GlyphOutline& glyph : glyphs) {
    spec.glyphs.push_back(GlyphRecords(glyph));
  }
  spec.codes = codes;
  return DefineFont2Body(spec);
}

// Follows the tag order of EveryFontAndTextMovie, with each tag's id in the file name.
// DefineFontInfo and DefineFontName add to an earlier font and have no line here.
const char kEveryFontAndTextLines[] =
    "DefineFont -> movie1.ttf\n"
    "DefineFont2 -> movie2.ttf\n"
    "DefineText -> movie10.txt\n"
    "DefineEditText -> movie11.txt\n"
    "DefineBits2 -> movie12.jpg\n"
    "DefineFont3 -> movie3.ttf\n"
    "DefineText2 -> movie13.txt\n"
    "DefineFont4 -> movie4.otf\n"
    "DefineEditText -> movie14.html\n";

Bytes StoredOpenType() { return Concat({Text("OTTO"), Noise(40, 7)}); }

Bytes EveryFontAndTextMovie() {
  using R = TextRecordSpec;
  EditTextSpec field;
  field.id = 11;
  field.font = 2;
  field.text = Text("Zorbel\nfields");
  EditTextSpec html;
  html.id = 14;
  html.html = true;
  html.text = Text("<b>bold</b>");
  // Text 10's second record gives no x, so it carries on where the first one's advances ended.
  return SwfBuilder()
      .Version(8)
      .Tag(kDefineFont, DefineFontBody(1, {GlyphRecords(kBoxGlyph), GlyphRecords(kWedgeGlyph)}))
      .Tag(kDefineFontInfo, FontInfoBody(13, 1, "Zorbel Book", false, false, false, {'H', 'i'}))
      .Tag(kDefineFont2, SimpleFont2(2, "Zorbel Sans", {kArchGlyph, kBoxGlyph}, {0x41F, 0x440}))
      .Tag(kDefineText, DefineTextBody(11, 10, {R{1, 0, 200, false, {0, 1}}, R{2, {}, 500, false, {0, 1}}}))
      .Tag(kDefineEditText, EditTextBody(field))
      .Tag(kDefineBitsJpeg2, ImageBody(12, kTinyImage))
      .LongTag(kDefineFont3,
               SimpleFont2(3, "Zorbel Fine", {ScaledOutline(kBoxGlyph, 20), ScaledOutline(kWedgeGlyph, 20)},
                           {'x', 'y'}))
      .Tag(kDefineText2, DefineTextBody(33, 13, {R{3, {}, 100, true, {1, 0}}}))
      .Tag(kDefineFont4, Font4Body(4, false, false, "Zorbel Open", StoredOpenType()))
      .Tag(kDefineEditText, EditTextBody(html))
      .Tag(kDefineFontName, FontNameBody(3, "Zorbel Fine Regular", "(c) Zorbel"))
      .End()
      .Build();
}

}  // namespace swftest
