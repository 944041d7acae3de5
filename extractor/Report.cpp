#include "extractor/Report.hpp"

#include <cerrno>
#include <cstring>

void Report::Line(const String& text) const { std::fprintf(out_, "%s\n", text.CStr()); }

void Report::Note(const String& text) const { std::fprintf(err_, "zorbx: %s\n", text.CStr()); }

void Report::Diagnose(const String& subject, const String& reason) const { Note(subject + ": " + reason); }

void Report::DiagnoseSystemError(const String& subject, int systemError) const {
  switch (systemError) {
    case 0:
      Diagnose(subject, "failed for a reason that the system did not give");
      break;
    case ELOOP:  // what opening with O_NOFOLLOW gives for a link
      Diagnose(subject, "a symbolic link, which is not followed");
      break;
    case EBADMSG:  // what the decoding streams give for damaged data
      Diagnose(subject, "its compressed data is damaged");
      break;
    default:
      Diagnose(subject, std::strerror(systemError));
  }
}

void Report::Failure(const String& line, const String& subject, int systemError) const {
  Line(line);
  DiagnoseSystemError(subject, systemError);
}
