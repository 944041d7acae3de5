// The one writer of what a run prints. Each movie's report (text, or one
// line of JSON) goes to standard output in one write, and its diagnostics
// to standard error in another, so that runs writing into one file never
// cut each other's blocks.
#ifndef ZORBX_REPORT_OUTPUT_HPP
#define ZORBX_REPORT_OUTPUT_HPP

#include <cstdio>
#include <mutex>
#include <string>

class Output {
 public:
  Output(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // Each in one write where the stream is a file descriptor; a line of
  // progress drawn in place is erased first.
  void Report(const std::string& block);
  void Diagnostics(const std::string& lines);

  // Whether standard error is a terminal, where progress is drawn in place.
  bool DiagnosticsOnTerminal() const;
  // Draws `line` (one line, no newline) on standard error in place of the
  // progress drawn before, cut to the terminal's width; with `inPlace`
  // false, writes it as a line of its own instead. Safe to call from
  // another thread than the one that reports.
  void Progress(const std::string& line, bool inPlace);
  // Erases the progress drawn in place, if any.
  void EraseProgress();

  // Whether all of the report reached standard output; when not, one line
  // on standard error says so.
  bool Finish();

 private:
  void Write(std::FILE* to, const std::string& text, bool report);
  // EraseProgress, under the lock.
  void Erase();

  std::FILE* out_;
  std::FILE* err_;
  // Writes from the thread that draws progress and from the one that reports.
  std::mutex lock_;
  bool drawn_ = false;  // a line of progress stands on the terminal
  int lost_ = 0;        // why the report could not be written, once it could not
  bool failed_ = false;
};

#endif  // ZORBX_REPORT_OUTPUT_HPP
