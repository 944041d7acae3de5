/*
 * Turns a movie's font tags into font files and report lines. Each tag is read whole into memory
 * and goes to the catalog before the setting for fonts is looked at, so that the catalog is fed
 * either way. The file of a DefineFont tag then stays open in `waiting_`, holding one slot of
 * `open_`, until Finish completes it; that of a DefineFont4 tag is written at once. Info and name
 * tags write no file and are told only when they fail. Finish has to come after the last font tag,
 * since it asks the catalog for the final state of each font.
 */
#include "walk/FontTags.hpp"

#include <utility>

#include "binfile/Coding.hpp"
#include "fonts/FontSample.hpp"
#include "output/FileWrite.hpp"
#include "walk/Outcomes.hpp"
#include "walk/TagCodes.hpp"

namespace {

// Font files wait open from their tag to the movie's end, beside up to
// kMostMediaFilesOpen others: each with a small buffer. Their bodies are
// written in one piece, which a larger buffer would only copy.
constexpr std::size_t kFontBuffer = 4 * 1024;

// A font's name in a line of the report: a control character, which would
// break the line or pass for another, becomes U+FFFD.
std::string PrintableName(const std::string& name) {
  std::string printable;
  for (const char c : name) {
    // Without the cast, a platform whose char is signed would see bytes from 0x80 up as negative,
    // thus below 0x20, and break up every UTF-8 sequence. As it is they pass unchanged, while
    // "A\nB" becomes A, U+FFFD, B.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      printable += "\xEF\xBF\xBD";
    } else {
      printable += c;
    }
  }
  return printable;
}

// The line of a font tag's problem, and the item's status with it.
struct FontNote {
  ItemStatus status;
  Message message;
  String line;
};

FontNote Note(const FontStatus& status) {
  const auto damaged = [](Message message, String line) {
    return FontNote{ItemStatus::kDamaged, message, std::move(line)};
  };
  // For the problems whose text takes a single number, always `status.number`; those that also
  // name a glyph are formatted in their own cases.
  const auto one = [&](Message message) {
    return damaged(message, Format(MessageFormat(message), status.number));
  };
  switch (status.problem) {
    case FontProblem::kNoOutlines:
      if (status.name.empty()) {
        return FontNote{ItemStatus::kReported, Message::kFontNoOutlinesNoName,
                        MessageFormat(Message::kFontNoOutlinesNoName)};
      }
      return FontNote{ItemStatus::kReported, Message::kFontNoOutlines,
                      Format(MessageFormat(Message::kFontNoOutlines), PrintableName(status.name).c_str())};
    case FontProblem::kGlyphOffsetPastTag:
      return one(Message::kFontGlyphOffsetPastTag);
    case FontProblem::kGlyphRecordsEndEarly:
      return one(Message::kFontGlyphRecordsEndEarly);
    case FontProblem::kGlyphNewStyles:
      return one(Message::kFontGlyphNewStyles);
    case FontProblem::kStyleNotDefined:
      return damaged(Message::kFontStyleNotDefined,
                     Format(MessageFormat(Message::kFontStyleNotDefined), status.number, status.glyph));
    case FontProblem::kCodeTableShort:
      return damaged(Message::kFontCodeTableShort,
                     Format(MessageFormat(Message::kFontCodeTableShort), status.number, status.glyph));
    case FontProblem::kFontNotDefined:
      return one(Message::kFontNotDefined);
    // These leave the switch for the line below it, which takes no number, so that every status
    // gives some line.
    case FontProblem::kFieldsEndEarly:
    case FontProblem::kNone:
      break;
  }
  return damaged(Message::kFontFieldsEndEarly, MessageFormat(Message::kFontFieldsEndEarly));
}

void NoteFontProblem(const FontStatus& status, Item& item) {
  const FontNote note = Note(status);
  item.DataProblem(note.status, note.message, note.line);
}

}  // namespace

FontTags::FontTags(const WalkSettings& settings, int swfVersion, MovieRecord& record, OpenFiles& open)
    : settings_(settings), record_(record), open_(open), catalog_(swfVersion) {}

Item& FontTags::Announce(Message label, std::uint32_t code, std::uint16_t id, const char* extension) {
  // With id 7 and "ttf" the name is the base name followed by "7.ttf". The reference returned
  // points into the record's vector of items and holds only until the next item is added.
  return record_.Add(label, code, true, id, Format("%s%d.%s", settings_.baseName, id, extension));
}

Item& FontTags::Problem(Message label, std::uint32_t code, std::uint16_t id) {
  Item& item = record_.Add(label, code, true, id, String());
  item.ownLine = false;
  return item;
}

void FontTags::NoteUnread(WholeTag read, std::uint32_t length, std::uint16_t id, Message cut, Item& item) {
  if (read == WholeTag::kTooLarge) {
    item.DataProblem(ItemStatus::kTooLarge, Message::kFontTooLarge,
                     Format(MessageFormat(Message::kFontTooLarge), length));
  } else {
    item.DataProblem(ItemStatus::kDamaged, cut, Format(MessageFormat(cut), id));
  }
}

void FontTags::DefineFont(TagData& tag, std::uint32_t code) {
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  std::uint32_t length = 0;
  const WholeTag read = ReadWholeTag(tag, kMaxFontTag, body, id, length);
  // Without an id there is nothing to name a file or a line by, so the tag is passed over
  // silently.
  if (read == WholeTag::kNoId) {
    return;
  }
  FontFile font;
  // Only a whole body is parsed. For any other, `font` stays as constructed and the reason is told
  // from `read` further down.
  if (read == WholeTag::kWhole) {
    font = catalog_.DefineFont(static_cast<std::uint16_t>(code), body.data(), body.size());
  }
  if (!settings_.fonts) {
    return;
  }
  const Message label = code == kTagDefineFont    ? Message::kLabelDefineFont
                        : code == kTagDefineFont2 ? Message::kLabelDefineFont2
                                                  : Message::kLabelDefineFont3;
  Item& item = Announce(label, code, id, "ttf");
  // The id now belongs to this font. Were the old entry kept and this font damaged, a later info
  // tag's problem would land on the line of the font before it.
  itemOfFont_.erase(id);
  if (read != WholeTag::kWhole) {
    NoteUnread(read, length, id, Message::kFontCutShort, item);
  } else if (!font.status.ok()) {
    NoteFontProblem(font.status, item);
  } else {
    // An index, not a pointer: the vector of items may move as it grows. Announce has just added
    // the item, so it is the last one.
    itemOfFont_[id] = record_.items.size() - 1;
    WriteBody(font.body, font.handle);
  }
}

void FontTags::WriteBody(const std::string& body, std::size_t handle) {
  const std::size_t item = record_.items.size() - 1;
  // The reason that is recorded when `open_` has no slot left and no file is tried at all.
  FileError error{0, Refusal::kTooManyFontsOpen};
  if (open_.Take()) {
    auto file = std::make_unique<OutputFile>();
    file->File().SetBufferSize(kFontBuffer);
    if (file->Open(record_.items[item].wanted, settings_.plan, error)) {
      const auto length = static_cast<std::uint32_t>(body.size());
      file->File().WriteBytes(reinterpret_cast<const std::uint8_t*>(body.data()), length);
      // From here `waiting_` owns the file, and the slot stays taken until Finish gives it back.
      // `length` is kept because the tail of the file is to start there.
      waiting_.push_back(Waiting{item, handle, length, std::move(file)});
      return;
    }
    // The file did not open, so no entry in `waiting_` will ever give this slot back.
    open_.Give();
  }
  RecordResult(FileResult{FileOutcome::kNotCreated, error, TemporaryFile(), 0}, record_.items[item], record_);
}

void FontTags::FontInfo(TagData& tag, std::uint32_t code) {
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  std::uint32_t length = 0;
  const WholeTag read = ReadWholeTag(tag, kMaxFontTag, body, id, length);
  if (read == WholeTag::kNoId) {
    return;
  }
  FontStatus status;
  if (read == WholeTag::kWhole) {
    status = catalog_.FontInfo(static_cast<std::uint16_t>(code), body.data(), body.size());
  }
  // A tag that was read and understood gets no line; the catalog has already taken what it says.
  if (!settings_.fonts || (read == WholeTag::kWhole && status.ok())) {
    return;
  }
  const Message label =
      code == kTagDefineFontInfo ? Message::kLabelDefineFontInfo : Message::kLabelDefineFontInfo2;
  if (read != WholeTag::kWhole || status.problem == FontProblem::kFieldsEndEarly) {
    // The tag may be whole and still end before its own fields do. It is then told as cut, so that
    // both cases share one text.
    NoteUnread(read == WholeTag::kWhole ? WholeTag::kCut : read, length, id, Message::kFontInfoEndsEarly,
               Problem(label, code, id));
  } else if (status.problem != FontProblem::kCodeTableShort) {
    NoteFontProblem(status, Problem(label, code, id));
  } else {
    // The font's own line tells it, since its file is not to be kept.
    const auto font = itemOfFont_.find(id);
    // A font that already has a problem keeps the line of its first one. An id without an entry,
    // such as one whose latest definition was damaged, gets nothing more either.
    if (font != itemOfFont_.end() && !record_.items[font->second].hasProblem) {
      NoteFontProblem(status, record_.items[font->second]);
    }
  }
}

void FontTags::FontName(TagData& tag, std::uint32_t code) {
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  std::uint32_t length = 0;
  const WholeTag read = ReadWholeTag(tag, kMaxFontTag, body, id, length);
  if (read == WholeTag::kNoId) {
    return;
  }
  FontStatus status;
  if (read == WholeTag::kWhole) {
    status = catalog_.FontName(body.data(), body.size());
  }
  if (!settings_.fonts || (read == WholeTag::kWhole && status.ok())) {
    return;
  }
  Item& item = Problem(Message::kLabelDefineFontName, code, id);
  // As in FontInfo, a whole tag whose fields run out is told as a cut one. Every other problem
  // goes on the name tag's own line, never on the font's.
  if (read != WholeTag::kWhole || status.problem == FontProblem::kFieldsEndEarly) {
    NoteUnread(read == WholeTag::kWhole ? WholeTag::kCut : read, length, id, Message::kFontNameEndsEarly,
               item);
  } else {
    NoteFontProblem(status, item);
  }
}

void FontTags::DefineFont4(TagData& tag, std::uint32_t code) {
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  std::uint32_t length = 0;
  const WholeTag read = ReadWholeTag(tag, kMaxFontTag, body, id, length);
  if (read == WholeTag::kNoId) {
    return;
  }
  StoredFont font;
  if (read == WholeTag::kWhole) {
    font = catalog_.DefineFont4(body.data(), body.size());
  }
  if (!settings_.fonts) {
    return;
  }
  Item& item = Announce(Message::kLabelDefineFont4, code, id, "otf");
  // The entry is dropped and not replaced, so a short code table found later for this id is not
  // put on the line of the font that had the id before.
  itemOfFont_.erase(id);
  if (read != WholeTag::kWhole) {
    NoteUnread(read, length, id, Message::kFontCutShort, item);
    return;
  }
  if (!font.status.ok()) {
    NoteFontProblem(font.status, item);
    return;
  }
  // The font's data is a stretch of `body`, given by `dataOffset` and `dataLength`, and is written
  // straight from there. `body` therefore has to live until both the write and the sample below
  // are done.
  RecordResult(WriteFile(item.wanted, settings_.plan,
                         [&](BinaryFile& output) {
                           output.WriteBytes(body.data() + font.dataOffset,
                                             static_cast<std::uint32_t>(font.dataLength));
                         }),
               record_.items.back(), record_);
  // Asked only after RecordResult, since it is the recorded outcome that decides whether a file is
  // kept to show a sample of.
  if (settings_.preview && record_.items.back().KeepsFile()) {
    record_.items.back().preview.sample =
        OpenTypeSample(body.data() + font.dataOffset, font.dataLength, kPreviewFontCharacters);
  }
}

void FontTags::Finish() {
  for (Waiting& font : waiting_) {
    OutputFile& file = *font.file;
    TrueTypeEnds ends;
    // A font that a later tag damaged has its line saying so, and no file.
    if (catalog_.Ends(font.handle, ends)) {
      BinaryFile& out = file.File();
      // The directory replaces the first bytes of the body already written, then the tail goes on
      // where the body ended: with a `bodyLength` of 1000, at offset 1000. Without the second
      // SetPos the tail would overwrite the glyphs that follow the directory.
      out.SetPos(0);
      out.WriteBytes(reinterpret_cast<const std::uint8_t*>(ends.directory.data()),
                     static_cast<std::uint32_t>(ends.directory.size()));
      out.SetPos(font.bodyLength);
      out.WriteBytes(reinterpret_cast<const std::uint8_t*>(ends.tail.data()),
                     static_cast<std::uint32_t>(ends.tail.size()));
      FileError error;
      const bool closed = file.Finish(error);
      RecordResult(Finished(file, closed, error), record_.items[font.item], record_);
      if (settings_.preview) {
        record_.items[font.item].preview.sample = catalog_.SampleOf(font.handle, kPreviewFontCharacters);
      }
    }
    // Reached with or without ends. The file is let go before its slot is given back, so that
    // there are never more files open than slots taken.
    font.file.reset();
    open_.Give();
  }
  // With the list empty, FirstWaiting gives SIZE_MAX again.
  waiting_.clear();
}
