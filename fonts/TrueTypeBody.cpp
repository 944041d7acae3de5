// The tables that the glyphs make, laid out after the directory's place.
#include <algorithm>
#include <utility>

#include "fonts/GlyphTable.hpp"
#include "fonts/TableBytes.hpp"
#include "fonts/TrueType.hpp"

namespace {

// A kern subtable's length is 16 bits: more pairs go into further subtables,
// whose values add up, none of them naming a pair twice.
constexpr std::size_t kPairsPerSubtable = (65535 - 14) / 6;

std::string HheaTable(const GlyphTables& glyphs, const TtOutlines& outlines) {
  TableBytes t;
  t.U32(0x00010000);
  t.I16(outlines.ascent);
  // Widened before the minus, as the lowest 32-bit value has no positive counterpart; hhea stores
  // depth below the baseline as a negative number.
  t.I16(-std::int64_t{outlines.descent});
  t.I16(outlines.leading);
  t.U16(glyphs.maxAdvance);
  t.I16(glyphs.minLeftBearing);
  t.I16(glyphs.minRightBearing);
  t.I16(glyphs.maxExtent);
  t.I16(1);  // an upright caret
  t.I16(0);
  t.I16(0);
  for (int i = 0; i < 5; ++i) {
    t.I16(0);  // reserved, and metricDataFormat
  }
  // The count of full metrics equals the glyph count, so hmtx must hold an advance and a bearing
  // for each glyph.
  t.U16(glyphs.glyphCount);
  return t.Take();
}

std::string MaxpTable(const GlyphTables& glyphs) {
  TableBytes t;
  t.U32(0x00010000);
  t.U16(glyphs.glyphCount);
  t.U16(glyphs.maxPoints);
  t.U16(glyphs.maxContours);
  t.U16(0);  // no composite glyphs
  t.U16(0);
  t.U16(2);  // zones: the twilight zone is there, empty
  for (int i = 0; i < 8; ++i) {
    t.U16(0);  // no instructions: no storage, functions, stack or components
  }
  return t.Take();
}

std::string PostTable() {
  TableBytes t;
  t.U32(0x00030000);  // no glyph names
  t.U32(0);           // italic angle
  // Underline position and thickness: -102 and 51 units.
  t.I16(-kTtUnitsPerEm / 10);
  t.I16(kTtUnitsPerEm / 20);
  for (int i = 0; i < 5; ++i) {
    t.U32(0);  // proportional; no memory figures
  }
  return t.Take();
}

std::string KernTable(const TtOutlines& outlines, std::uint16_t glyphCount) {
  std::vector<std::pair<std::uint32_t, std::int16_t>> pairs;
  for (const TtKerningPair& p : outlines.kerning) {
    // Adding 1u widens the index first, so 65535 becomes 65536 and is left out rather than
    // wrapping round to .notdef.
    if (p.left + 1u < glyphCount && p.right + 1u < glyphCount) {
      // Shifted by one for .notdef.
      const std::uint32_t key = (p.left + 1u) << 16 | (p.right + 1u);
      pairs.emplace_back(key, Clamp16(p.value));
    }
  }
  // The key has the left glyph in its high half and the right in its low half, so one comparison
  // sorts by both. The sort must be stable: for two entries of one pair, say -40 then 30, unique
  // keeps the one in front, -40.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              pairs.end());
  // An empty string tells WriteTrueTypeBody to leave the table out.
  if (pairs.empty()) {
    return std::string();
  }
  // Rounded up: a subtable takes 10920 pairs, so 10921 pairs need two.
  const std::size_t subtables = (pairs.size() + kPairsPerSubtable - 1) / kPairsPerSubtable;
  TableBytes t;
  t.U16(0);
  t.U16(static_cast<std::uint16_t>(subtables));
  for (std::size_t from = 0; from < pairs.size(); from += kPairsPerSubtable) {
    const std::size_t n = std::min(kPairsPerSubtable, pairs.size() - from);
    unsigned power = 1;
    unsigned log = 0;
    // Finds the largest power of two not above n, for the header's binary search fields. With 10
    // pairs, power is 8 and log 3, and the fields are 48, 3 and 12.
    while (power * 2 <= n) {
      power *= 2;
      ++log;
    }
    t.U16(0);
    // A full subtable comes to 14 + 6 * 10920 = 65534 bytes, just within the field.
    t.U16(static_cast<std::uint16_t>(14 + 6 * n));
    t.U16(0x0001);  // horizontal, format 0
    t.U16(static_cast<std::uint16_t>(n));
    t.U16(static_cast<std::uint16_t>(6 * power));
    t.U16(static_cast<std::uint16_t>(log));
    t.U16(static_cast<std::uint16_t>(6 * n - 6 * power));
    for (std::size_t i = from; i < from + n; ++i) {
      // Writes both glyph indices at once, left then right.
      t.U32(pairs[i].first);
      t.I16(pairs[i].second);
    }
  }
  return t.Take();
}

}  // namespace

TrueTypeBody WriteTrueTypeBody(const TtOutlines& outlines) {
  const GlyphTables glyphs = WriteGlyphTables(outlines.glyphs);
  const std::string kern = KernTable(outlines, glyphs.glyphCount);
  // kern must stay last, because a tableCount of 6 drops it by ending the loop early.
  const std::pair<const char*, std::string> tables[] = {
      {"hhea", HheaTable(glyphs, outlines)},
      {"maxp", MaxpTable(glyphs)},
      {"post", PostTable()},
      {"loca", glyphs.loca},
      {"glyf", glyphs.glyf},
      {"hmtx", glyphs.hmtx},
      {"kern", kern},
  };
  TrueTypeBody body;
  TrueTypeFacts& facts = body.facts;
  facts.tableCount = kern.empty() ? 6 : 7;
  // The ends add OS/2, cmap, head and name.
  const std::size_t directory = 12 + 16 * (facts.tableCount + 4);
  TableBytes t;
  // Holds the directory's place, so that t.Size() below is already an offset in the file. It is
  // 172 bytes for six tables and 188 for seven, both multiples of 4, which starts the first table
  // on a word. WriteTrueTypeEnds must add exactly four tables, or its directory would not fit this
  // place.
  t.Append(std::string(directory, '\0'));
  for (std::size_t i = 0; i < facts.tableCount; ++i) {
    const std::string& bytes = tables[i].second;
    // Length and checksum are those of the unpadded table; the zeros that PadTo4 adds do not
    // change the sum.
    facts.tables[i] =
        TtTableEntry{TagNumber(tables[i].first), static_cast<std::uint32_t>(t.Size()),
                     static_cast<std::uint32_t>(bytes.size()), TableChecksum(bytes.data(), bytes.size())};
    t.Append(bytes);
    t.PadTo4();
  }
  facts.bodyLength = static_cast<std::uint32_t>(t.Size());
  facts.glyphCount = glyphs.glyphCount;
  facts.xMin = glyphs.xMin;
  facts.yMin = glyphs.yMin;
  facts.xMax = glyphs.xMax;
  facts.yMax = glyphs.yMax;
  // Clamped as in HheaTable, so that OS/2 gets the same figures; the descent stays positive here
  // and Os2Table negates it.
  facts.ascent = Clamp16(outlines.ascent);
  facts.descent = Clamp16(outlines.descent);
  facts.leading = Clamp16(outlines.leading);
  facts.averageAdvance = glyphs.averageAdvance;
  // Take moves the bytes out, so bodyLength has to be read before it.
  body.bytes = t.Take();
  return body;
}
