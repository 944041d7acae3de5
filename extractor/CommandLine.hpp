// The command line: zorbx [options] <movie>...
#ifndef ZORBX_EXTRACTOR_COMMANDLINE_HPP
#define ZORBX_EXTRACTOR_COMMANDLINE_HPP

#include <vector>

#include "strlib/String.hpp"

// The most movies read at once that -j takes, and writers that --writers takes.
constexpr int kMostJobs = 1024;
constexpr int kMostWriters = 64;

struct Options {
  bool compressed = false;   // also CWS and ZWS movies
  bool allPictures = false;  // every picture tag, lossless ones and alpha as PNG
  bool sounds = false;       // DefineSound and stream sound
  bool video = false;        // DefineVideoStream with its frames
  bool binary = false;       // DefineBinaryData
  String outputFolder;       // empty: each movie's pictures beside it
  bool noClobber = false;    // never replace a file
  bool list = false;         // write nothing
  bool json = false;         // the report as JSON lines
  int jobs = 1;              // movies read at once; 0 for one per core
  int writers = -1;          // threads writing a movie's files; -1 for as many as the cores allow
  std::vector<String> movies;
};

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
