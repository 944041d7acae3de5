#include "report/Output.hpp"

#include <sys/ioctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "report/Report.hpp"

void Output::Report(const std::string& block) {
  const std::lock_guard<std::mutex> hold(lock_);
  Erase();
  Write(out_, block, true);
}

void Output::Diagnostics(const std::string& lines) {
  const std::lock_guard<std::mutex> hold(lock_);
  Erase();
  Write(err_, lines, false);
}

bool Output::DiagnosticsOnTerminal() const {
  const int fd = fileno(err_);
  return fd >= 0 && isatty(fd) == 1;
}

void Output::Progress(const std::string& line, bool inPlace) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!inPlace) {
    Write(err_, DiagnosticLine(line.c_str()), false);
    return;
  }
  std::string shown = Format(MessageFormat(Message::kDiagnostic), line.c_str()).CStr();
  winsize size{};
  // A line longer than the terminal would wrap, and the next one could not
  // draw over it.
  if (ioctl(fileno(err_), TIOCGWINSZ, &size) == 0 && size.ws_col > 1 && shown.size() >= size.ws_col) {
    shown.resize(static_cast<std::size_t>(size.ws_col - 1));
  }
  Write(err_, Format(MessageFormat(Message::kProgressDraw), shown.c_str()).CStr(), false);
  drawn_ = true;
}

void Output::EraseProgress() {
  const std::lock_guard<std::mutex> hold(lock_);
  Erase();
}

void Output::Erase() {
  if (drawn_) {
    drawn_ = false;
    Write(err_, MessageFormat(Message::kProgressErase), false);
  }
}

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
