#include "report/Output.hpp"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "report/Report.hpp"

void Output::Write(std::FILE* to, const std::string& text, bool report) {
  if (text.empty()) {
    return;
  }
  const int fd = fileno(to);
  bool written = true;
  errno = 0;
  if (fd < 0) {
    written = std::fwrite(text.data(), 1, text.size(), to) == text.size() && std::fflush(to) == 0;
  } else {
    // Past stdio, so that no buffer cuts the block in two writes. writev,
    // one call as write is, keeps the report apart from the files' writes
    // for a tracer that fails those.
    written = std::fflush(to) == 0;
    std::size_t done = 0;
    while (written && done < text.size()) {
      iovec block{const_cast<char*>(text.data() + done), text.size() - done};
      const ssize_t n = writev(fd, &block, 1);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      written = n > 0;
      done += written ? static_cast<std::size_t>(n) : 0;
    }
  }
  if (!written && report && !failed_) {
    failed_ = true;
    lost_ = errno;
  }
}

bool Output::Finish() {
  errno = 0;
  if (std::fflush(out_) != 0 && !failed_) {
    failed_ = true;
    lost_ = errno;
  }
  if (!failed_) {
    return true;
  }
  const String reason = lost_ != 0 ? SystemReason(lost_) : String(MessageFormat(Message::kUnknownWriteError));
  Diagnostics(DiagnosticLine(Format(MessageFormat(Message::kReportLost), reason)));
  return false;
}
