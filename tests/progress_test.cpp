// The progress line, through a pseudo-terminal: drawn in place when standard
// error is a terminal and the run has two movies or more, erased before each
// block of the report and at the end; a line every second elsewhere with
// --progress; never with --no-progress. The run is driven by what it prints:
// each movie after the first is a FIFO that the test fills once the line
// shows the movies before it done.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Long enough for any run of these tests under valgrind; never reached by
// one that works.
constexpr int kPatienceMs = 120000;

// Reads what `fd` gives into `seen` until `text` is in it or the writer has
// gone; whether it came.
bool ReadUntil(int fd, std::string& seen, const std::string& text) {
  while (seen.find(text) == std::string::npos) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, kPatienceMs) <= 0) {
      return false;
    }
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;  // EIO on a terminal whose other side has closed
    }
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// zorbx in `dir` with its standard error on a new pseudo-terminal of
// `columns`, raw (no newline becomes "\r\n"), and its standard output there
// too or into a pipe.
class TerminalRun {
 public:
  TerminalRun(const std::string& dir, const std::vector<std::string>& arguments, int columns,
              bool reportThere) {
    int pipeEnds[2] = {-1, -1};
    if (!reportThere && pipe(pipeEnds) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    termios raw{};
    cfmakeraw(&raw);
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = 24;
    child_ = forkpty(&terminal_, nullptr, &raw, &size);
    if (child_ == 0) {
      if (!reportThere) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
      }
      if (chdir(dir.c_str()) != 0) {
        _exit(126);
      }
      std::vector<char*> argv;
      const std::string program = ZORBX_BINARY;
      argv.push_back(const_cast<char*>(program.c_str()));
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    if (!reportThere) {
      close(pipeEnds[1]);
      report_ = pipeEnds[0];
    }
  }
  ~TerminalRun() {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (const int fd : {terminal_, report_}) {
      if (fd >= 0) {
        close(fd);
      }
    }
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  bool Until(const std::string& text) { return ReadUntil(terminal_, seen_, text); }
  // Reads both to their ends; the exit status.
  int Finish() {
    ReadUntil(terminal_, seen_, std::string(1, '\0'));
    if (report_ >= 0) {
      ReadUntil(report_, report, std::string(1, '\0'));
    }
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& Seen() const { return seen_; }
  std::string report;  // what standard output got, when not the terminal

 private:
  pid_t child_ = -1;
  int terminal_ = -1;
  int report_ = -1;
  std::string seen_;
};

// Writes `bytes` into the FIFO `path` once its reader opens it.
void Fill(const std::string& path, const Bytes& bytes) {
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

// Three movies: a file, then two FIFOs.
struct ThreeMovies {
  TempDir dir;
  ThreeMovies() {
    WriteFile(dir / "a.swf", PictureMovie(1, {1, 2}));
    MakeFifo(dir / "b.swf");
    MakeFifo(dir / "c.swf");
  }
};

// What the terminal shows with the progress taken out: each line drawn
// ("\rzorbx: N/M movies...\x1b[K"), and each erase ("\r\x1b[K").
std::string WithoutProgress(const std::string& seen) {
  const std::string erase = "\x1b[K";
  std::string rest;
  std::size_t at = 0;
  while (at < seen.size()) {
    const std::size_t draw = seen.find('\r', at);
    const std::size_t end = draw == std::string::npos ? std::string::npos : seen.find(erase, draw);
    const std::string drawn = end == std::string::npos ? "" : seen.substr(draw + 1, end - draw - 1);
    const bool progress =
        end != std::string::npos && drawn.find('\r') == std::string::npos &&
        (drawn.empty() || (drawn.rfind("zorbx: ", 0) == 0 && drawn.find(" movies") != std::string::npos));
    if (!progress) {
      rest += seen.substr(at, draw == std::string::npos ? std::string::npos : draw + 1 - at);
      at = draw == std::string::npos ? seen.size() : draw + 1;
      continue;
    }
    rest += seen.substr(at, draw - at);
    at = end + erase.size();
  }
  return rest;
}

TEST(ProgressTest, DrawnInPlaceAsMoviesAreReportedAndErasedAtTheEnd) {
  for (const bool reportThere : {false, true}) {
    SCOPED_TRACE(reportThere ? "the report on the terminal too" : "the report into a pipe");
    ThreeMovies movies;
    TerminalRun run(movies.dir.Path(), {"a", "b", "c"}, 80, reportThere);
    ASSERT_TRUE(run.Until("\rzorbx: 1/3 movies, 2 files, 128 bytes")) << run.Seen();
    Fill(movies.dir / "b.swf", PictureMovie(2, {3}));
    ASSERT_TRUE(run.Until("\rzorbx: 2/3 movies, 3 files, 192 bytes")) << run.Seen();
    Fill(movies.dir / "c.swf", PictureMovie(3, {4}));
    EXPECT_EQ(run.Finish(), 0);
    const std::string summary = "zorbx: 3 movies: 4 pictures, 256 bytes written\n";
    // The last line drawn is erased before the summary comes.
    const std::string& seen = run.Seen();
    ASSERT_GE(seen.size(), summary.size() + 4);
    EXPECT_EQ(seen.substr(seen.size() - summary.size() - 4), "\r\x1b[K" + summary);
    EXPECT_NE(seen.find("3/3 movies"), std::string::npos);
    // Every line drawn fits the terminal, and is drawn over the one before.
    EXPECT_EQ(seen.find('\n'), reportThere ? seen.find("Zorbel") + 21 : seen.size() - 1);
    const std::string rest = WithoutProgress(seen);
    EXPECT_EQ(rest.find('\r'), std::string::npos) << rest;
    EXPECT_EQ(rest.find('\x1b'), std::string::npos) << rest;
    if (reportThere) {
      // The report, whole, then the summary: no block was cut by a line drawn.
      TempDir plain;
      WriteFile(plain / "a.swf", PictureMovie(1, {1, 2}));
      WriteFile(plain / "b.swf", PictureMovie(2, {3}));
      WriteFile(plain / "c.swf", PictureMovie(3, {4}));
      const RunResult expected = RunZorbxProgram(plain.Path(), {"a", "b", "c"});
      EXPECT_EQ(rest, expected.output + expected.errors);
    } else {
      EXPECT_EQ(run.report.find('\r'), std::string::npos);
      EXPECT_EQ(run.report.find('\x1b'), std::string::npos);
      EXPECT_EQ(rest, summary);
    }
  }
}

TEST(ProgressTest, ALineLongerThanTheTerminalIsCut) {
  ThreeMovies movies;
  TerminalRun run(movies.dir.Path(), {"a", "b", "c"}, 20, false);
  // 19 columns: one is left for the cursor.
  ASSERT_TRUE(run.Until("\rzorbx: 1/3 movies, \x1b[K")) << run.Seen();
  Fill(movies.dir / "b.swf", PictureMovie(2, {3}));
  Fill(movies.dir / "c.swf", PictureMovie(3, {4}));
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(run.Seen().find(", 2 files"), std::string::npos);
}

// Never a line: with --no-progress, for a single movie, and without a
// terminal unless --progress asks for one.
TEST(ProgressTest, NeverWhereItIsNotAskedFor) {
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string errors;
  } cases[] = {
      {"--no-progress", {"--no-progress", "a", "b", "c"}, "zorbx: 3 movies: 4 pictures, 256 bytes written\n"},
      {"--progress --no-progress",
       {"--progress", "--no-progress", "a", "b", "c"},
       "zorbx: 3 movies: 4 pictures, 256 bytes written\n"},
      {"one movie", {"a"}, ""},
      {"one movie, --progress", {"--progress", "a"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ThreeMovies movies;
    TerminalRun run(movies.dir.Path(), c.arguments, 80, false);
    if (c.arguments.size() > 2) {
      Fill(movies.dir / "b.swf", PictureMovie(2, {3}));
      Fill(movies.dir / "c.swf", PictureMovie(3, {4}));
    }
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.Seen(), c.errors);
  }
  // Standard error a pipe: no line, as it is no terminal.
  ThreeMovies movies;
  WriteFile(movies.dir / "b2.swf", PictureMovie(2, {3}));
  const RunResult piped = RunZorbxProgram(movies.dir.Path(), {"a", "b2"});
  EXPECT_EQ(piped.errors, "zorbx: 2 movies: 3 pictures, 192 bytes written\n");
}

// Elsewhere than on a terminal, --progress writes a line of its own every
// second: the run waits on its second movie until one has come.
TEST(ProgressTest, ALineEverySecondElsewhereWithProgress) {
  ThreeMovies movies;
  int errors[2];
  ASSERT_EQ(pipe(errors), 0);
  const pid_t child = fork();
  if (child == 0) {
    dup2(errors[1], STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(errors[0]);
    close(errors[1]);
    if (chdir(movies.dir.Path().c_str()) != 0) {
      _exit(126);
    }
    execl(ZORBX_BINARY, ZORBX_BINARY, "--progress", "a", "b", nullptr);
    _exit(127);
  }
  close(errors[1]);
  std::string seen;
  EXPECT_TRUE(ReadUntil(errors[0], seen, "zorbx: 1/2 movies, 2 files, 128 bytes, ")) << seen;
  Fill(movies.dir / "b.swf", PictureMovie(2, {3}));
  ReadUntil(errors[0], seen, std::string(1, '\0'));
  close(errors[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Whole lines, none drawn over another, and the summary last.
  EXPECT_EQ(seen.find('\r'), std::string::npos);
  std::istringstream lines(seen);
  std::vector<std::string> each;
  for (std::string line; std::getline(lines, line);) {
    each.push_back(line);
  }
  ASSERT_GE(each.size(), 2U) << seen;
  EXPECT_EQ(each.back(), "zorbx: 2 movies: 3 pictures, 192 bytes written");
  // A slow start (valgrind's) may show the first movie not yet done.
  for (std::size_t i = 0; i + 1 < each.size(); ++i) {
    const bool first = each[i] == "zorbx: 0/2 movies, 0 files, 0 bytes";
    const bool done = each[i].rfind("zorbx: 1/2 movies, 2 files, 128 bytes, ", 0) == 0 &&
                      each[i].substr(each[i].size() - 5) == " left";
    EXPECT_TRUE(first || done) << each[i];
  }
}

}  // namespace
