// The kinds of asset that a run writes, which --only names, the note of what
// was passed over counts and the summary adds up.
#ifndef ZORBX_REPORT_KINDS_HPP
#define ZORBX_REPORT_KINDS_HPP

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "report/Messages.hpp"
#include "strlib/String.hpp"

enum class Kind {
  kPictures,
  kSounds,
  kVideo,
  kBinary,
  kShapes,
  kFonts,
  kTexts,
};

constexpr std::size_t kKindCount = 7;

// Which kinds, by Kind.
using KindSet = std::bitset<kKindCount>;
// A count for each kind, by Kind.
using KindCounts = std::array<std::uint64_t, kKindCount>;

constexpr std::size_t KindIndex(Kind kind) { return static_cast<std::size_t>(kind); }

// The word that --only takes for `kind`.
// KindName(Kind::kPictures) == "pictures", KindName(Kind::kBinary) == "binary"
const char* KindName(Kind kind);

// The kind of the files of the items that `label` names; false for the
// labels of lines that name no file of a kind (the JPEG tables, a stream
// block, a video frame).
// KindOfLabel(Message::kLabelDefineSound, kind) == true, kind == Kind::kSounds
bool KindOfLabel(Message label, Kind& kind);

// `n` things of `kind`, as the note and the summary count them.
// KindCount(Kind::kPictures, 1) == "1 picture", KindCount(Kind::kBinary, 3) == "3 data files"
String KindCount(Kind kind, std::uint64_t n);

// The counts that are not 0, each by KindCount, in the order of Kind and
// separated by commas; empty when all are 0.
// CountsByKind({2, 0, 1, 0}) == "2 pictures, 1 video"
String CountsByKind(const KindCounts& counts);

#endif  // ZORBX_REPORT_KINDS_HPP
