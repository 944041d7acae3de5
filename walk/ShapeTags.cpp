/*
 * Turns a shape tag into one SVG file, or a morph shape into two. The tag's bytes go from ReadBody
 * to the vector library, which makes a shape of them; the SVG writer then draws it, asking
 * ShapeLinks for the pictures of its fills, and Write hands the text over. The item is announced
 * before the shape is parsed, so that a problem has a line to go with. All steps work on the
 * latest item, so a morph's start is handed over before its end is announced.
 */
#include "walk/ShapeTags.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "binfile/Coding.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/Svg.hpp"
#include "walk/ShapeLinks.hpp"

namespace {

// What the vector library found wrong, as the line after the tag's.
void NoteShapeProblem(const ShapeStatus& status, Item& item) {
  // The cases that return have a message of their own; the last two break out to the shared one
  // below.
  switch (status.problem) {
    case ShapeProblem::kNone:
      return;
    case ShapeProblem::kStyleNotDefined:
      item.DataProblem(ItemStatus::kDamaged, Message::kShapeStyleNotDefined,
                       Format(MessageFormat(Message::kShapeStyleNotDefined), status.number));
      return;
    case ShapeProblem::kUnknownFillType:
      item.DataProblem(ItemStatus::kDamaged, Message::kShapeFillTypeUnknown,
                       Format(MessageFormat(Message::kShapeFillTypeUnknown), status.number));
      return;
    case ShapeProblem::kEndEdgesMismatch:
      item.DataProblem(ItemStatus::kDamaged, Message::kShapeEndEdgesMismatch,
                       MessageFormat(Message::kShapeEndEdgesMismatch));
      return;
    case ShapeProblem::kRecordsEndEarly:
    case ShapeProblem::kNewStylesNotAllowed:  // a morph shape's records go wrong there
      break;
  }
  item.DataProblem(ItemStatus::kDamaged, Message::kShapeRecordsEndEarly,
                   MessageFormat(Message::kShapeRecordsEndEarly));
}

// The size of `bounds` in whole pixels, rounded up, as a thumbnail of the
// shape's SVG takes it.
void SizeFrom(const ShapeRect& bounds, Item& item) {
  const auto pixels = [](std::int32_t low, std::int32_t high) {
    // The subtraction is done in 64 bits, as the distance between two 32-bit ends may not fit in
    // 32. Reversed bounds give 0.
    const std::int64_t twips = std::max<std::int64_t>(0, std::int64_t{high} - low);
    // A pixel is 20 twips: 20 gives 1, and 21 gives 40 / 20 = 2.
    return static_cast<std::uint32_t>((twips + 19) / 20);
  };
  item.preview.width = pixels(bounds.xMin, bounds.xMax);
  item.preview.height = pixels(bounds.yMin, bounds.yMax);
}

}  // namespace

ShapeTags::ShapeTags(const WalkSettings& settings, MovieRecord& record, Handoff& handoff,
                     const PictureFiles& pictures)
    : settings_(settings),
      record_(record),
      handoff_(handoff),
      links_(std::make_unique<ShapeLinks>(pictures, record, handoff)) {}

// Defined here because the header only declares ShapeLinks, and the unique_ptr needs the whole
// type to delete it.
ShapeTags::~ShapeTags() = default;

bool ShapeTags::ReadBody(TagData& tag, std::uint32_t code, Message label, std::vector<std::uint8_t>& body) {
  if (tag.Remaining() > kMostShapeBytes) {
    // Kept for the message before NextWord takes two bytes off it.
    const std::uint32_t length = tag.Remaining();
    std::uint16_t id = 0;
    if (tag.NextWord(id)) {
      Announce(label, code, id, "");
      Latest().DataProblem(ItemStatus::kTooLarge, Message::kShapeTooLarge,
                           Format(MessageFormat(Message::kShapeTooLarge), length));
    }
    return false;
  }
  tag.ReadWhole(body, kMostShapeBytes);
  // The input may hold less than the tag claims. Two bytes are enough to go on, since the callers
  // decode the id from them; the parser judges the rest.
  return body.size() >= 2;
}

void ShapeTags::Announce(Message label, std::uint32_t code, std::uint16_t id, const char* suffix) {
  record_.Add(label, code, true, id, Format("%s%d%s.svg", settings_.baseName, id, suffix));
}

void ShapeTags::Write(SvgDocument svg) {
  // Its file may fail yet: the commit asks the mend only of a written one.
  Latest().mend = links_->Mend(svg);
  handoff_.WriteTextLatest(std::move(svg.text));
}

void ShapeTags::DefineShape(TagData& tag, std::uint32_t code, Message label) {
  std::vector<std::uint8_t> body;
  if (!ReadBody(tag, code, label, body)) {
    return;
  }
  Announce(label, code, DecodeFixed16(body.data()), "");
  VectorShape shape;
  const ShapeStatus status = ReadShapeTag(static_cast<std::uint16_t>(code), body.data(), body.size(), shape);
  if (!status.ok()) {
    NoteShapeProblem(status, Latest());
    return;
  }
  // Each form is let go once the next is made, so that a large shape is
  // held about twice at most, not three times.
  body = std::vector<std::uint8_t>();
  SizeFrom(shape.bounds, Latest());
  SvgDocument svg = WriteShapeSvg(shape, links_->Lookup());
  shape = VectorShape();
  // Known only once the SVG is drawn, since the fills are looked up during that. The count is of
  // tags: three such fills in one shape add 1.
  if (links_->LostForWantOfA()) {
    ++record_.lostFills;
  }
  Write(std::move(svg));
}

void ShapeTags::DefineMorphShape(TagData& tag, std::uint32_t code, Message label) {
  std::vector<std::uint8_t> body;
  if (!ReadBody(tag, code, label, body)) {
    return;
  }
  const std::uint16_t id = DecodeFixed16(body.data());
  Announce(label, code, id, "");
  MorphShape morph;
  const ShapeStatus status =
      ReadMorphShapeTag(static_cast<std::uint16_t>(code), body.data(), body.size(), morph);
  if (!status.ok()) {
    NoteShapeProblem(status, Latest());
    return;
  }
  body = std::vector<std::uint8_t>();
  SizeFrom(morph.startBounds, Latest());
  // Copied out because `morph` is emptied before the end's item exists.
  const ShapeRect endBounds = morph.endBounds;
  // One Lookup serves both halves, so the links of both are still known when each is given its
  // mend, and a lost fill counts once for the pair.
  MorphSvgs svgs = WriteMorphShapeSvgs(morph, links_->Lookup());
  morph = MorphShape();
  if (links_->LostForWantOfA()) {
    ++record_.lostFills;
  }
  Write(std::move(svgs.start));
  Announce(label, code, id, "_end");
  SizeFrom(endBounds, Latest());
  Write(std::move(svgs.end));
}
