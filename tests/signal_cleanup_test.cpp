// SIGINT, SIGTERM and SIGHUP end a run at any moment without a partial file
// under a final name or a temporary file left behind; SIGKILL, which no
// cleanup follows, leaves no partial file either, and no temporary file
// where the files wait with no name. The moments are reached by watching the
// output folder and the run's descriptors, never by waiting a fixed time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

constexpr int kPictures = 20000;
constexpr std::size_t kPictureSize = 2000;
constexpr std::uint32_t kSeedA = 1;
constexpr std::uint32_t kSeedB = 2;

// The first picture of a.swf is large, so that a file written in place
// would be caught half written.
constexpr std::size_t kFirstPictureSize = 8 << 20;

std::size_t PictureSize(char movie, unsigned id) {
  return movie == 'a' && id == 1 ? kFirstPictureSize : kPictureSize;
}

// So few open files that a run names the files that wait past the first few
// hundred: the temporary names that a signal's cleanup removes. With -s
// (which these movies give nothing to) every file of a movie waits for its
// end, so that the files pile up.
constexpr unsigned long kFewOpenFiles = 600;

Bytes MoviePictures(char movie, std::uint32_t seed, int pictures = kPictures) {
  SwfBuilder builder;
  for (unsigned id = 1; id <= static_cast<unsigned>(pictures); ++id) {
    builder.Tag(kDefineBitsJpeg2, ImageBody(static_cast<std::uint16_t>(id),
                                            StoredPicture(seed, id - 1, PictureSize(movie, id))));
  }
  return builder.End().Build();
}

const Bytes& MovieA() {
  static const Bytes movie = MoviePictures('a', kSeedA);
  return movie;
}

const Bytes& MovieB() {
  static const Bytes movie = MoviePictures('b', kSeedB);
  return movie;
}

// Whether the names in the output folder show the moment.
using Moment = std::function<bool(const std::vector<std::string>& names)>;

std::size_t CountHolding(const std::vector<std::string>& names, const std::string& part, bool atStart) {
  std::size_t count = 0;
  for (const std::string& name : names) {
    const std::size_t at = name.find(part);
    count += at != std::string::npos && (!atStart || at == 0) ? 1 : 0;
  }
  return count;
}

bool Temporaries(const std::vector<std::string>& names, std::size_t least) {
  return CountHolding(names, ".zorbx-", false) >= least;
}

// The bytes that a whole run writes as `name` in the output folder, or
// none for a name that a whole run does not leave.
bool ExpectedBytes(const std::string& name, Bytes& bytes) {
  unsigned id = 0;
  char movie = 0;
  char end = 0;
  if (std::sscanf(name.c_str(), "%c%u.jp%c", &movie, &id, &end) != 3 || end != 'g' || id < 1 ||
      id > static_cast<unsigned>(kPictures) || (movie != 'a' && movie != 'b') ||
      name != std::string(1, movie) + std::to_string(id) + ".jpg") {
    return false;
  }
  bytes = StoredPicture(movie == 'a' ? kSeedA : kSeedB, id - 1, PictureSize(movie, id));
  return true;
}

// Nothing in `out` but whole pictures under their final names; with
// `allOfA` more than 0, that many pictures of a.swf among them.
void ExpectWholeFilesAlone(const std::string& out, std::size_t allOfA) {
  const Tree tree = ReadTree(out);
  const std::vector<std::string> temporaries = TemporaryFiles(tree);
  EXPECT_EQ(temporaries.size(), 0U) << "the first: " << (temporaries.empty() ? "" : temporaries[0]);
  std::size_t ofA = 0;
  std::vector<std::string> strangers;
  std::vector<std::string> partial;
  for (const auto& entry : tree) {
    Bytes bytes;
    if (!ExpectedBytes(entry.first, bytes)) {
      strangers.push_back(entry.first);
    } else if (entry.second != "file:" + std::string(bytes.begin(), bytes.end())) {
      partial.push_back(entry.first);
    }
    ofA += entry.first[0] == 'a' ? 1U : 0U;
  }
  EXPECT_EQ(strangers.size(), 0U) << "the first: " << (strangers.empty() ? "" : strangers[0]);
  EXPECT_EQ(partial.size(), 0U) << "the first: " << (partial.empty() ? "" : partial[0]);
  if (allOfA > 0) {
    EXPECT_EQ(ofA, allOfA);
  }
}

void StopAtEveryMoment(int stop) {
  struct Case {
    const char* label;
    Moment moment;
    bool allOfA;  // every picture of a.swf is in place by then
  } moments[] = {
      {"at the first temporary file", [](const auto& names) { return Temporaries(names, 1); }, false},
      {"with 5000 temporary files", [](const auto& names) { return Temporaries(names, 5000); }, false},
      {"once the first picture of a.swf is in place",
       [](const auto& names) { return CountHolding(names, "a", true) > 0; }, false},
      {"at the first temporary file of b.swf",
       [](const auto& names) { return CountHolding(names, ".b", true) > 0; }, true},
  };
  for (const Case& c : moments) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir / "a.swf", MovieA());
    WriteFile(dir / "b.swf", MovieB());
    RunOptions options;
    options.report = ReportTarget::kFile;
    options.reportPath = dir / "report.txt";
    options.timeoutSeconds = 600;
    options.openFiles = kFewOpenFiles;
    ZorbxProcess run(dir.Path(), {"-s", "-o", "out", "a", "b"}, options);
    bool reached = false;
    while (!reached) {
      reached = c.moment(NamesHolding(dir / "out", ""));
      siginfo_t ended{};
      if (!reached && waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid != 0) {
        break;
      }
      // Reading a folder of thousands of names slows the run that fills it.
      usleep(2000);
    }
    if (!reached) {
      const RunResult result = run.Wait();
      ADD_FAILURE() << "the run ended first, with status " << result.exitStatus << "\n" << result.errors;
      continue;
    }
    ASSERT_EQ(kill(run.Pid(), stop), 0);
    const RunResult result = run.Wait();
    EXPECT_EQ(result.signal, stop) << "exit status " << result.exitStatus << "\n" << result.errors;

    ExpectWholeFilesAlone(dir / "out", c.allOfA ? kPictures : 0);
  }
}

// The files of no name that process `pid` holds open in `folder`, as
// /proc shows them: "<folder>/#<inode> (deleted)".
std::size_t UnnamedOpen(pid_t pid, const std::string& folder) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::size_t count = 0;
  for (const std::string& fd : NamesHolding(fds, "")) {
    char target[4096];
    const ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
    const std::string link(target, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
    count += link.rfind(folder + "/#", 0) == 0 && link.find(" (deleted)") != std::string::npos ? 1U : 0U;
  }
  return count;
}

// SIGKILL at any moment: no cleanup runs, and none is needed, since files
// wait with no name (the movies hold fewer than the bound on such files).
TEST(SignalCleanupTest, SigkillLeavesWholeFilesAlone) {
  constexpr int kFewerPictures = 3000;
  TempDir dir;
  WriteFile(dir / "a.swf", MoviePictures('a', kSeedA, kFewerPictures));
  WriteFile(dir / "b.swf", MoviePictures('b', kSeedB, kFewerPictures));
  const std::string out = dir / "out";
  struct Case {
    const char* label;
    std::vector<std::string> arguments;  // before the output folder and the movies
    std::function<bool(pid_t)> moment;
    std::size_t allOfA;  // the pictures of a.swf in place by then, when known
  } moments[] = {
      // -s keeps every file of a movie for its end.
      {"-s, with 1000 files of no name open",
       {"-s"},
       [&](pid_t pid) { return UnnamedOpen(pid, out) >= 1000; },
       0},
      {"-s, once the first picture of a.swf is in place",
       {"-s"},
       [&](pid_t) { return CountHolding(NamesHolding(out, ""), "a", true) > 0; },
       0},
      {"once 1000 pictures of a.swf are in place",
       {},
       [&](pid_t) { return CountHolding(NamesHolding(out, ""), "a", true) >= 1000; },
       0},
      {"-j 2, with files of b.swf open and none in place",
       {"-j", "2"},
       [&](pid_t pid) {
         return UnnamedOpen(pid, out) >= 500 && CountHolding(NamesHolding(out, ""), "a", true) > 0;
       },
       0},
      {"once the first picture of b.swf is in place",
       {},
       [&](pid_t) { return CountHolding(NamesHolding(out, ""), "b", true) > 0; },
       kFewerPictures},
  };
  for (const Case& c : moments) {
    SCOPED_TRACE(c.label);
    std::filesystem::remove_all(out);
    RunOptions options;
    options.report = ReportTarget::kFile;
    options.reportPath = dir / "report.txt";
    options.timeoutSeconds = 600;
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-o", "out", "a", "b"});
    ZorbxProcess run(dir.Path(), arguments, options);
    bool reached = false;
    while (!reached) {
      reached = c.moment(run.Pid());
      siginfo_t ended{};
      if (!reached && waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          ended.si_pid != 0) {
        break;
      }
      usleep(1000);
    }
    if (!reached) {
      const RunResult result = run.Wait();
      ADD_FAILURE() << "the run ended first, with status " << result.exitStatus << "\n" << result.errors;
      continue;
    }
    ASSERT_EQ(kill(run.Pid(), SIGKILL), 0);
    const RunResult result = run.Wait();
    EXPECT_EQ(result.signal, SIGKILL);
    ExpectWholeFilesAlone(out, c.allOfA);
  }
}

// Wherever the files go, the cleanup finds their folders: the current one,
// -o's, the movie's own, two at once, and those that -R and --folders make;
// and the temporary names of files named at the commit (--names).
TEST(SignalCleanupTest, EverySignalWhereverTheFilesGo) {
  const Bytes movie = [] {
    SwfBuilder builder;
    // More than the files of no name that may wait at once, so that
    // temporary names show even where the limit on open files is not the
    // program's (valgrind keeps it to itself).
    for (unsigned id = 1; id <= 9000; ++id) {
      builder.Tag(kDefineBitsJpeg2, ImageBody(static_cast<std::uint16_t>(id), StoredPicture(3, id, 1000)));
    }
    return builder.End().Build();
  }();
  struct Case {
    const char* label;
    std::vector<std::string> movies;     // where the movies are, in the run's folder
    std::vector<std::string> arguments;  // before the movies
    std::vector<std::string> folders;    // each must hold temporary files before the signal
  } cases[] = {
      {"the current folder", {"m"}, {}, {""}},
      {"-o", {"m"}, {"-o", "out"}, {"out"}},
      {"the movie's folder", {"sub/m"}, {}, {"sub"}},
      {"two folders at once", {"a/m", "b/m"}, {"-j", "2"}, {"a", "b"}},
      {"made by -R", {"a/b/m"}, {"-R", "-o", "out"}, {"out/a/b"}},
      {"made by --folders", {"a/m"}, {"--folders"}, {"a/m"}},
      {"--names", {"m"}, {"--names", "-o", "out"}, {"out"}},
  };
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + ", signal " + std::to_string(stop));
      TempDir dir;
      std::vector<std::string> arguments = c.arguments;
      arguments.insert(arguments.begin(), "-s");
      for (const std::string& name : c.movies) {
        const std::size_t slash = name.rfind('/');
        if (slash != std::string::npos) {
          std::filesystem::create_directories(dir / name.substr(0, slash));
        }
        WriteFile(dir / (name + ".swf"), movie);
        arguments.push_back(name);
      }
      RunOptions options;
      options.report = ReportTarget::kFile;
      options.reportPath = dir / "report.txt";
      options.timeoutSeconds = 600;
      options.openFiles = kFewOpenFiles;
      ZorbxProcess run(dir.Path(), arguments, options);
      bool reached = false;
      while (!reached) {
        reached = true;
        for (const std::string& folder : c.folders) {
          reached = reached && Temporaries(NamesHolding(folder.empty() ? dir.Path() : dir / folder, ""), 1);
        }
        siginfo_t ended{};
        if (!reached &&
            waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid != 0) {
          break;
        }
        usleep(1000);
      }
      if (!reached) {
        const RunResult result = run.Wait();
        ADD_FAILURE() << "the run ended first, with status " << result.exitStatus << "\n" << result.errors;
        continue;
      }
      ASSERT_EQ(kill(run.Pid(), stop), 0);
      const RunResult result = run.Wait();
      EXPECT_EQ(result.signal, stop) << "exit status " << result.exitStatus << "\n" << result.errors;
      const std::vector<std::string> left = TemporaryFiles(ReadTree(dir.Path()));
      EXPECT_EQ(left.size(), 0U) << "the first: " << (left.empty() ? "" : left[0]);
    }
  }
}

TEST(SignalCleanupTest, Sigint) { StopAtEveryMoment(SIGINT); }
TEST(SignalCleanupTest, Sigterm) { StopAtEveryMoment(SIGTERM); }
TEST(SignalCleanupTest, Sighup) { StopAtEveryMoment(SIGHUP); }

}  // namespace
