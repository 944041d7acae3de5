#include "extractor/CommandLine.hpp"

#include <getopt.h>

#include "strlib/TextFunctions.hpp"

namespace {

const option kLongOptions[] = {
    {"compressed", no_argument, nullptr, 'z'},       {"all-pictures", no_argument, nullptr, 'a'},
    {"output-dir", required_argument, nullptr, 'o'}, {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},          {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing argument ':' rather than '?'.
constexpr const char kShortOptions[] = ":zao:hV";

CommandLine WrongCommandLine(const String& problem) {
  CommandLine line;
  line.request = Request::kWrongCommandLine;
  line.problem = problem;
  return line;
}

// The option as the user wrote it, for a message about it: a long one
// without any "=value", a short one alone even where others share its word.
String Written(int shortOption, const String& argument) {
  if (Left(argument, 2) == "--") {
    const int equals = InStr(argument, "=");
    return equals > 0 ? Left(argument, equals - 1) : argument;
  }
  return Format("-%c", shortOption);
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  // getopt_long reorders the pointers (never the texts) and keeps its place
  // in globals: it gets a copy, and starts afresh on every call.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(const_cast<char*>(argv[i]));
  }
  arguments.push_back(nullptr);
  optind = 0;
  opterr = 0;
  CommandLine line;
  int option = 0;
  // The word that getopt_long has just taken, for a message about it.
  const auto lastWord = [&arguments]() { return String(arguments[static_cast<std::size_t>(optind - 1)]); };
  while ((option = getopt_long(argc, arguments.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
    switch (option) {
      case 'z':
        line.options.compressed = true;
        break;
      case 'a':
        line.options.allPictures = true;
        break;
      case 'o':
        line.options.outputFolder = String(optarg);
        break;
      case 'h':
        line.request = Request::kHelp;
        break;
      case 'V':
        line.request = line.request == Request::kHelp ? Request::kHelp : Request::kVersion;
        break;
      case ':':
        return WrongCommandLine("option '" + Written(optopt, lastWord()) + "' needs a folder");
      default:
        // A known long option given a value that it does not take still names itself in optopt.
        if (optopt != 0 && Left(lastWord(), 2) == "--") {
          return WrongCommandLine("option '" + Written(optopt, lastWord()) + "' takes no value");
        }
        return WrongCommandLine("unknown option '" + Written(optopt, lastWord()) + "'");
    }
  }
  for (int i = optind; i < argc; ++i) {
    line.options.movies.emplace_back(arguments[static_cast<std::size_t>(i)]);
  }
  return line;
}
