// The tables that names, codes and styles make, the directory of them all,
// and the checksum adjustment of the whole file.
#include <algorithm>
#include <utility>

#include "fonts/CmapTable.hpp"
#include "fonts/NameTable.hpp"
#include "fonts/TableBytes.hpp"
#include "fonts/TrueType.hpp"

namespace {

constexpr std::size_t kAdjustmentAt = 8;  // within head
constexpr std::uint32_t kFixedTime = 3029529600;

std::string Os2Table(const TrueTypeFacts& facts, const TtNaming& naming, const CmapTable& cmap) {
  const std::int32_t em = kTtUnitsPerEm;
  TableBytes t;
  t.U16(4);
  t.I16(facts.averageAdvance);
  t.U16(naming.bold ? 700 : 400);
  t.U16(5);  // medium width
  t.U16(0);  // installable, no restriction
  // Sub- and superscripts of two thirds of the EM, strikeout at a quarter.
  for (const std::int32_t v :
       {em * 2 / 3, em * 2 / 3, 0, em / 7, em * 2 / 3, em * 2 / 3, 0, em * 12 / 25, em / 20, em / 4}) {
    t.I16(v);
  }
  t.I16(0);  // no family class
  for (int i = 0; i < 10; ++i) {
    t.U8(0);  // PANOSE: any
  }
  for (int i = 0; i < 4; ++i) {
    t.U32(0);  // Unicode ranges: none claimed
  }
  t.Tag("    ");
  std::uint16_t selection = 0;
  if (naming.italic) {
    selection |= 0x0001;
  }
  if (naming.bold) {
    selection |= 0x0020;
  }
  if (!naming.bold && !naming.italic) {
    selection |= 0x0040;
  }
  selection |= 0x0080;  // the typographic metrics are the movie's layout
  t.U16(selection);
  t.U16(cmap.firstCode);
  t.U16(cmap.lastCode);
  t.I16(facts.ascent);
  t.I16(-std::int64_t{facts.descent});
  t.I16(facts.leading);
  t.U16(ClampU16(std::max<std::int32_t>(facts.ascent, facts.yMax)));
  t.U16(ClampU16(std::max<std::int32_t>(facts.descent, -std::int32_t{facts.yMin})));
  t.U32(cmap.firstCode != 0 && cmap.firstCode <= 0xFF ? 1 : 0);  // code page 1252 when Latin-1 is there
  t.U32(0);
  t.I16(0);  // x-height and cap height: not known
  t.I16(0);
  t.U16(0);   // default character: .notdef
  t.U16(32);  // break character
  t.U16(0);   // no contextual lookups
  return t.Take();
}

std::string HeadTable(const TrueTypeFacts& facts, const TtNaming& naming) {
  TableBytes t;
  t.U32(0x00010000);
  t.U32(0x00010000);  // revision 1.0
  t.U32(0);           // checksum adjustment, set once the file is summed
  t.U32(0x5F0F3CF5);
  t.U16(0x0009);  // baseline at y = 0, integer scaling
  t.U16(static_cast<std::uint16_t>(kTtUnitsPerEm));
  // Created and modified: one fixed time (2000-01-01, in seconds from
  // 1904), so that a movie always gives the same bytes.
  for (int i = 0; i < 2; ++i) {
    t.U32(0);
    t.U32(kFixedTime);
  }
  t.I16(facts.xMin);
  t.I16(facts.yMin);
  t.I16(facts.xMax);
  t.I16(facts.yMax);
  t.U16(static_cast<std::uint16_t>((naming.bold ? 1 : 0) | (naming.italic ? 2 : 0)));
  t.U16(8);  // smallest readable size in pixels
  t.I16(2);  // strongly left to right, with neutrals
  t.I16(1);  // long loca offsets
  t.I16(0);
  return t.Take();
}

}  // namespace

TrueTypeEnds WriteTrueTypeEnds(const TrueTypeFacts& facts, const TtNaming& naming) {
  const CmapTable cmap = WriteCmapTable(naming.codes);
  std::pair<const char*, std::string> tables[] = {
      {"OS/2", Os2Table(facts, naming, cmap)},
      {"cmap", cmap.bytes},
      {"head", HeadTable(facts, naming)},
      {"name", WriteNameTable(naming)},
  };
  std::vector<TtTableEntry> entries(facts.tables.begin(), facts.tables.begin() + facts.tableCount);
  TableBytes tail;
  std::size_t headAt = 0;
  for (const auto& [tag, bytes] : tables) {
    const std::uint32_t offset = facts.bodyLength + static_cast<std::uint32_t>(tail.Size());
    entries.push_back(TtTableEntry{TagNumber(tag), offset, static_cast<std::uint32_t>(bytes.size()),
                                   TableChecksum(bytes.data(), bytes.size())});
    if (TagNumber(tag) == TagNumber("head")) {
      headAt = tail.Size();
    }
    tail.Append(bytes);
    tail.PadTo4();
  }
  std::sort(entries.begin(), entries.end(),
            [](const TtTableEntry& a, const TtTableEntry& b) { return a.tag < b.tag; });
  unsigned power = 1;
  unsigned log = 0;
  while (power * 2 <= entries.size()) {
    power *= 2;
    ++log;
  }
  TableBytes directory;
  directory.U32(0x00010000);
  directory.U16(static_cast<std::uint16_t>(entries.size()));
  directory.U16(static_cast<std::uint16_t>(16 * power));
  directory.U16(static_cast<std::uint16_t>(log));
  directory.U16(static_cast<std::uint16_t>(16 * entries.size() - 16 * power));
  std::uint32_t sum = 0;
  for (const TtTableEntry& e : entries) {
    directory.U32(e.tag);
    directory.U32(e.checksum);
    directory.U32(e.offset);
    directory.U32(e.length);
    sum += e.checksum;
  }
  // Every table starts on a word and is padded with zeros, so the file's sum
  // is that of the directory and the tables' own.
  sum += TableChecksum(directory.Bytes().data(), directory.Size());
  tail.PutU32(headAt + kAdjustmentAt, 0xB1B0AFBA - sum);
  return TrueTypeEnds{directory.Take(), tail.Take()};
}

std::string JoinTrueType(std::string body, const TrueTypeEnds& ends) {
  body.replace(0, ends.directory.size(), ends.directory);
  return body + ends.tail;
}

std::string WriteTrueType(const TtOutlines& outlines, const TtNaming& naming) {
  TrueTypeBody body = WriteTrueTypeBody(outlines);
  const TrueTypeEnds ends = WriteTrueTypeEnds(body.facts, naming);
  return JoinTrueType(std::move(body.bytes), ends);
}
