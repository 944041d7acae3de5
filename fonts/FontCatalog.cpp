/*
 * Gathers what a movie's tags say about its fonts in an append-only list, with a map from each id
 * to its latest entry. DefineFont makes the body at once and keeps an entry that FontInfo and
 * FontName fill in by id, so the defining tag must come before theirs. Ends and SampleOf go by
 * handle, an index into the list.
 */
#include "fonts/FontCatalog.hpp"

#include <unordered_set>
#include <utility>

#include "fonts/FontRecords.hpp"
#include "fonts/FontSample.hpp"
#include "fonts/Unicode.hpp"

namespace {

FontStatus NotDefined(std::uint16_t id) {
  return FontStatus{FontProblem::kFontNotDefined, id, 0, std::string()};
}

// A font without a stored name still needs a family in its file.
std::string FamilyName(const std::string& name, std::uint16_t id) {
  return name.empty() ? "Font " + std::to_string(id) : name;
}

}  // namespace

FontCatalog::Entry* FontCatalog::Find(std::uint16_t id) {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &fonts_[found->second];
}

// An id defined again, say at index 0 and then 3, leads to 3 from then on, while handle 0 still
// reaches the first font.
void FontCatalog::Define(std::uint16_t id, Entry entry) {
  byId_[id] = fonts_.size();
  fonts_.push_back(std::move(entry));
}

FontFile FontCatalog::DefineFont(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n) {
  FontRecord font;
  FontFile file;
  file.status = ReadFontTag(tagCode, body, n, swfVersion_, font);
  file.shiftJis = font.shiftJis;
  if (file.status.ok() && !font.hasOutlines) {
    file.status = FontStatus{FontProblem::kNoOutlines, 0, 0, font.name};
  }
  Entry entry;
  entry.naming = TtNaming{FamilyName(font.name, font.id), std::string(), font.bold, font.italic, font.codes};
  entry.glyphCount = font.outlines.glyphs.size();
  if (file.status.ok()) {
    TrueTypeBody made = WriteTrueTypeBody(font.outlines);
    file.body = std::move(made.bytes);
    entry.facts = made.facts;
    entry.written = true;
    // Define appends the entry at this very index, so the size is read before it runs.
    file.handle = fonts_.size();
  }
  // A shorter body holds no whole id to define.
  if (n >= 2) {
    Define(font.id, std::move(entry));
  }
  return file;
}

FontStatus FontCatalog::FontInfo(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n) {
  FontInfoRecord info;
  const FontStatus status = ReadFontInfoTag(tagCode, body, n, swfVersion_, info);
  if (!status.ok()) {
    return status;
  }
  Entry* font = Find(info.id);
  if (font == nullptr) {
    return NotDefined(info.id);
  }
  font->naming.family = FamilyName(info.name, info.id);
  font->naming.bold = info.bold;
  font->naming.italic = info.italic;
  // The new name and style stay even so. With 8 codes for 10 glyphs the status carries 8 and 10,
  // and CodesOf gives an empty list.
  if (info.codes.size() < font->glyphCount) {
    font->naming.codes.clear();
    font->damaged = true;
    return FontStatus{FontProblem::kCodeTableShort, static_cast<std::uint32_t>(info.codes.size()),
                      static_cast<std::uint32_t>(font->glyphCount), std::string()};
  }
  // This can only cut: a code past the last glyph would map to a glyph the font lacks.
  info.codes.resize(font->glyphCount);
  font->naming.codes = std::move(info.codes);
  return {};
}

FontStatus FontCatalog::FontName(const std::uint8_t* body, std::size_t n) {
  FontNameRecord record;
  const FontStatus status = ReadFontNameTag(body, n, swfVersion_, record);
  if (!status.ok()) {
    return status;
  }
  Entry* font = Find(record.id);
  if (font == nullptr) {
    return NotDefined(record.id);
  }
  font->naming.copyright = record.copyright;
  return {};
}

StoredFont FontCatalog::DefineFont4(const std::uint8_t* body, std::size_t n) {
  Font4Record record;
  StoredFont stored;
  stored.status = ReadFont4Tag(body, n, swfVersion_, record);
  if (!stored.status.ok()) {
    return stored;
  }
  // Comes before the length check, so that a font without data still counts as defined.
  Define(record.id, Entry{});
  if (record.dataLength == 0) {
    stored.status = FontStatus{FontProblem::kNoOutlines, 0, 0, record.name};
  }
  stored.dataOffset = record.dataOffset;
  stored.dataLength = record.dataLength;
  return stored;
}

bool FontCatalog::Ends(std::size_t handle, TrueTypeEnds& ends) const {
  if (handle >= fonts_.size() || !fonts_[handle].written || fonts_[handle].damaged) {
    return false;
  }
  ends = WriteTrueTypeEnds(fonts_[handle].facts, fonts_[handle].naming);
  return true;
}

std::string FontCatalog::SampleOf(std::size_t handle, std::size_t most) const {
  std::string sample;
  if (handle >= fonts_.size()) {
    return sample;
  }
  std::unordered_set<std::uint16_t> seen;
  for (const std::uint16_t code : fonts_[handle].naming.codes) {
    // Tested before adding, so a `most` of 0 gives an empty string; repeats and codes that do not
    // show use up none of it.
    if (seen.size() >= most) {
      break;
    }
    if (ShowsInSample(code) && seen.insert(code).second) {
      AppendUtf8(sample, code);
    }
  }
  return sample;
}

// The pointer holds until the next Define, which may move the entries.
const std::vector<std::uint16_t>* FontCatalog::CodesOf(std::uint16_t id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &fonts_[found->second].naming.codes;
}
