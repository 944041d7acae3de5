// The program's entry: the command line, the banner, then each movie.
#ifndef ZORBX_EXTRACTOR_ENTRY_HPP
#define ZORBX_EXTRACTOR_ENTRY_HPP

#include <cstdio>

// Readies the process for a run: a reader of the report that goes away
// does not end it, threads are sized for many, and signals clean up.
// Call it once, first.
void SetUpProcess();

// Runs the program on its command line: the report and every line of the
// walk go to `out`, diagnostics to `err`; gives the exit status.
int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err);

#endif  // ZORBX_EXTRACTOR_ENTRY_HPP
