/*
 * Words and draws the progress line of a run. Update stores the newest counts, while a ticker
 * thread redraws every second, so that the time moves on during a slow movie. Both work under one
 * lock, which Draw expects to be held.
 */
#include "run/Progress.hpp"

#include <system_error>

#include "report/Messages.hpp"

namespace {

String Duration(std::chrono::seconds time) {
  const auto seconds = static_cast<long long>(time.count());
  if (seconds >= 3600) {
    return Format(MessageFormat(Message::kHours), static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  }
  return Format(MessageFormat(Message::kMinutes), static_cast<int>(seconds / 60),
                static_cast<int>(seconds % 60));
}

}  // namespace

std::string ProgressText(const RunCounts& counts, std::size_t movies, std::chrono::seconds elapsed) {
  const String done =
      Format(MessageFormat(Message::kProgress), static_cast<unsigned long long>(counts.movies),
             static_cast<unsigned long long>(movies), static_cast<unsigned long long>(counts.Files()),
             SiBytes(counts.bytes));
  // Keeps the division below from a count of 0 and the unsigned subtraction from wrapping around.
  if (counts.movies == 0 || counts.movies >= movies) {
    return done.CStr();
  }
  // Multiplies first, as whole seconds would lose the rate: 20 of 40 movies in 10 s leave 10 * 20
  // / 20 = 10 s, where 10 / 20 would give 0.
  const auto left =
      elapsed * static_cast<long long>(movies - counts.movies) / static_cast<long long>(counts.movies);
  return Format(MessageFormat(Message::kProgressLeft), done, Duration(left)).CStr();
}

Progress::Progress(Output& output, ProgressMode mode, std::size_t movies) : output_(output), movies_(movies) {
  inPlace_ = output.DiagnosticsOnTerminal();
  shown_ = movies >= 2 && mode != ProgressMode::kNever && (inPlace_ || mode == ProgressMode::kAlways);
  if (!shown_) {
    return;
  }
  // A system that gives no thread has the line drawn as movies are reported.
  try {
    ticker_ = std::thread([this]() { Tick(); });
  } catch (const std::system_error&) {
  }
}

void Progress::Stop() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) {
      return;
    }
    stopping_ = true;
  }
  // The lock is free again here, since Tick must take it back before it can return and be joined.
  // The line is erased after the join, so no tick can redraw it.
  stop_.notify_all();
  if (ticker_.joinable()) {
    ticker_.join();
  }
  if (shown_ && inPlace_) {
    output_.EraseProgress();
  }
}

void Progress::Update(const RunCounts& counts) {
  if (!shown_) {
    return;
  }
  const std::lock_guard<std::mutex> hold(lock_);
  counts_ = counts;
  // Away from a terminal the counts are just stored, and the ticker alone writes lines.
  if (inPlace_ && !stopping_) {
    Draw();
  }
}

void Progress::Tick() {
  std::unique_lock<std::mutex> hold(lock_);
  while (!stop_.wait_for(hold, std::chrono::seconds(1), [this]() { return stopping_; })) {
    Draw();
  }
}

void Progress::Draw() {
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_);
  output_.Progress(ProgressText(counts_, movies_, elapsed), inPlace_);
}
