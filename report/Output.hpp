// The one writer of what a run prints. Each movie's report (text, or one
// line of JSON) goes to standard output in one write, and its diagnostics
// to standard error in another, so that runs writing into one file never
// cut each other's blocks.
#ifndef ZORBX_REPORT_OUTPUT_HPP
#define ZORBX_REPORT_OUTPUT_HPP

#include <cstdio>
#include <string>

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

#endif  // ZORBX_REPORT_OUTPUT_HPP
