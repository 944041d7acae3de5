/*
 * Packs glyph outlines into TrueType tables and gathers the figures that go with them. Glyphs are
 * taken in order: each outline is appended to one growing buffer, whose size afterwards becomes
 * the next offset, while its box and advance feed the metrics and the running extremes.
 * Coordinates are clamped before boxes and steps are worked out, so both describe the same points.
 * The buffers are handed over only at the end, since the offsets depend on their size.
 */
#include "fonts/GlyphTable.hpp"

#include <algorithm>
#include <limits>

#include "fonts/TableBytes.hpp"

namespace {

constexpr std::uint8_t kOnCurve = 0x01;
constexpr std::uint8_t kXShort = 0x02;
constexpr std::uint8_t kYShort = 0x04;
constexpr std::uint8_t kRepeat = 0x08;
constexpr std::uint8_t kXSameOrPositive = 0x10;
constexpr std::uint8_t kYSameOrPositive = 0x20;
constexpr std::size_t kMaxGlyphs = 65534;  // 65535 with .notdef
constexpr std::size_t kMaxPoints = 65535;
constexpr std::size_t kMaxContours = 32767;

// The range reaches one further below zero than above it, as two's complement does.
std::int32_t Held(std::int32_t v) { return std::clamp(v, -kTtCoordinateBound - 1, kTtCoordinateBound); }

// The flag bits and the stored step of one coordinate: none for no move, a
// byte and a sign bit for a short one, 16 bits otherwise.
void Step(std::int32_t delta, std::uint8_t shortBit, std::uint8_t sameBit, std::uint8_t& flag,
          TableBytes& steps) {
  // The same bit has two meanings: without the short bit it says that the coordinate doesn't
  // change, with it that the step is positive. So 0 sets sameBit and stores nothing, -10 sets
  // shortBit and stores the byte 10, 10 sets both, and 300 sets neither and stores 16 bits.
  if (delta == 0) {
    flag |= sameBit;
  } else if (delta >= -255 && delta <= 255) {
    flag |= shortBit;
    if (delta > 0) {
      flag |= sameBit;
    }
    steps.U8(static_cast<std::uint8_t>(delta > 0 ? delta : -delta));
  } else {
    steps.I16(delta);
  }
}

// Starts inside out, so that the first Add sets all four sides and a box without points can be
// told by xMin > xMax.
struct Box {
  std::int32_t xMin = std::numeric_limits<std::int32_t>::max();
  std::int32_t yMin = std::numeric_limits<std::int32_t>::max();
  std::int32_t xMax = std::numeric_limits<std::int32_t>::min();
  std::int32_t yMax = std::numeric_limits<std::int32_t>::min();
  bool Empty() const { return xMin > xMax; }
  void Add(std::int32_t x, std::int32_t y) {
    xMin = std::min(xMin, x);
    yMin = std::min(yMin, y);
    xMax = std::max(xMax, x);
    yMax = std::max(yMax, y);
  }
};

// Appends the glyph's outline (nothing for a glyph without points) and gives
// its box, points and contours.
Box WriteGlyph(const TtGlyph& glyph, TableBytes& glyf, std::size_t& points, std::size_t& contours) {
  std::vector<std::uint16_t> ends;
  std::vector<TtPoint> held;
  for (const TtContour& contour : glyph.contours) {
    if (contour.empty()) {
      continue;
    }
    // A contour is kept whole or not at all, and the first that doesn't fit ends the glyph. The
    // limits keep the contour count within a signed 16-bit field and the last point's index, at
    // most 65534, within an unsigned one.
    if (ends.size() == kMaxContours || held.size() + contour.size() > kMaxPoints) {
      break;
    }
    for (const TtPoint& p : contour) {
      held.push_back(TtPoint{Held(p.x), Held(p.y), p.onCurve});
    }
    ends.push_back(static_cast<std::uint16_t>(held.size() - 1));
  }
  Box box;
  for (const TtPoint& p : held) {
    box.Add(p.x, p.y);
  }
  points = held.size();
  contours = ends.size();
  // Nothing is written, not even a header: two equal offsets in loca mark an empty glyph.
  if (held.empty()) {
    return box;
  }
  glyf.I16(static_cast<std::int64_t>(ends.size()));
  glyf.I16(box.xMin);
  glyf.I16(box.yMin);
  glyf.I16(box.xMax);
  glyf.I16(box.yMax);
  for (const std::uint16_t end : ends) {
    glyf.U16(end);
  }
  glyf.U16(0);  // no instructions
  std::vector<std::uint8_t> flags;
  TableBytes xs;
  TableBytes ys;
  // Steps are relative to the point before, across contours too, and the first is relative to (0,
  // 0).
  TtPoint last{0, 0, true};
  for (const TtPoint& p : held) {
    std::uint8_t flag = p.onCurve ? kOnCurve : 0;
    Step(p.x - last.x, kXShort, kXSameOrPositive, flag, xs);
    Step(p.y - last.y, kYShort, kYSameOrPositive, flag, ys);
    flags.push_back(flag);
    last = p;
  }
  // Equal flags in a row are stored once with a count of repeats. Three flags 0x01 become 0x09 and
  // 2. The count is one byte, so a run stops at 256: 300 equal flags make runs of 256 and 44.
  for (std::size_t i = 0; i < flags.size();) {
    std::size_t run = 1;
    while (i + run < flags.size() && flags[i + run] == flags[i] && run < 256) {
      ++run;
    }
    if (run > 1) {
      glyf.U8(flags[i] | kRepeat);
      glyf.U8(static_cast<std::uint8_t>(run - 1));
    } else {
      glyf.U8(flags[i]);
    }
    i += run;
  }
  // The format wants all flags, then all x steps, then all y steps, which is why they were
  // gathered apart.
  glyf.Append(xs.Bytes());
  glyf.Append(ys.Bytes());
  glyf.PadTo4();
  return box;
}

}  // namespace

GlyphTables WriteGlyphTables(const std::vector<TtGlyph>& glyphs) {
  // Leaves room for .notdef, so that count + 1 still fits 16 bits.
  const std::size_t count = std::min(glyphs.size(), kMaxGlyphs);
  TableBytes glyf;
  TableBytes loca;
  TableBytes hmtx;
  GlyphTables tables;
  tables.glyphCount = static_cast<std::uint16_t>(count + 1);
  // .notdef: no outline, no advance.
  loca.U32(0);
  // The first 0 is where .notdef starts; the second is both its end and the start of glyph 0. The
  // loop then adds each glyph's end: sizes 40 and 0 give 0, 0, 40, 40.
  loca.U32(0);
  hmtx.U16(0);
  hmtx.I16(0);
  Box all;
  std::int32_t minLeft = std::numeric_limits<std::int32_t>::max();
  std::int32_t minRight = std::numeric_limits<std::int32_t>::max();
  std::int32_t maxExtent = std::numeric_limits<std::int32_t>::min();
  std::int64_t advanceSum = 0;
  std::int64_t advanceCount = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t points = 0;
    std::size_t contours = 0;
    const Box box = WriteGlyph(glyphs[i], glyf, points, contours);
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));
    // A negative advance, from the layout or from a glyph left of the origin, becomes 0.
    const auto advance = static_cast<std::uint16_t>(std::clamp(glyphs[i].advance, 0, 32767));
    hmtx.U16(advance);
    hmtx.I16(box.Empty() ? 0 : box.xMin);
    tables.maxAdvance = std::max(tables.maxAdvance, advance);
    if (advance != 0) {
      advanceSum += advance;
      ++advanceCount;
    }
    tables.maxPoints = std::max(tables.maxPoints, static_cast<std::uint16_t>(points));
    tables.maxContours = std::max(tables.maxContours, static_cast<std::uint16_t>(contours));
    // Glyphs without points have an inside-out box, which would spoil the extremes below.
    if (box.Empty()) {
      continue;
    }
    all.Add(box.xMin, box.yMin);
    all.Add(box.xMax, box.yMax);
    minLeft = std::min(minLeft, box.xMin);
    // The left bearing equals xMin, so the right one is just the advance less xMax, and the extent
    // is xMax itself. It may be negative: an advance of 500 with xMax 520 gives -20.
    minRight = std::min(minRight, advance - box.xMax);
    maxExtent = std::max(maxExtent, box.xMax);
  }
  // With no points at all the extremes still hold their starting limits, so the fields keep their
  // zeros.
  if (!all.Empty()) {
    tables.xMin = Clamp16(all.xMin);
    tables.yMin = Clamp16(all.yMin);
    tables.xMax = Clamp16(all.xMax);
    tables.yMax = Clamp16(all.yMax);
    tables.minLeftBearing = Clamp16(minLeft);
    tables.minRightBearing = Clamp16(minRight);
    tables.maxExtent = Clamp16(maxExtent);
  }
  // Advances of 0 count in neither sum nor divisor, and the quotient is cut: 500, 0 and 601 give
  // 1101 / 2 = 550.
  tables.averageAdvance = advanceCount == 0 ? 0 : Clamp16(advanceSum / advanceCount);
  tables.glyf = glyf.Take();
  tables.loca = loca.Take();
  tables.hmtx = hmtx.Take();
  return tables;
}
