// The program's entry: the command line, the banner, then each movie.
#ifndef ZORBX_EXTRACTOR_ENTRY_HPP
#define ZORBX_EXTRACTOR_ENTRY_HPP

#include <cstdio>

// Exit statuses of a run.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,  // a movie could not be opened or read, a picture not written, or the report lost
  kExitUsage = 2,    // a wrong command line, or no movie
};

// Runs the program on its command line: the report and every line of the
// walk go to `out`, diagnostics to `err`.
int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

#endif  // ZORBX_EXTRACTOR_ENTRY_HPP
