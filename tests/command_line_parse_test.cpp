// The command line as parsed, without running anything: each option in its
// short and long form, abbreviations, options among the movies, "--", and
// the text that says what is wrong with a wrong command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extractor/CommandLine.hpp"

namespace {

// The parser's result in standard types, so that a test compares and prints it as one value. The
// helpers below fill it by position, so a change in the order of the fields must be made in them
// too.
struct Parsed {
  Request request = Request::kRun;
  bool compressed = false;
  bool allPictures = false;
  std::string folder;
  std::vector<std::string> movies;
  std::string problem;
};

// Compares the listed fields only: the number given to -j, for one, is not among them, and a case
// with -j shows just that its words are taken as an option and its value.
bool operator==(const Parsed& a, const Parsed& b) {
  return a.request == b.request && a.compressed == b.compressed && a.allPictures == b.allPictures &&
         a.folder == b.folder && a.movies == b.movies && a.problem == b.problem;
}

// GoogleTest finds this by the type's namespace and prints both sides of a failed comparison with
// it. The quotes make empty names and names with spaces visible.
std::ostream& operator<<(std::ostream& out, const Parsed& p) {
  out << "request " << static_cast<int>(p.request) << (p.compressed ? ", -z" : "")
      << (p.allPictures ? ", -a" : "") << ", folder '" << p.folder << "', movies {";
  for (const std::string& movie : p.movies) {
    out << " '" << movie << "'";
  }
  return out << " }, problem '" << p.problem << "'";
}

Parsed Parse(const std::vector<std::string>& arguments) {
  // The first word stands for the program's name, which the parser passes over: {"m"} gives the
  // one movie "m".
  std::vector<const char*> argv = {"zorbx"};
  for (const std::string& argument : arguments) {
    // These pointers lead into the caller's strings, which must outlive the call of the parser;
    // they do, as `arguments` is a reference held until the return.
    argv.push_back(argument.c_str());
  }
  const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  // The texts are copied into std::string here, so the result does not depend on `line`, which
  // ends with this function.
  Parsed parsed{
      line.request, line.options.compressed, line.options.allPictures, line.options.outputFolder.CStr(),
      {},           line.problem.CStr()};
  for (const String& movie : line.options.movies) {
    parsed.movies.emplace_back(movie.CStr());
  }
  return parsed;
}

// What a command line that can run parses to: its problem is empty. The two flags go by position,
// first -z, then -a.
Parsed Runs(std::vector<std::string> movies, bool compressed = false, bool all = false,
            std::string folder = "") {
  return Parsed{Request::kRun, compressed, all, std::move(folder), std::move(movies), ""};
}

// Movies named beside -h or -V are kept in the list, though the request is not to run them. That
// is also why "-h - -" is no error: help comes before the check on standard input.
Parsed Asked(Request request, std::vector<std::string> movies = {}) {
  return Parsed{request, false, false, "", std::move(movies), ""};
}

// Nothing read before the mistake is left in the result: "-z m -x" gives neither the flag nor the
// movie, only the problem.
Parsed Wrong(std::string problem) {
  return Parsed{Request::kWrongCommandLine, false, false, "", {}, std::move(problem)};
}

// Standard input named more than once: a movie list the run cannot read.
Parsed StandardInputTwice() {
  return Parsed{Request::kWrongMovies, false, false, "", {}, "'-' (standard input) may be given only once"};
}

// A long option may be cut as long as one option fits: "--al" fits several, "--all-" one. In a
// word of short options -o takes the rest, so "-zoout" is -z with the folder "out"; at the end of
// its word it takes the next word, even "-z". The last -o counts. Only the first "--" ends the
// options, and a second is a movie. Messages name the option as typed, without its value:
// "--frob=1" is told as '--frob'. Help wins over the version in either order.
TEST(CommandLineParseTest, Table) {
  struct Case {
    std::vector<std::string> arguments;
    Parsed parsed;
  } cases[] = {
      {{}, Runs({})},
      {{"m"}, Runs({"m"})},
      {{"-z", "m"}, Runs({"m"}, true)},
      {{"--compressed", "m"}, Runs({"m"}, true)},
      {{"--comp", "m"}, Runs({"m"}, true)},
      {{"-a", "m"}, Runs({"m"}, false, true)},
      {{"--all-pictures", "m"}, Runs({"m"}, false, true)},
      {{"--all-", "m"}, Runs({"m"}, false, true)},
      {{"--al", "m"}, Wrong("option '--al' is ambiguous")},
      {{"-za", "m"}, Runs({"m"}, true, true)},
      {{"-o", "out", "m"}, Runs({"m"}, false, false, "out")},
      {{"-oout", "m"}, Runs({"m"}, false, false, "out")},
      {{"-zoout", "m"}, Runs({"m"}, true, false, "out")},
      {{"--output-dir", "out", "m"}, Runs({"m"}, false, false, "out")},
      {{"--output-dir=out", "m"}, Runs({"m"}, false, false, "out")},
      {{"--out=out", "m"}, Runs({"m"}, false, false, "out")},
      {{"-o", "a", "-o", "b", "m"}, Runs({"m"}, false, false, "b")},
      {{"-o", "-z", "m"}, Runs({"m"}, false, false, "-z")},
      {{"m", "-z"}, Runs({"m"}, true)},
      {{"a", "-z", "b", "-a"}, Runs({"a", "b"}, true, true)},
      {{"--", "-z"}, Runs({"-z"})},
      {{"-z", "--", "-a", "--", "m"}, Runs({"-a", "--", "m"}, true)},
      {{"m", "--", "-o"}, Runs({"m", "-o"})},
      {{"-"}, Runs({"-"})},
      {{"a", "-", "b"}, Runs({"a", "-", "b"})},
      {{"-", "-"}, StandardInputTwice()},
      {{"-j", "2", "-", "m", "-"}, StandardInputTwice()},
      {{"-", "--", "-"}, StandardInputTwice()},
      {{"-h", "-", "-"}, Asked(Request::kHelp, {"-", "-"})},
      {{"-h"}, Asked(Request::kHelp)},
      {{"--help", "m"}, Asked(Request::kHelp, {"m"})},
      {{"--he"}, Asked(Request::kHelp)},
      {{"-V"}, Asked(Request::kVersion)},
      {{"--version"}, Asked(Request::kVersion)},
      {{"--ver"}, Asked(Request::kVersion)},
      {{"-V", "-h"}, Asked(Request::kHelp)},
      {{"-h", "-V"}, Asked(Request::kHelp)},
      {{"m", "-o"}, Wrong("option '-o' needs a folder")},
      {{"-zo"}, Wrong("option '-o' needs a folder")},
      {{"--output-dir"}, Wrong("option '--output-dir' needs a folder")},
      {{"m", "--out"}, Wrong("option '--out' needs a folder")},
      {{"--compressed=yes", "m"}, Wrong("option '--compressed' takes no value")},
      {{"--comp=", "m"}, Wrong("option '--comp' takes no value")},
      {{"--help=me"}, Wrong("option '--help' takes no value")},
      {{"--all-pictures=1", "m"}, Wrong("option '--all-pictures' takes no value")},
      {{"-x", "m"}, Wrong("unknown option '-x'")},
      {{"-zx", "m"}, Wrong("unknown option '-x'")},
      {{"-xz", "m"}, Wrong("unknown option '-x'")},
      {{"--frobnicate", "m"}, Wrong("unknown option '--frobnicate'")},
      {{"--frob=1", "m"}, Wrong("unknown option '--frob'")},
      {{"--", "m", "-x"}, Runs({"m", "-x"})},
      {{"-z", "m", "-x"}, Wrong("unknown option '-x'")},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& argument : c.arguments) {
      words += " " + argument;
    }
    // The words are joined as one would type them, so a failure shows the whole command line.
    SCOPED_TRACE("zorbx" + words);
    EXPECT_EQ(Parse(c.arguments), c.parsed);
  }
}

// An unknown letter that is not the last of its word of short options is
// named as such, not taken for the long option in the word before it.
// Disabled while the parser takes the word before for the one it is in.
TEST(CommandLineParseTest, UnknownLetterAfterALongOption) {
  EXPECT_EQ(Parse({"--compressed", "-xz", "m"}), Wrong("unknown option '-x'"));
  EXPECT_EQ(Parse({"--all-pictures", "-xa", "m"}), Wrong("unknown option '-x'"));
  // The word before need not be an option at all: "--x" is the folder that -o took, and the letter
  // to name is the first of "-yz".
  EXPECT_EQ(Parse({"-o", "--x", "-yz", "m"}), Wrong("unknown option '-y'"));
}

}  // namespace
