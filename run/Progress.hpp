// The line of progress of a run of many movies, on standard error: drawn in
// place on a terminal at each movie reported and every second, or with
// --progress elsewhere, a line every second. The report never meets it:
// Output erases it before each block.
#ifndef ZORBX_RUN_PROGRESS_HPP
#define ZORBX_RUN_PROGRESS_HPP

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "report/Output.hpp"
#include "report/Summary.hpp"
#include "run/Options.hpp"

// The progress line's text: the movies done of all, the files, their bytes,
// and the time left, judged from the time that `done` movies took, once
// one is done and until all are.
// ProgressText({2 movies, 5 files, 1200 bytes}, 4, 30 s) == "2/4 movies, 5 files, 1.2 kB, 0:30 left"
std::string ProgressText(const RunCounts& counts, std::size_t movies, std::chrono::seconds elapsed);

class Progress {
 public:
  // Shows the progress of a run of `movies` on `output` as `mode` says:
  // nothing for fewer than 2 movies.
  Progress(Output& output, ProgressMode mode, std::size_t movies);
  ~Progress() { Stop(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // What the run has done, once a movie is reported.
  void Update(const RunCounts& counts);
  // Ends the line: erased from the terminal; nothing is shown after.
  void Stop();

 private:
  void Tick();
  void Draw();  // under the lock

  Output& output_;
  const std::size_t movies_;
  bool shown_ = false;
  bool inPlace_ = false;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::mutex lock_;
  std::condition_variable stop_;
  bool stopping_ = false;
  RunCounts counts_;
  std::thread ticker_;
};

#endif  // ZORBX_RUN_PROGRESS_HPP
