// A movie's report, rendered from its record: as text, as one line of JSON,
// and the lines that standard error gives for its failures. The texts are
// those of Messages.hpp.
#ifndef ZORBX_REPORT_REPORT_HPP
#define ZORBX_REPORT_REPORT_HPP

#include <string>

#include "output/FileError.hpp"
#include "report/Messages.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"

// The report of one movie as text: its lines, each ended by a newline.
std::string TextReport(const MovieRecord& record);
// The report of one movie as one line of JSON. Texts that are not UTF-8
// have each stray byte as U+FFFD.
std::string JsonReport(const MovieRecord& record);
// The line that follows `item`'s own in the report, for an item that has
// a problem.
std::string ProblemLine(const Item& item);
// The names that the JSON report gives the statuses: of a movie, and of an
// item of a run that lists with `listing`.
// MovieStatusName(MovieStatus::kCut) == Message::kMovieCut
Message MovieStatusName(MovieStatus status);
Message ItemStatusName(const Item& item, bool listing);

// "zorbx: ..." lines for every failure of the movie, in the order they met it.
std::string DiagnosticLines(const MovieRecord& record);

// The text that the system gives for `systemError`, in the program's words
// where it has its own (a link not followed, damaged data); thread-safe.
// SystemReason(ENOENT) == "No such file or directory"
String SystemReason(int systemError);
// The text for why a file failed: its refusal's, or its system error's.
String FileReason(const FileError& error);

// "zorbx: <text>" and a newline: the form of every line on standard error.
std::string DiagnosticLine(const String& text);

// One line from the table, with its newline.
// TextLine(Message::kItem, "DefineBits", "m1.jpg") == "DefineBits -> m1.jpg\n"
template <typename... Args>
std::string TextLine(Message message, const Args&... args) {
  return std::string(Format(MessageFormat(message), args...).CStr()) + "\n";
}

#endif  // ZORBX_REPORT_REPORT_HPP
