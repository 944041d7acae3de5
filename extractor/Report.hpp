// Where a run's messages go: the report and the walk's lines to standard
// output, as they always have, and one diagnostic line for each failure to
// standard error, naming the file and the reason.
#ifndef ZORBX_EXTRACTOR_REPORT_HPP
#define ZORBX_EXTRACTOR_REPORT_HPP

#include <cstdio>

#include "strlib/String.hpp"

class Report {
 public:
  Report(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  std::FILE* Out() const { return out_; }
  // One line of the report.
  void Line(const String& text) const;
  // "zorbx: <text>" on standard error.
  void Note(const String& text) const;
  // "zorbx: <subject>: <reason>" on standard error.
  void Diagnose(const String& subject, const String& reason) const;
  // As Diagnose, with the text that the system gives for `systemError`.
  void DiagnoseSystemError(const String& subject, int systemError) const;
  // A failure's line in the report, and its reason on standard error.
  void Failure(const String& line, const String& subject, int systemError) const;

 private:
  std::FILE* out_;
  std::FILE* err_;
};

#endif  // ZORBX_EXTRACTOR_REPORT_HPP
