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
};

struct CommandLine {
  Request request = Request::kRun;
  Options options;
  String problem;  // for kWrongCommandLine: which option, and what is wrong with it
};

// Options and movies in any order; "--" ends the options.
// ParseCommandLine({"zorbx", "-z", "a", "b"}).options.movies == {"a", "b"}
CommandLine ParseCommandLine(int argc, const char* const argv[]);

#endif  // ZORBX_EXTRACTOR_COMMANDLINE_HPP
