/*
 * Gives the tests their surroundings: temporary folders, comparable snapshots of folder trees,
 * FIFOs and sockets, and runs of the built program in a child process. RunMovie and RunOnMovie
 * store a movie on disk and go through RunZorbxProgram to ZorbxProcess, whose constructor forks
 * and sets up the child and whose Wait collects output, exit status and peak memory. The process
 * code rests on which process holds which pipe end: a reader sees the end of its data only once
 * every copy of the write end is closed, so the order of forks and closes matters.
 */
#include "tests/support/TestFiles.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#ifndef ZORBX_BINARY
#error "ZORBX_BINARY must name the built program"
#endif

namespace swftest {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in this string, which is then the
  // folder's real path.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zorbx-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code, a file system error is dropped and not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::Files() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so the names are sorted to give tests a stable list.
  std::sort(names.begin(), names.end());
  return names;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
}

Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw std::runtime_error("cannot read " + path);
  }
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

Tree ReadTree(const std::string& folder) {
  namespace fs = std::filesystem;
  Tree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Keys are relative so that trees read from two different folders compare equal: for folder
    // "/tmp/a", "/tmp/a/b/c" becomes "b/c".
    const std::string path = entry.path().lexically_relative(folder).string();
    // The status of the link itself, not of its target; the iterator by default does not descend
    // through folder links either, so a link loop ends.
    const fs::file_status status = entry.symlink_status();
    switch (status.type()) {
      case fs::file_type::regular: {
        const Bytes bytes = ReadFile(entry.path().string());
        tree[path] = "file:" + std::string(bytes.begin(), bytes.end());
        break;
      }
      case fs::file_type::directory:
        tree[path] = "folder";
        break;
      case fs::file_type::symlink:
        tree[path] = "symlink:" + fs::read_symlink(entry.path()).string();
        break;
      case fs::file_type::fifo:
        tree[path] = "fifo";
        break;
      case fs::file_type::socket:
        tree[path] = "socket";
        break;
      default:
        tree[path] = "other";
    }
  }
  return tree;
}

std::string TreeDifference(const Tree& expected, const Tree& got) {
  const auto describe = [](const Tree& tree, const std::string& path) -> std::string {
    const auto found = tree.find(path);
    if (found == tree.end()) {
      return "nothing";
    }
    const std::string& what = found->second;
    if (what.rfind("file:", 0) == 0) {
      // 5 is the length of "file:", so an entry "file:abc" of 8 characters is a file of 3 bytes.
      return "a file of " + std::to_string(what.size() - 5) + " bytes";
    }
    return what;
  };
  std::string differences;
  int shown = 0;
  // Used as a sorted set: the union of both trees' paths, so that one missing on either side is
  // seen too.
  std::map<std::string, bool> paths;
  for (const auto& entry : expected) {
    paths[entry.first] = true;
  }
  for (const auto& entry : got) {
    paths[entry.first] = true;
  }
  for (const auto& path : paths) {
    const auto want = expected.find(path.first);
    const auto have = got.find(path.first);
    if (want != expected.end() && have != got.end() && want->second == have->second) {
      continue;
    }
    // Five differences are printed in full; the sixth only adds "..." and ends the loop.
    if (++shown > 5) {
      differences += "...\n";
      break;
    }
    // Two files of equal size get the same description on both sides, hence the added "(other
    // bytes)".
    differences += path.first + ": expected " + describe(expected, path.first) + ", got " +
                   describe(got, path.first) +
                   (want != expected.end() && have != got.end() && want->second.size() == have->second.size()
                        ? " (other bytes)"
                        : "") +
                   "\n";
  }
  return differences;
}

void MakeFifo(const std::string& path) {
  if (mkfifo(path.c_str(), 0666) != 0) {
    throw std::runtime_error("cannot make a FIFO at " + path);
  }
}

void MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  // The path must leave room for its closing zero, which the memcpy below copies too: where
  // sun_path has 108 bytes, as on Linux, 107 characters is the longest path.
  if (fd < 0 || path.size() >= sizeof address.sun_path) {
    throw std::runtime_error("cannot make a socket at " + path);
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // bind is what creates the entry in the file system, and it stays there after the descriptor is
  // closed.
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  if (!bound) {
    throw std::runtime_error("cannot bind a socket at " + path);
  }
}

namespace {

// write may take only part of the bytes, so this goes on from where it stopped. An error ends it
// quietly, as does a descriptor of -1 from a failed open.
void WriteAll(int fd, const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) {
      return;
    }
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace

Feeder::Feeder(const Bytes& bytes) {
  int ends[2];
  if (pipe(ends) != 0) {
    throw std::runtime_error("cannot make a pipe");
  }
  child_ = fork();
  if (child_ == 0) {
    // Without this the child would itself count as a reader, and its writes would block instead of
    // failing once the real reader has gone.
    close(ends[0]);
    WriteAll(ends[1], bytes);
    // _exit skips the exit handlers and the flushing of stdio buffers that the child copied from
    // the test process.
    _exit(0);
  }
  // The parent's copy of the write end has to go, or whoever reads the pipe would never see its
  // end.
  close(ends[1]);
  readEnd_ = ends[0];
}

Feeder::Feeder(const Bytes& bytes, const std::string& path) {
  child_ = fork();
  if (child_ == 0) {
    // Opening a FIFO for writing blocks until a reader opens it; as the child does the waiting,
    // the constructor returns at once.
    const int fd = open(path.c_str(), O_WRONLY);
    WriteAll(fd, bytes);
    _exit(0);
  }
}

Feeder::~Feeder() {
  if (readEnd_ >= 0) {
    close(readEnd_);
  }
  if (child_ > 0) {
    kill(child_, SIGKILL);  // still blocked when the reader took only some of the bytes
    // Reaps the child. Until then its process id cannot be reused, so the kill above cannot hit
    // another process.
    waitpid(child_, nullptr, 0);
  }
}

// Hands the descriptor over: the caller must close it, the destructor no longer does, and a second
// call gives -1.
int Feeder::TakeReadEnd() {
  const int fd = readEnd_;
  readEnd_ = -1;
  return fd;
}

namespace {

std::string ReadAll(int fd) {
  std::string text;
  char chunk[4096];
  ssize_t got = 0;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

// A file for the child's standard error, already unlinked: read back after the run.
int AnonymousFile() {
  char pattern[] = "/tmp/zorbx-stderr-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) {
    throw std::runtime_error("cannot make a file for standard error");
  }
  // The open descriptor keeps the file alive without a name, so nothing is left behind however the
  // test ends.
  unlink(pattern);
  return fd;
}

// `text` less the lines that valgrind adds to a program's standard error
// when the program runs under it ("==<pid>== ..."): they are not the
// program's. Only under valgrind, since the sanitizers' reports look alike.
std::string WithoutValgrindLines(const std::string& text) {
#ifdef RUNNING_ON_VALGRIND
  if (RUNNING_ON_VALGRIND == 0) {
    return text;
  }
#else
  return text;
#endif
  std::string kept;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t newline = text.find('\n', from);
    // A last line without a newline runs to the end of the text.
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    // For "==123== text" at 0 this finds position 5, where the second "==" must stand; "====" has
    // no digits between and is kept.
    const std::size_t digits = text.find_first_not_of("0123456789", from + 2);
    const bool valgrind = text.compare(from, 2, "==") == 0 && digits != std::string::npos &&
                          digits > from + 2 && digits < end && text.compare(digits, 2, "==") == 0;
    if (!valgrind) {
      kept.append(text, from, end - from);
    }
    from = end;
  }
  return kept;
}

}  // namespace

namespace {

// A process of its own that writes `bytes` to `path` (opened for writing,
// so for a FIFO once a reader comes) or to `fd`, then ends; one whose
// reader has gone dies of SIGPIPE.
pid_t StartWriter(const Bytes& bytes, const std::string& path, int fd) {
  const pid_t writer = fork();
  if (writer < 0) {
    throw std::runtime_error("cannot start the writer of standard input");
  }
  if (writer != 0) {
    return writer;
  }
  // An ignored SIGPIPE is inherited across fork, so the default is restored here.
  signal(SIGPIPE, SIG_DFL);
  const int to = path.empty() ? fd : open(path.c_str(), O_WRONLY);
  std::size_t done = 0;
  while (to >= 0 && done < bytes.size()) {
    const ssize_t n = write(to, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  _exit(0);
}

}  // namespace

ZorbxProcess::ZorbxProcess(const std::string& directory, const std::vector<std::string>& arguments,
                           const RunOptions& options) {
  int pipeEnds[2];
  int inputEnds[2] = {-1, -1};
  // Close-on-exec keeps the spare pipe ends out of the program; the copies that dup2 makes lack
  // the flag and survive. Otherwise the program would hold a write end of its own standard input
  // and never see it end.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0 ||
      (options.inputSource == InputSource::kPipe && pipe2(inputEnds, O_CLOEXEC) != 0)) {
    throw std::runtime_error("cannot make a pipe");
  }
  if (options.report == ReportTarget::kClosedPipe) {
    // Closed before the fork, so that no reader exists even at the program's first write. The -1
    // ends up in output_ and makes Wait skip the reading.
    close(pipeEnds[0]);
    pipeEnds[0] = -1;
  }
  // A file never fills up as a pipe does, so Wait can drain standard output first without the
  // program blocking on its errors.
  errors_ = AnonymousFile();
  std::vector<std::string> command(options.wrapper);
  command.push_back(ZORBX_BINARY);
  command.insert(command.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `command`, which must not change from here to the
  // exec. A wrapper's words come first, then the binary, then its arguments.
  std::vector<char*> argv;
  for (std::string& word : command) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  child_ = fork();
  if (child_ < 0) {
    throw std::runtime_error("cannot start the program");
  }
  if (child_ == 0) {
    if (options.report == ReportTarget::kFile) {
      // Opened before chdir, so a relative reportPath is taken from the test's own folder, not
      // from `directory`.
      const int fd = open(options.reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd < 0) {
        _exit(126);
      }
      dup2(fd, STDOUT_FILENO);
      close(fd);
    } else {
      dup2(pipeEnds[1], STDOUT_FILENO);
    }
    dup2(errors_, STDERR_FILENO);
    if (inputEnds[0] >= 0) {
      dup2(inputEnds[0], STDIN_FILENO);
    }
#ifdef ZORBX_SANITIZED
    if (!options.wrapper.empty()) {
      // LeakSanitizer cannot work in a process that another one traces.
      setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    }
#else
    // Mebibytes to bytes: 512 << 20 is 536870912. Set in the child, the limit leaves the tests
    // themselves alone.
    const rlim_t bytes = static_cast<rlim_t>(options.addressSpaceMib) << 20;
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
#endif
    if (options.openFiles > 0) {
      const rlimit files{options.openFiles, options.openFiles};
      setrlimit(RLIMIT_NOFILE, &files);
    }
    if (chdir(directory.c_str()) != 0) {
      _exit(127);
    }
    // Whatever the tests' own process does with these, the program starts as from a shell.
    sigset_t stopping;
    // Ignored signals and the signal mask both survive exec, so both are reset.
    sigemptyset(&stopping);
    for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
      signal(stop, SIG_DFL);
      sigaddset(&stopping, stop);
    }
    sigprocmask(SIG_UNBLOCK, &stopping, nullptr);
    // The timer outlives exec.
    alarm(options.timeoutSeconds);
    // Returns only on failure, which then shows as exit status 127, the same as for a failed
    // chdir.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // Must come before StartWriter: its process never execs, so it would keep a copy of this write
  // end and Wait would not see the output end while it lived.
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
  if (options.inputSource == InputSource::kPipe) {
    // Also closed before the writer is forked, so that the writer holds no read end and gets
    // SIGPIPE once the program stops reading.
    close(inputEnds[0]);
    writer_ = StartWriter(options.input, "", inputEnds[1]);
    // Leaves the writer as the only holder of the write end, so the program's input ends when the
    // writer does.
    close(inputEnds[1]);
  } else if (options.inputSource == InputSource::kFifo) {
    writer_ = StartWriter(options.input, options.fifoPath, -1);
  }
}

ZorbxProcess::~ZorbxProcess() {
  if (child_ > 0) {
    // Killed first, since Wait reads until the output ends and could otherwise block for as long
    // as the program runs.
    kill(child_, SIGKILL);
    Wait();
  }
}

// Call it once: it closes the descriptors and forgets the child, which also leaves the destructor
// nothing to do. The output is read before wait4 because a program blocked on a full pipe would
// never exit.
RunResult ZorbxProcess::Wait() {
  RunResult result;
  if (output_ >= 0) {
    result.output = ReadAll(output_);
    close(output_);
    output_ = -1;
  }
  int status = 0;
  rusage usage{};
  // Unlike waitpid, this gives the usage of this one child, with descendants it has waited for;
  // Linux counts ru_maxrss in KiB.
  wait4(child_, &status, 0, &usage);
  child_ = -1;
  result.peakKib = usage.ru_maxrss;
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (writer_ > 0) {
    // A writer to a FIFO that the program never opened waits for a reader forever.
    kill(writer_, SIGKILL);
    waitpid(writer_, nullptr, 0);
    writer_ = -1;
  }
  // The child wrote through the same open file, so the shared offset stands after its last byte.
  lseek(errors_, 0, SEEK_SET);
  result.errors = WithoutValgrindLines(ReadAll(errors_));
  close(errors_);
  errors_ = -1;
  return result;
}

RunResult RunZorbxProgram(const std::string& directory, const std::vector<std::string>& arguments,
                          const RunOptions& options) {
  return ZorbxProcess(directory, arguments, options).Wait();
}

std::string RequiredTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  std::size_t from = 0;
  while (from <= folders.size()) {
    // The last folder has no colon after it; min turns npos into the end of the list. For "a:b"
    // the folders are at 0 to 1 and 2 to 3, then `from` is 4 and the loop ends.
    const std::size_t to = std::min(folders.find(':', from), folders.size());
    const std::string candidate = folders.substr(from, to - from) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    from = to + 1;
  }
  throw std::runtime_error(name + " is needed by this test and is not on PATH");
}

bool UnderSanitizer() {
#ifdef ZORBX_SANITIZED
  return true;
#else
  return false;
#endif
}

bool UnderValgrind() {
#ifdef RUNNING_ON_VALGRIND
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

std::string BannerText() {
  return "Zorbel Extractor v1.2\n"
         "by the Zorbel Extractor developers, zorbx@example.invalid\n"
         "\n";
}

std::string WalkLines(const std::string& output) {
  // Looks for the Frames line and then the blank line after it; the 2 skips both newlines.
  // "\nFrames    : 1\n\nTag\n" gives "Tag\n". If either is missing, the placeholder shows up in
  // the test's comparison.
  const auto report = output.find("\nFrames    : ");
  const auto end = report == std::string::npos ? report : output.find("\n\n", report);
  return end == std::string::npos ? "<no header report>" : output.substr(end + 2);
}

Walk RunMovie(const TempDir& dir, const Bytes& movie) {
  WriteFile(dir / "movie.swf", movie);
  // The argument is the name without ".swf". The folder is the caller's, so files from earlier
  // runs in it remain.
  const RunResult run = RunZorbxProgram(dir.Path(), {"movie"});
  Walk walk;
  walk.lines = WalkLines(run.output);
  walk.exitStatus = run.exitStatus;
  walk.peakKib = run.peakKib;
  return walk;
}

MovieRun RunOnMovie(const Bytes& movie, const std::vector<std::string>& options) {
  TempDir dir;
  WriteFile(dir / "movie.swf", movie);
  std::vector<std::string> arguments(options);
  arguments.push_back("movie");
  const RunResult run = RunZorbxProgram(dir.Path(), arguments);
  MovieRun result{run.exitStatus, run.output, WalkLines(run.output), run.errors, {}};
  // The folder goes when this function returns, so the contents of the files are copied into the
  // result.
  for (const std::string& name : dir.Files()) {
    if (name != "movie.swf") {
      result.files[name] = ReadFile(dir / name);
    }
  }
  return result;
}

}  // namespace swftest
