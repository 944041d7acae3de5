// The command line: zorbx [options] <movie>...
#ifndef ZORBX_EXTRACTOR_COMMANDLINE_HPP
#define ZORBX_EXTRACTOR_COMMANDLINE_HPP

#include "run/Options.hpp"
#include "strlib/String.hpp"

// The most movies read at once that -j takes, and writers that --writers takes.
constexpr int kMostJobs = 1024;
constexpr int kMostWriters = 64;

enum class Request {
  kRun,
  kHelp,
  kVersion,
  kWrongCommandLine,
  // Movies that cannot all be read as given: standard input twice. The
  // problem alone says why, with no help after it.
  kWrongMovies,
};

struct CommandLine {
  Request request = Request::kRun;
  Options options;
  String problem;  // for kWrongCommandLine: which option, and what is wrong with it
};

// Options and movies in any order; "--" ends the options. "-" may be one of
// the movies once: standard input holds one movie.
// ParseCommandLine({"zorbx", "-z", "a", "b"}).options.movies == {"a", "b"}
CommandLine ParseCommandLine(int argc, const char* const argv[]);

#endif  // ZORBX_EXTRACTOR_COMMANDLINE_HPP
