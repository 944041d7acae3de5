/*
 * Turns the bytes of a text tag into a line of the record and, when the text is kept, a file. Both
 * public methods go the same way: ReadTag fetches the body and id, a reader decodes them into a
 * TextResult, and Write records the outcome. A tag that is too large gets its line from ReadTag
 * and does not reach a reader. Nothing is carried from one tag to the next here except through the
 * record.
 */
#include "walk/TextTags.hpp"

#include <vector>

#include "output/FileWrite.hpp"
#include "report/Utf8Text.hpp"
#include "walk/Outcomes.hpp"
#include "walk/TagCodes.hpp"
#include "walk/WholeTag.hpp"

namespace {

// The line of a text's problem; none for a text that is whole, or has no
// text to tell of.
Message TextMessage(TextProblem problem, bool editField) {
  switch (problem) {
    case TextProblem::kFontNotDefined:
      return Message::kTextFontNotDefined;
    case TextProblem::kGlyphsWithoutFont:
      return Message::kTextGlyphsWithoutFont;
    case TextProblem::kNoEndRecord:
      return Message::kTextNoEndRecord;
    case TextProblem::kFieldsTooWide:
      return Message::kTextFieldsTooWide;
    case TextProblem::kRecordsEndEarly:
    case TextProblem::kNone:
    case TextProblem::kNoText:
      break;
  }
  // kNone ends up here too; Write leaves that line unused when it keeps the text.
  return editField ? Message::kTextFieldsEndEarly : Message::kTextRecordsEndEarly;
}

}  // namespace

bool TextTags::ReadTag(TagData& tag, Message label, std::uint32_t code, std::vector<std::uint8_t>& body,
                       std::uint16_t& id) {
  std::uint32_t length = 0;
  // A tag that the movie's end cuts is the texts' readers' to tell: its
  // records or fields end early.
  const WholeTag read = ReadWholeTag(tag, kMaxFontTag, body, id, length);
  if (read == WholeTag::kTooLarge) {
    // The id was peeked before the size was checked, so the name can still hold it: base name
    // "movie" and id 7 give "movie7.txt". The extension is .txt for edit fields too, as their
    // content has not been read.
    Item& item = record_.Add(label, code, true, id, Format("%s%d.txt", settings_.baseName, id));
    item.DataProblem(ItemStatus::kTooLarge, Message::kTextTooLarge,
                     Format(MessageFormat(Message::kTextTooLarge), length));
  }
  return read == WholeTag::kWhole || read == WholeTag::kCut;
}

void TextTags::Write(const TextResult& text, Message label, std::uint32_t code, std::uint16_t id) {
  Item& item = record_.Add(label, code, true, id,
                           Format("%s%d.%s", settings_.baseName, id, text.html ? "html" : "txt"));
  const bool told = text.problem != TextProblem::kNone;
  const Message message = TextMessage(text.problem, code == kTagDefineEditText);
  // Only these two messages are formatted with the result's number.
  const String line =
      text.problem == TextProblem::kFontNotDefined || text.problem == TextProblem::kFieldsTooWide
          ? Format(MessageFormat(message), text.number)
          : String(MessageFormat(message));
  // The problem then becomes the item's status, and no file is written.
  if (!text.keep) {
    item.DataProblem(ItemStatus::kDamaged, message, line);
    return;
  }
  if (settings_.preview) {
    item.preview.sample = FirstCodePoints(text.text, kPreviewCodePoints);
  }
  RecordResult(WriteFile(item.wanted, settings_.plan,
                         [&](BinaryFile& output) {
                           output.WriteBytes(reinterpret_cast<const std::uint8_t*>(text.text.data()),
                                             static_cast<std::uint32_t>(text.text.size()));
                         }),
               record_.items.back(), record_);
  Item& written = record_.items.back();
  // Glyphs left out of a text that is kept: its file holds the rest.
  if (told && written.status == ItemStatus::kWritten) {
    written.DataProblem(ItemStatus::kWritten, message, line);
  }
}

void TextTags::DefineText(TagData& tag, std::uint32_t code) {
  const Message label = code == kTagDefineText ? Message::kLabelDefineText : Message::kLabelDefineText2;
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  if (!ReadTag(tag, label, code, body, id)) {
    return;
  }
  Write(ReadStaticText(static_cast<std::uint16_t>(code), body.data(), body.size(), fonts_), label, code, id);
}

void TextTags::DefineEditText(TagData& tag, std::uint32_t code) {
  std::vector<std::uint8_t> body;
  std::uint16_t id = 0;
  if (!ReadTag(tag, Message::kLabelDefineEditText, code, body, id)) {
    return;
  }
  const TextResult text = ReadEditText(body.data(), body.size(), swfVersion_);
  // A field without text gets neither a line nor a file.
  if (text.problem != TextProblem::kNoText) {
    Write(text, Message::kLabelDefineEditText, code, id);
  }
}
