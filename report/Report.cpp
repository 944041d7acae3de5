/*
 * Turns a finished MovieRecord into the texts a run prints: the text report, the same facts as one
 * line of JSON, and the diagnostics for standard error. The three builders only read the record
 * and return strings, so writing them out is left to the caller. They share the helpers that pick
 * a problem's line, a status name or a failure's reason, which keeps the outputs in step. The
 * wording comes from the message table, and items are told in the order the record holds them.
 */
#include "report/Report.hpp"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "report/Utf8Text.hpp"

namespace {

std::string Text(const String& text) { return text.CStr(); }
std::string Text(Message message) { return MessageFormat(message); }

// Goes by the message and not the status. Item::problem starts out as kErrorWriting, so an item
// without a problem passes this test too: check hasProblem first, as the callers here do.
bool IsFileFailure(const Item& item) {
  return item.problem == Message::kErrorCreating || item.problem == Message::kErrorWriting;
}

}  // namespace

// A file failure stores its reason in `error` and leaves problemLine alone, so its line is the
// bare table entry. That entry is used without formatting, so those two messages must take no
// arguments.
std::string ProblemLine(const Item& item) {
  return IsFileFailure(item) ? MessageFormat(item.problem) : item.problemLine.CStr();
}

Message MovieStatusName(MovieStatus status) {
  switch (status) {
    case MovieStatus::kOk:
      break;
    case MovieStatus::kCut:
      return Message::kMovieCut;
    case MovieStatus::kReadError:
      return Message::kMovieReadError;
    case MovieStatus::kNotValid:
      return Message::kMovieNotValid;
    case MovieStatus::kCannotOpen:
      return Message::kMovieCannotOpen;
  }
  return Message::kMovieOk;
}

Message ItemStatusName(const Item& item, bool listing) {
  // Being unchanged outranks the status, except for a file kept from damaged data: the damage
  // matters more to the reader than that the bytes were the same.
  if (item.unchanged && item.status != ItemStatus::kDamagedKept) {
    return Message::kItemUnchanged;
  }
  switch (item.status) {
    case ItemStatus::kTables:
      // Tables have one status whether or not the run writes, so `listing` decides here; other
      // items carry kListed themselves.
      return listing ? Message::kItemListed : Message::kItemWritten;
    case ItemStatus::kWritten:
      break;
    case ItemStatus::kListed:
      return Message::kItemListed;
    case ItemStatus::kReported:
      return Message::kItemReported;
    case ItemStatus::kDamaged:
    case ItemStatus::kDamagedKept:
      return Message::kItemDamaged;
    case ItemStatus::kTooLarge:
      return Message::kItemTooLarge;
    case ItemStatus::kError:
      return Message::kItemError;
  }
  return Message::kItemWritten;
}

String SystemReason(int systemError) {
  switch (systemError) {
    // Without this case strerror_r would give its text for success as the reason of a failure.
    case 0:
      return MessageFormat(Message::kNoSystemReason);
    case ELOOP:  // what opening with O_NOFOLLOW gives for a link
      return MessageFormat(Message::kSymbolicLink);
    case EBADMSG:  // what the decoders give for damaged data
      return MessageFormat(Message::kDamagedCompressedData);
    default: {
      char buffer[256];
      // The GNU strerror_r, which gives its text rather than filling the buffer.
      return strerror_r(systemError, buffer, sizeof buffer);
    }
  }
}

String FileReason(const FileError& error) {
  // A refusal is the program's own decision and goes before systemError, which is consulted only
  // for kNone.
  switch (error.refusal) {
    case Refusal::kNotRegularFile:
      return MessageFormat(Message::kNotRegularFile);
    case Refusal::kTooManyOpen:
      return Format(MessageFormat(Message::kTooManyMediaFiles), kMostMediaFilesOpen);
    case Refusal::kTooManyFontsOpen:
      return Format(MessageFormat(Message::kTooManyFontFiles), kMostMediaFilesOpen);
    case Refusal::kNone:
      break;
  }
  return SystemReason(error.systemError);
}

std::string DiagnosticLine(const String& text) { return TextLine(Message::kDiagnostic, text); }

std::string TextReport(const MovieRecord& record) {
  std::string text;
  // These two endings give a single line and no header or items, so they return before the header
  // is touched.
  if (record.status == MovieStatus::kCannotOpen) {
    return TextLine(Message::kErrorOpening);
  }
  if (record.status == MovieStatus::kNotValid) {
    return TextLine(Message::kNotValid, record.name);
  }
  const MovieHeader& header = record.header;
  text += TextLine(Message::kFilename, record.name);
  text += TextLine(Message::kSignature, header.signature);
  text += TextLine(Message::kVersion, header.version);
  text += TextLine(Message::kFilesize, static_cast<std::int32_t>(header.fileLength));
  if (header.framesRead) {
    // Twips to pixels, truncated toward zero as the division does.
    text += TextLine(Message::kArea, header.xmin / 20, header.ymin / 20, header.xmax / 20, header.ymax / 20);
    text += TextLine(Message::kFrameRate, header.frameRate);
    text += TextLine(Message::kFrames, header.frames);
    // The blank line belongs to the frame fields: when those were not read, the items follow the
    // file size directly.
    text += "\n";
  }
  for (const Item& item : record.items) {
    if (item.status == ItemStatus::kTables) {
      text += TextLine(Message::kTables, MessageFormat(item.label), static_cast<std::uint32_t>(item.bytes));
    } else if (item.ownLine) {
      // An item without a line of its own adds only its problem line below.
      text += TextLine(Message::kItem, MessageFormat(item.label), item.Shown());
    }
    if (item.hasProblem) {
      text += ProblemLine(item) + "\n";
    }
  }
  if (record.hasEndLine) {
    text += TextLine(record.endLine);
  }
  return text;
}

// ordered_json keeps keys in the order they are assigned, so moving an assignment changes the
// output. Names go through ValidUtf8 because dump() throws on a string that is not UTF-8. dump()
// without an indent escapes line breaks inside strings, which keeps each movie on one line.
std::string JsonReport(const MovieRecord& record) {
  using json = nlohmann::ordered_json;
  json movie = json::object();
  movie[Text(Message::kKeyMovie)] = ValidUtf8(Text(record.name));
  movie[Text(Message::kKeyStatus)] = Text(MovieStatusName(record.status));
  // An absent reason is written as null, with its key kept; the header's keys below are left out
  // altogether when they were not read.
  movie[Text(Message::kKeyReason)] =
      record.reason.Length() > 0 ? json(ValidUtf8(Text(record.reason))) : json(nullptr);
  if (record.headerRead) {
    const MovieHeader& header = record.header;
    movie[Text(Message::kKeySignature)] = ValidUtf8(Text(header.signature));
    movie[Text(Message::kKeyVersion)] = header.version;
    // Signed as in the text report, so a length of 4294967295 comes out as -1.
    movie[Text(Message::kKeyFileLength)] = static_cast<std::int32_t>(header.fileLength);
    if (header.framesRead) {
      // Whole pixels, at 20 twips each: 11010 gives 550, and -30 gives -1, not -2.
      movie[Text(Message::kKeyArea)] = {header.xmin / 20, header.ymin / 20, header.xmax / 20,
                                        header.ymax / 20};
      movie[Text(Message::kKeyFrameRate)] = header.frameRate;
      movie[Text(Message::kKeyFrames)] = header.frames;
    }
  }
  json items = json::array();
  for (const Item& item : record.items) {
    const bool tables = item.status == ItemStatus::kTables;
    // Tables have no file, but their `bytes` holds the length of the data, so they give a size as
    // well.
    const bool written = item.KeepsFile() || tables;
    json entry = json::object();
    entry[Text(Message::kKeyTag)] = Text(item.label);
    entry[Text(Message::kKeyCode)] = item.code;
    entry[Text(Message::kKeyId)] = item.hasId ? json(item.id) : json(nullptr);
    const String symbol = record.SymbolOf(item);
    entry[Text(Message::kKeySymbol)] = symbol.Length() > 0 ? json(ValidUtf8(Text(symbol))) : json(nullptr);
    // A damaged item with its own line still names the file it would have had; its null size tells
    // that none was kept.
    entry[Text(Message::kKeyFile)] =
        tables || !item.ownLine ? json(nullptr) : json(ValidUtf8(Text(item.Shown())));
    entry[Text(Message::kKeyBytes)] = written ? json(item.bytes) : json(nullptr);
    entry[Text(Message::kKeyStatus)] = Text(ItemStatusName(item, record.listing));
    entry[Text(Message::kKeyProblem)] = item.hasProblem ? json(ProblemLine(item)) : json(nullptr);
    items.push_back(entry);
  }
  movie[Text(Message::kKeyItems)] = items;
  return movie.dump() + "\n";
}

// Problems of items come first, in report order, then the movie's own reason, then the notes that
// sum up the movie. A movie with nothing to tell gives an empty string.
std::string DiagnosticLines(const MovieRecord& record) {
  std::string lines;
  const auto note = [&lines](const String& text) { lines += DiagnosticLine(text); };
  for (const Item& item : record.items) {
    if (!item.hasProblem) {
      continue;
    }
    // A problem with no tag line before it has no file to name, so the movie stands in.
    const String subject = item.ownLine ? item.Shown() : record.name;
    // Tested first because a failed file has status kError, which would otherwise fall to the last
    // branch and print problemLine in place of the system's reason.
    if (IsFileFailure(item)) {
      note(subject + ": " + FileReason(item.error));
    } else if (item.KeepsFile() || item.status == ItemStatus::kReported) {
      // Written all the same, less what was damaged; or a line that says it is not.
      note(subject + ": " + item.problemLine);
    } else {
      note(subject + ": " + Format(MessageFormat(Message::kNotWritten), item.problemLine));
    }
  }
  if (record.reason.Length() > 0) {
    // A note is a whole sentence already; a plain reason needs the movie's name before it.
    note(record.reasonIsNote ? record.reason : record.name + ": " + record.reason);
  }
  if (record.replaced == 1) {
    note(Format(MessageFormat(Message::kReplacedOne), record.name));
  } else if (record.replaced > 1) {
    note(Format(MessageFormat(Message::kReplacedMany), record.name, record.replaced));
  }
  int hidden = 0;
  for (const Item& item : record.items) {
    // Only files that are kept count, or would be kept when listing: a picture that failed leaves
    // no misleading name behind.
    hidden += item.hiddenType && item.KeepsFile() ? 1 : 0;
  }
  if (hidden > 0) {
    note(hidden == 1 ? Format(MessageFormat(Message::kHiddenTypeOne), record.name)
                     : Format(MessageFormat(Message::kHiddenTypeMany), record.name, hidden));
  }
  if (record.lostFills == 1) {
    note(Format(MessageFormat(Message::kLostFillOne), record.name));
  } else if (record.lostFills > 1) {
    note(Format(MessageFormat(Message::kLostFillMany), record.name, record.lostFills));
  }
  const String passedOver = CountsByKind(record.passedOver);
  if (passedOver.Length() > 0) {
    note(Format(MessageFormat(Message::kPassedOver), record.name, passedOver));
  }
  return lines;
}
