// Temporary folders, whole-file reads and writes, and runs of the built program.
#ifndef ZORBX_TESTS_SUPPORT_TESTFILES_HPP
#define ZORBX_TESTS_SUPPORT_TESTFILES_HPP

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // `name` inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The names of the files in the folder, sorted.
  std::vector<std::string> Files() const;

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const Bytes& bytes);

// A child process that writes `bytes` into a pipe or a FIFO and ends, so
// that they are read as a movie sent through one is; ended, if need be,
// with the object.
class Feeder {
 public:
  // Into a new pipe, whose read end TakeReadEnd() gives.
  explicit Feeder(const Bytes& bytes);
  // Into the FIFO at `path`, once a reader opens it.
  Feeder(const Bytes& bytes, const std::string& path);
  ~Feeder();
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;

  int TakeReadEnd();

 private:
  int child_ = -1;
  int readEnd_ = -1;
};
Bytes ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// What stands at each path under a folder (relative to it, folders too):
// "file:" and the bytes, "folder", "symlink:" and the target, "fifo",
// "socket" or "other". Nothing is followed or opened but regular files.
using Tree = std::map<std::string, std::string>;
Tree ReadTree(const std::string& folder);
// The first few paths at which two trees differ, each with what it is in
// both; empty when they are equal. Short where EXPECT_EQ on trees would
// print megabytes.
std::string TreeDifference(const Tree& expected, const Tree& got);

// Makes a FIFO or a listening AF_UNIX socket at `path`; throws when it cannot.
void MakeFifo(const std::string& path);
void MakeSocket(const std::string& path);

struct RunResult {
  int exitStatus = -1;  // -1 when the program did not end by itself
  int signal = 0;       // the signal that ended it, if one did
  std::string output;   // its standard output, when captured
  std::string errors;   // its standard error
  long peakKib = 0;     // its peak resident memory
};

// Where a run's standard input comes from.
enum class InputSource {
  kInherited,  // the test's own
  kPipe,       // a pipe that another process fills with RunOptions::input
  kFifo,       // untouched; another process fills the FIFO RunOptions::fifoPath with input
};

// Where a run's standard output goes.
enum class ReportTarget {
  kCaptured,    // a pipe read to its end
  kFile,        // the file named by RunOptions::reportPath
  kClosedPipe,  // a pipe whose reader has gone before the program starts
};

struct RunOptions {
  // A program that runs zorbx, with its own arguments before zorbx's (strace -e inject=...).
  std::vector<std::string> wrapper;
  ReportTarget report = ReportTarget::kCaptured;
  std::string reportPath;
  // The program's address space, so that memory asked for and never touched
  // (a buffer reserved for a claimed length) fails the run instead of
  // passing unseen; not set under the sanitizers, whose shadow memory needs
  // far more.
  long addressSpaceMib = 512;
  InputSource inputSource = InputSource::kInherited;
  Bytes input;
  std::string fifoPath;
  // When set, the program's limit on open files, soft and hard.
  unsigned long openFiles = 0;
  // When set, SIGALRM ends a program that runs for longer than this.
  unsigned timeoutSeconds = 0;
};

// The built zorbx, running in `directory` with the given arguments until
// Wait; one that nobody waited for is killed when the object goes.
class ZorbxProcess {
 public:
  ZorbxProcess(const std::string& directory, const std::vector<std::string>& arguments,
               const RunOptions& options = {});
  ~ZorbxProcess();
  ZorbxProcess(const ZorbxProcess&) = delete;
  ZorbxProcess& operator=(const ZorbxProcess&) = delete;

  pid_t Pid() const { return child_; }
  RunResult Wait();

 private:
  pid_t child_ = -1;
  pid_t writer_ = -1;  // fills the program's pipe or FIFO
  int output_ = -1;    // the read end of its standard output, when captured
  int errors_ = -1;
};

// Runs the built zorbx in `directory` with the given arguments.
RunResult RunZorbxProgram(const std::string& directory, const std::vector<std::string>& arguments,
                          const RunOptions& options = {});

// The path of a program on PATH; fails the calling test when it is missing.
std::string RequiredTool(const std::string& name);

// Whether the program and the tests are built with a sanitizer, whose
// runtime makes system calls of its own.
bool UnderSanitizer();
// Whether the tests run under valgrind.
bool UnderValgrind();

// The lines that every run prints first.
std::string BannerText();

// What a run printed after the banner and the header report.
std::string WalkLines(const std::string& output);

struct Walk {
  std::string lines;  // WalkLines of the output
  int exitStatus = -1;
  long peakKib = 0;
};

// Stores `movie` as movie.swf in `dir` and runs the program on it.
Walk RunMovie(const TempDir& dir, const Bytes& movie);

struct MovieRun {
  int exitStatus = -1;
  std::string output;                  // all of standard output
  std::string lines;                   // WalkLines of it
  std::string errors;                  // standard error
  std::map<std::string, Bytes> files;  // every file of the folder but the movie
};

// Stores `movie` as movie.swf in a fresh folder and runs the program there
// with `options`, then "movie".
MovieRun RunOnMovie(const Bytes& movie, const std::vector<std::string>& options = {});

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_TESTFILES_HPP
