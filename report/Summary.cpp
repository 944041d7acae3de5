/*
 * Adds up what the movies of a run came to and puts the totals into words. RunCounts::Add folds
 * one record into the running counters: its status once, then its items one by one. SummaryText
 * builds two optional parts from them, how failed movies ended and what became of the files, and
 * Joined leaves out separators beside empty parts.
 */
#include "report/Summary.hpp"

#include <numeric>

#include "report/Messages.hpp"

namespace {

String Count(Message message, std::uint64_t n) {
  return Format(MessageFormat(message), static_cast<unsigned long long>(n));
}

// `part` after `text`, separated by `separator` when both hold something.
String Joined(const String& text, Message separator, const String& part) {
  if (part.Length() == 0) {
    return text;
  }
  return text.Length() == 0 ? part : text + MessageFormat(separator) + part;
}

}  // namespace

void RunCounts::Add(const MovieRecord& record) {
  ++movies;
  switch (record.status) {
    case MovieStatus::kOk:
      break;
    case MovieStatus::kCut:
      ++cut;
      break;
    case MovieStatus::kNotValid:
      ++notValid;
      break;
    case MovieStatus::kReadError:
    case MovieStatus::kCannotOpen:
      ++unreadable;
      break;
  }
  for (const Item& item : record.items) {
    // Counted before the test for a kept file, so that damage shows in the summary even where the
    // item left no file.
    if (item.status == ItemStatus::kDamaged || item.status == ItemStatus::kDamagedKept) {
      ++damaged;
    }
    Kind kind = Kind::kPictures;
    if (!item.KeepsFile() || !KindOfLabel(item.label, kind)) {
      continue;
    }
    // An unchanged file adds neither to the files by kind nor to the bytes, so those two totals
    // cover the same files.
    if (item.unchanged) {
      ++unchanged;
    } else {
      ++files[KindIndex(kind)];
      bytes += item.bytes;
    }
  }
}

std::uint64_t RunCounts::Files() const {
  // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
  return std::accumulate(files.begin(), files.end(), std::uint64_t{0});
}

String SiBytes(std::uint64_t bytes) {
  if (bytes == 1) {
    return MessageFormat(Message::kByteOne);
  }
  if (bytes < 1000) {
    return Count(Message::kBytes, bytes);
  }
  constexpr Message kUnits[] = {Message::kKilobytes, Message::kMegabytes, Message::kGigabytes,
                                Message::kTerabytes};
  // 1250000 bytes start as 1250.0 kB, pass the loop once and end as 1.25 in MB. Terabytes are the
  // last unit, so larger values just grow there.
  double value = static_cast<double>(bytes) / 1000.0;
  std::size_t unit = 0;
  // 999.96 kB is written as 1.0 MB, not as 1000.0 kB.
  while (value >= 999.95 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  return Format(MessageFormat(kUnits[unit]), value);
}

String SummaryText(const RunCounts& counts, bool listing) {
  String ends;
  ends =
      Joined(ends, Message::kCountSeparator, counts.cut > 0 ? Count(Message::kSummaryCut, counts.cut) : "");
  ends = Joined(ends, Message::kCountSeparator,
                counts.notValid > 0 ? Count(Message::kSummaryNotValid, counts.notValid) : "");
  ends = Joined(ends, Message::kCountSeparator,
                counts.unreadable > 0 ? Count(Message::kSummaryUnreadable, counts.unreadable) : "");
  String text = Count(Message::kSummaryMovies, counts.movies);
  if (ends.Length() > 0) {
    text = text + Format(MessageFormat(Message::kSummaryEnds), ends);
  }
  String groups;
  // Without files the bytes are left out too, and the damaged or unchanged count then comes first,
  // with no separator before it.
  if (counts.Files() > 0) {
    const String files =
        CountsByKind(counts.files) + MessageFormat(Message::kCountSeparator) + SiBytes(counts.bytes);
    groups = Format(MessageFormat(listing ? Message::kSummaryListed : Message::kSummaryWritten), files);
  }
  groups = Joined(groups, Message::kSummaryGroup,
                  counts.damaged > 0 ? Count(Message::kSummaryDamaged, counts.damaged) : "");
  groups = Joined(groups, Message::kSummaryGroup,
                  counts.unchanged > 0 ? Count(Message::kSummaryUnchanged, counts.unchanged) : "");
  return groups.Length() > 0 ? text + MessageFormat(Message::kSummaryFiles) + groups : text;
}
