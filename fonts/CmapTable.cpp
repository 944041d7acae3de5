#include "fonts/CmapTable.hpp"

#include <algorithm>
#include <cstddef>

#include "fonts/TableBytes.hpp"

namespace {

constexpr std::size_t kMaxSubtable = 65535;
constexpr std::size_t kFixedPart = 16;  // the header and the pad between the code arrays

struct Mapping {
  std::uint16_t code = 0;
  std::uint16_t glyph = 0;
};

// Codes start to end; by idDelta alone, or through glyph ids from `first`.
struct Segment {
  std::uint16_t start = 0;
  std::uint16_t end = 0;
  bool byDelta = true;
  std::size_t first = 0;  // into the mappings
  std::size_t count = 0;
};

bool Follows(const Mapping& a, const Mapping& b) { return b.code == a.code + 1 && b.glyph == a.glyph + 1; }

// Runs of codes that follow each other with their glyphs; neighbouring runs
// at most `gap` codes apart share one segment, which then lists its glyphs.
std::vector<Segment> Segments(const std::vector<Mapping>& mappings, unsigned gap) {
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < mappings.size();) {
    std::size_t j = i + 1;
    while (j < mappings.size() && Follows(mappings[j - 1], mappings[j])) {
      ++j;
    }
    const bool joins =
        !segments.empty() && static_cast<unsigned>(mappings[i].code - segments.back().end) <= gap;
    if (joins) {
      Segment& last = segments.back();
      last.end = mappings[j - 1].code;
      last.byDelta = false;
      last.count += j - i;
    } else {
      segments.push_back(Segment{mappings[i].code, mappings[j - 1].code, true, i, j - i});
    }
    i = j;
  }
  return segments;
}

std::size_t SubtableSize(const std::vector<Segment>& segments) {
  std::size_t size = kFixedPart + 8 * (segments.size() + 1);
  for (const Segment& s : segments) {
    size += s.byDelta ? 0 : 2 * (std::size_t{s.end} - s.start + 1);
  }
  return size;
}

std::string Subtable(const std::vector<Mapping>& mappings, const std::vector<Segment>& segments) {
  const std::size_t count = segments.size() + 1;  // and the closing 0xFFFF
  unsigned power = 1;
  unsigned log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  TableBytes t;
  t.U16(4);
  t.U16(static_cast<std::uint16_t>(SubtableSize(segments)));
  t.U16(0);  // language
  t.U16(static_cast<std::uint16_t>(2 * count));
  t.U16(static_cast<std::uint16_t>(2 * power));
  t.U16(static_cast<std::uint16_t>(log));
  t.U16(static_cast<std::uint16_t>(2 * count - 2 * power));
  for (const Segment& s : segments) {
    t.U16(s.end);
  }
  t.U16(0xFFFF);
  t.U16(0);  // reservedPad
  for (const Segment& s : segments) {
    t.U16(s.start);
  }
  t.U16(0xFFFF);
  for (const Segment& s : segments) {
    const auto& m = mappings[s.first];
    t.U16(s.byDelta ? static_cast<std::uint16_t>(m.glyph - m.code) : 0);
  }
  t.U16(1);
  // A listing segment's idRangeOffset counts bytes from its own field to its
  // first glyph id.
  std::size_t listed = 0;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    t.U16(s.byDelta ? 0 : static_cast<std::uint16_t>(2 * (count - i) + 2 * listed));
    listed += s.byDelta ? 0 : std::size_t{s.end} - s.start + 1;
  }
  t.U16(0);
  for (const Segment& s : segments) {
    if (s.byDelta) {
      continue;
    }
    std::size_t next = s.first;
    for (unsigned code = s.start; code <= s.end; ++code) {
      const bool mapped = next < s.first + s.count && mappings[next].code == code;
      t.U16(mapped ? mappings[next++].glyph : 0);
    }
  }
  return t.Take();
}

}  // namespace

CmapTable WriteCmapTable(const std::vector<std::uint16_t>& codes) {
  std::vector<Mapping> mappings;
  for (std::size_t i = 0; i < codes.size() && i < 65534; ++i) {
    if (codes[i] != 0 && codes[i] != 0xFFFF) {
      mappings.push_back(Mapping{codes[i], static_cast<std::uint16_t>(i + 1)});
    }
  }
  // Stable, so that the first glyph of a code comes first and keeps it.
  std::stable_sort(mappings.begin(), mappings.end(),
                   [](const Mapping& a, const Mapping& b) { return a.code < b.code; });
  mappings.erase(std::unique(mappings.begin(), mappings.end(),
                             [](const Mapping& a, const Mapping& b) { return a.code == b.code; }),
                 mappings.end());
  std::vector<Segment> segments = Segments(mappings, 0);
  for (unsigned gap = 1; SubtableSize(segments) > kMaxSubtable && gap <= 0x10000; gap *= 2) {
    segments = Segments(mappings, gap);
  }
  if (SubtableSize(segments) > kMaxSubtable) {
    // One listing segment: as many codes as its glyph ids leave room for.
    const unsigned last = mappings.front().code + (kMaxSubtable - kFixedPart - 16) / 2 - 1;
    mappings.erase(
        std::find_if(mappings.begin(), mappings.end(), [last](const Mapping& m) { return m.code > last; }),
        mappings.end());
    segments = Segments(mappings, 0x10000);
  }
  TableBytes t;
  t.U16(0);  // version
  t.U16(2);
  t.U16(0);  // Unicode
  t.U16(3);  // BMP
  t.U32(20);
  t.U16(3);  // Windows
  t.U16(1);  // Unicode BMP
  t.U32(20);
  t.Append(Subtable(mappings, segments));
  CmapTable table;
  table.bytes = t.Take();
  if (!mappings.empty()) {
    table.firstCode = mappings.front().code;
    table.lastCode = mappings.back().code;
  }
  return table;
}
