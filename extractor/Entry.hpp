// The program's entry: banner, argument, header report, then the tag walk.
#ifndef ZORBX_EXTRACTOR_ENTRY_HPP
#define ZORBX_EXTRACTOR_ENTRY_HPP

#include <cstdio>

// Exit statuses of a run.
enum ExitStatus : int {
  ExitOk = 0,
  ExitFailure = 1,  // the movie could not be opened or read, or an image not written
  ExitUsage = 2,    // not exactly one argument
};

// Runs the program on its command line: the report and every line of the
// walk go to `out`, diagnostics to `err`.
int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

#endif  // ZORBX_EXTRACTOR_ENTRY_HPP
