// The one writer of what a run prints. Each movie's report (text, or one
// line of JSON) goes to standard output in one write, and its diagnostics
// to standard error in another, so that runs writing into one file never
// cut each other's blocks. The texts are those of Messages.hpp.
#ifndef ZORBX_EXTRACTOR_REPORT_HPP
#define ZORBX_EXTRACTOR_REPORT_HPP

#include <cstdio>
#include <string>

#include "extractor/Messages.hpp"
#include "extractor/MovieRecord.hpp"
#include "strlib/String.hpp"

// The report of one movie as text: its lines, each ended by a newline.
std::string TextReport(const MovieRecord& record);
// The report of one movie as one line of JSON. Texts that are not UTF-8
// have each stray byte as U+FFFD.
std::string JsonReport(const MovieRecord& record);
// "zorbx: ..." lines for every failure of the movie, in the order they met it.
std::string DiagnosticLines(const MovieRecord& record);

// The text that the system gives for `systemError`, in the program's words
// where it has its own (a link not followed, damaged data); thread-safe.
String SystemReason(int systemError);

// "zorbx: <text>" and a newline: the form of every line on standard error.
std::string DiagnosticLine(const String& text);

// One line from the table, with its newline.
template <typename... Args>
std::string TextLine(Message message, const Args&... args) {
  return std::string(Format(MessageFormat(message), args...).CStr()) + "\n";
}

class Output {
 public:
  Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // Each in one write where the stream is a file descriptor.
  void Report(const std::string& block) { Write(out_, block, true); }
  void Diagnostics(const std::string& lines) { Write(err_, lines, false); }

  // Whether all of the report reached standard output; when not, one line
  // on standard error says so.
  bool Finish();

 private:
  void Write(std::FILE* to, const std::string& text, bool report);

  std::FILE* out_;
  std::FILE* err_;
  int lost_ = 0;  // why the report could not be written, once it could not
  bool failed_ = false;
};

#endif  // ZORBX_EXTRACTOR_REPORT_HPP
