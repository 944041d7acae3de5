// The one writer of what a run prints: the report and the walk's lines on
// standard output, as they always have been, and one diagnostic line for
// each failure on standard error, naming the file and the reason. The texts
// are those of Messages.hpp.
#ifndef ZORBX_EXTRACTOR_REPORT_HPP
#define ZORBX_EXTRACTOR_REPORT_HPP

#include <cstdint>
#include <cstdio>

#include "extractor/Messages.hpp"
#include "pictures/Picture.hpp"
#include "strlib/String.hpp"

// A movie's header as read, in file order. The frame fields are read from
// the movie's body, which a compressed movie may not let the program open.
struct MovieHeader {
  String signature;
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;
  bool framesRead = false;  // whether the fields below were read
  std::int32_t xmin = 0;    // the frame area, in twips
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  std::uint8_t frameRate = 0;  // its whole part; the fraction is not shown
  std::uint16_t frames = 0;
};

class Report {
 public:
  Report(std::FILE* out, std::FILE* err) : out_(out), err_(err) {}

  // A line of the report.
  template <typename... Args>
  void Line(Message message, const Args&... args) const {
    Write(out_, Format(MessageFormat(message), args...));
  }
  void EmptyLine() const { Write(out_, ""); }
  void Banner() const;
  // The usage with every option: on standard error after a wrong command line.
  void Help(bool onError) const;
  // "Filename  : <name>" and the header's lines, as far as they were read,
  // and the empty line after them when all were.
  void Header(const String& name, const MovieHeader& header) const;
  // "<label> -> <file>"
  void Item(const char* label, const String& file) const { Line(Message::kItem, label, file); }
  // For a picture's problem, its line and a diagnostic; nothing when there is none.
  void Problem(const PictureResult& picture, const String& file) const;

  // "zorbx: <subject>: <reason>" on standard error.
  template <typename... Args>
  void Diagnose(const String& subject, Message reason, const Args&... args) const {
    Note(subject + ": " + Format(MessageFormat(reason), args...));
  }
  // As Diagnose, with the text that the system gives for `systemError`.
  void DiagnoseSystemError(const String& subject, int systemError) const;
  // A failure's line in the report, and its reason on standard error.
  void Failure(Message line, const String& subject, int systemError) const;
  // "zorbx: <text>" on standard error.
  void Note(const String& text) const { Write(err_, "zorbx: " + text); }

  // Whether every line reached standard output; when not, one line on
  // standard error says so.
  bool Finish() const;

 private:
  static void Write(std::FILE* to, const String& line);

  std::FILE* out_;
  std::FILE* err_;
};

#endif  // ZORBX_EXTRACTOR_REPORT_HPP
