/*
 * Ties each kind of asset to its wording and to the item labels that belong to it. A label is
 * mapped to a Kind by a switch; a Kind is then the index into a table of messages, whose texts
 * come from MessageFormat. CountsByKind builds its list from KindCount, so a single count and a
 * list are worded alike.
 */
#include "report/Kinds.hpp"

#include "report/Messages.hpp"

namespace {

// The messages for one kind: its name, then the formats for a count of one and for other counts.
// The rows of kKindTexts must stand in the order of Kind, as KindIndex picks them by position.
struct KindTexts {
  Message name;
  Message one;
  Message many;
};

// By Kind.
constexpr KindTexts kKindTexts[kKindCount] = {
    {Message::kKindPictures, Message::kCountPicture, Message::kCountPictures},
    {Message::kKindSounds, Message::kCountSound, Message::kCountSounds},
    {Message::kKindVideo, Message::kCountVideo, Message::kCountVideos},
    {Message::kKindBinary, Message::kCountData, Message::kCountDatas},
    {Message::kKindShapes, Message::kCountShape, Message::kCountShapes},
    {Message::kKindFonts, Message::kCountFont, Message::kCountFonts},
    {Message::kKindTexts, Message::kCountText, Message::kCountTexts},
};

}  // namespace

// Sets `kind` only when it returns true; otherwise the caller's value stays. A new label for items
// with files needs its case here, or it counts as having no kind.
bool KindOfLabel(Message label, Kind& kind) {
  switch (label) {
    case Message::kLabelDefineBits:
    case Message::kLabelDefineBits2:
    case Message::kLabelDefineBits3:
    case Message::kLabelDefineBits4:
    case Message::kLabelLossless:
    case Message::kLabelLossless2:
      kind = Kind::kPictures;
      return true;
    case Message::kLabelDefineSound:
    case Message::kLabelSoundStream:
      kind = Kind::kSounds;
      return true;
    case Message::kLabelDefineVideoStream:
      kind = Kind::kVideo;
      return true;
    case Message::kLabelDefineBinaryData:
      kind = Kind::kBinary;
      return true;
    case Message::kLabelDefineShape:
    case Message::kLabelDefineShape2:
    case Message::kLabelDefineShape3:
    case Message::kLabelDefineShape4:
    case Message::kLabelDefineMorphShape:
    case Message::kLabelDefineMorphShape2:
      kind = Kind::kShapes;
      return true;
    case Message::kLabelDefineFont:
    case Message::kLabelDefineFont2:
    case Message::kLabelDefineFont3:
    case Message::kLabelDefineFont4:
      kind = Kind::kFonts;
      return true;
    case Message::kLabelDefineText:
    case Message::kLabelDefineText2:
    case Message::kLabelDefineEditText:
      kind = Kind::kTexts;
      return true;
    default:
      return false;
  }
}

// The pointer is to a text of the message table, which the caller does not own.
const char* KindName(Kind kind) { return MessageFormat(kKindTexts[KindIndex(kind)].name); }

// Only 1 takes the singular, so 0 gives "0 pictures".
String KindCount(Kind kind, std::uint64_t n) {
  const KindTexts& texts = kKindTexts[KindIndex(kind)];
  // The formats use %llu, and std::uint64_t is unsigned long on some platforms, hence the cast.
  return Format(MessageFormat(n == 1 ? texts.one : texts.many), static_cast<unsigned long long>(n));
}

// For 2 pictures and 1 video, k = 0 makes "2 pictures", k = 1 is skipped, and k = 2 appends ", 1
// video".
String CountsByKind(const KindCounts& counts) {
  String text;
  for (std::size_t k = 0; k < kKindCount; ++k) {
    if (counts[k] == 0) {
      continue;
    }
    const String count = KindCount(static_cast<Kind>(k), counts[k]);
    // The separator goes before every count but the first one shown, which need not be that of the
    // first kind.
    text = text.Length() == 0 ? count : text + MessageFormat(Message::kCountSeparator) + count;
  }
  return text;
}
