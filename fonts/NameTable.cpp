/*
 * Builds a font's name table from pairs of a name id and a UTF-8 text. Each text becomes UTF-16BE
 * in one shared pool of strings and gets a 12-byte record saying where it lies there; a 6-byte
 * header, the records and the pool are then joined. The bold and italic flags choose the
 * subfamily, which also goes into the full and unique names.
 */
#include "fonts/NameTable.hpp"

#include <cstring>
#include <utility>
#include <vector>

#include "fonts/TableBytes.hpp"
#include "fonts/Unicode.hpp"

namespace {

// Seven names of this many bytes at most keep every offset within 16 bits.
constexpr std::size_t kMaxNameBytes = 8190;

// UTF-16BE, as Windows names are stored.
std::string Utf16(const std::string& utf8) {
  TableBytes t;
  for (char32_t c : DecodeUtf8(utf8)) {
    // Stops before a character that would not fit whole, so a surrogate pair is never cut in half.
    if (t.Size() + (c >= 0x10000 ? 4 : 2) > kMaxNameBytes) {
      break;
    }
    if (c >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600, which gives the pair 0xD83D 0xDE00.
      c -= 0x10000;
      t.U16(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
      t.U16(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      t.U16(static_cast<std::uint16_t>(c));
    }
  }
  return t.Take();
}

}  // namespace

const char* SubfamilyName(bool bold, bool italic) {
  return bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular");
}

std::string PostScriptName(const std::string& family, bool bold, bool italic) {
  const std::string style = bold ? (italic ? "-BoldItalic" : "-Bold") : (italic ? "-Italic" : "");
  std::string name;
  for (const char c : family) {
    // The style's length counts from the first letter on, so a long family is cut and the style
    // stays whole: "-Bold" leaves 58 letters.
    if (c > 32 && c < 127 && std::strchr("[](){}<>/%", c) == nullptr && name.size() + style.size() < 63) {
      name.push_back(c);
    }
  }
  return (name.empty() ? "Font" : name) + style;
}

std::string WriteNameTable(const TtNaming& naming) {
  const std::string subfamily = SubfamilyName(naming.bold, naming.italic);
  const std::string full = naming.bold || naming.italic ? naming.family + " " + subfamily : naming.family;
  // Ids must rise in this list: the format wants sorted records, and these differ in nothing but
  // the id.
  std::vector<std::pair<std::uint16_t, std::string>> names;
  if (!naming.copyright.empty()) {
    names.emplace_back(0, naming.copyright);
  }
  names.emplace_back(1, naming.family);
  names.emplace_back(2, subfamily);
  names.emplace_back(3, "zorbx: " + full);
  names.emplace_back(4, full);
  names.emplace_back(5, "Version 1.000");
  names.emplace_back(6, PostScriptName(naming.family, naming.bold, naming.italic));
  TableBytes records;
  std::string strings;
  for (const auto& [id, text] : names) {
    const std::string stored = Utf16(text);
    records.U16(3);       // Windows
    records.U16(1);       // Unicode BMP
    records.U16(0x0409);  // English
    records.U16(id);
    records.U16(ClampU16(static_cast<std::int64_t>(stored.size())));
    // The offset is the pool's size before this text joins it.
    records.U16(ClampU16(static_cast<std::int64_t>(strings.size())));
    strings += stored;
  }
  TableBytes t;
  t.U16(0);
  t.U16(static_cast<std::uint16_t>(names.size()));
  t.U16(static_cast<std::uint16_t>(6 + 12 * names.size()));
  t.Append(records.Bytes());
  t.Append(strings);
  return t.Take();
}
