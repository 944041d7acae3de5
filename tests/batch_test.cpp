// Many movies at once: records are handed over in the order of the command
// line however they finish, so that a run with -j prints and leaves exactly
// what -j 1 does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/InOrder.hpp"
#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

TEST(ForEachInOrderTest, HandsRecordsOverInOrderWithAtMostJobsAtOnce) {
  for (int jobs = 1; jobs <= 8; ++jobs) {
    for (const std::size_t count : {0U, 1U, 2U, 7U, 40U}) {
      SCOPED_TRACE("jobs " + std::to_string(jobs) + ", count " + std::to_string(count));
      std::mutex lock;
      std::condition_variable changed;
      std::set<std::size_t> made;
      std::size_t started = 0;
      std::vector<std::size_t> order;
      // A wait in vain fails the test once; the waits after it pass at once.
      bool stuck = false;
      const auto waitFor = [&](std::unique_lock<std::mutex>& hold, const std::function<bool()>& ready) {
        if (!stuck) {
          stuck = !changed.wait_for(hold, std::chrono::seconds(20), ready);
          return !stuck;
        }
        return true;
      };
      const auto make = [&](std::size_t i) {
        std::unique_lock<std::mutex> hold(lock);
        ++started;
        changed.notify_all();
        // An even item is finished only after the next one, so that the
        // records come out of order whenever more than one is made at once.
        if (jobs > 1 && i % 2 == 0 && i + 1 < count) {
          EXPECT_TRUE(waitFor(hold, [&]() { return made.count(i + 1) > 0; }))
              << "item " << i << " waited for the next in vain";
        }
        made.insert(i);
        changed.notify_all();
        MovieRecord record;
        record.name = Format("%d", static_cast<int>(i));
        return record;
      };
      // With a look-ahead of one byte, while item i is taken, items 0 to i
      // are done and `jobs` more may be made or wait: once as many have
      // started as may, no more may start before the take ends.
      const auto take = [&](std::size_t i, MovieRecord& record) {
        EXPECT_STREQ(record.name.CStr(), std::to_string(i).c_str());
        order.push_back(i);
        const std::size_t allowed = i + 1 + static_cast<std::size_t>(jobs);
        const std::size_t reachable = jobs == 1 ? i + 1 : std::min(count, allowed);
        std::unique_lock<std::mutex> hold(lock);
        EXPECT_TRUE(waitFor(hold, [&]() { return started >= reachable; }))
            << "only " << started << " of " << reachable << " items started while item " << i << " was taken";
        hold.unlock();
        std::this_thread::yield();
        hold.lock();
        EXPECT_LE(started, allowed) << "while item " << i << " was taken";
      };
      ForEachInOrder(count, jobs, make, take, 1);
      std::vector<std::size_t> expected(count);
      for (std::size_t i = 0; i < count; ++i) {
        expected[i] = i;
      }
      EXPECT_EQ(order, expected);
    }
  }
}

// One slow item holds up the hand-over only: the items after it are made
// meanwhile, as far as the look-ahead lets their records wait, however far
// behind the slow one is.
TEST(ForEachInOrderTest, ASlowItemHoldsUpNoItemWithinTheLookAhead) {
  constexpr std::size_t kCount = 300;
  constexpr int kJobs = 4;
  struct Case {
    const char* label;
    std::size_t slow;           // the item that is made last
    std::size_t lookAhead;      // bytes
    std::size_t madeWhileSlow;  // items made while it is being made
  } cases[] = {
      {"the first, room for all", 0, kLookAheadBytes, kCount - 1},
      {"one far behind, room for all", 100, kLookAheadBytes, kCount - 1},
      {"the first, room for none", 0, 1, kJobs - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::mutex lock;
    std::condition_variable changed;
    std::size_t made = 0;
    std::size_t started = 0;
    const auto make = [&](std::size_t i) {
      std::unique_lock<std::mutex> hold(lock);
      ++started;
      changed.notify_all();
      if (i == c.slow) {
        EXPECT_TRUE(
            changed.wait_for(hold, std::chrono::seconds(20), [&]() { return made >= c.madeWhileSlow; }))
            << "only " << made << " items made while item " << i << " was";
        hold.unlock();
        std::this_thread::yield();
        hold.lock();
        EXPECT_EQ(started, c.madeWhileSlow + 1);
      } else {
        ++made;
        changed.notify_all();
      }
      MovieRecord record;
      record.name = Format("%d", static_cast<int>(i));
      return record;
    };
    std::vector<std::size_t> order;
    ForEachInOrder(
        kCount, kJobs, make, [&](std::size_t i, MovieRecord&) { order.push_back(i); }, c.lookAhead);
    ASSERT_EQ(order.size(), kCount);
    EXPECT_EQ(order.back(), kCount - 1);
  }
}

// The files of the movie being reported are committed as they are final,
// not at its end: with the movie's rest still unwritten in a FIFO, its
// first pictures are in place already.
TEST(EarlyCommitTest, TheFilesOfTheMovieBeingReportedAreInPlaceBeforeItsEnd) {
  constexpr int kPictures = 400;
  constexpr std::size_t kSize = 1000;
  SwfBuilder whole;
  SwfBuilder firstHalf;
  for (int id = 1; id <= kPictures; ++id) {
    const Bytes body =
        ImageBody(static_cast<std::uint16_t>(id), StoredPicture(5, static_cast<std::size_t>(id), kSize));
    whole.Tag(kDefineBitsJpeg2, body);
    if (id <= kPictures / 2) {
      firstHalf.Tag(kDefineBitsJpeg2, body);
    }
  }
  const Bytes movie = whole.End().Build();
  // Up to the end of the first half's last tag: less its own End tag.
  const std::size_t cut = firstHalf.End().Build().size() - 2;
  std::signal(SIGPIPE, SIG_IGN);
  for (const char* writers : {"--writers=0", "--writers=2"}) {
    SCOPED_TRACE(writers);
    TempDir dir;
    MakeFifo(dir / "m.swf");
    RunOptions options;
    options.report = ReportTarget::kFile;
    options.reportPath = dir / "report.txt";
    options.timeoutSeconds = 60;
    ZorbxProcess run(dir.Path(), {writers, "-o", "out", "m"}, options);
    const int fifo = open((dir / "m.swf").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    ASSERT_EQ(write(fifo, movie.data(), cut), static_cast<ssize_t>(cut));
    bool inPlace = false;
    for (int wait = 0; wait < 20000 && !inPlace; ++wait) {
      inPlace = !NamesHolding(dir / "out", ".jpg").empty();
      usleep(1000);
    }
    EXPECT_TRUE(inPlace) << "no picture in place while the movie is read";
    EXPECT_TRUE(NamesHolding(dir / "out", "zorbx-").empty());
    ASSERT_EQ(write(fifo, movie.data() + cut, movie.size() - cut), static_cast<ssize_t>(movie.size() - cut));
    close(fifo);
    const RunResult result = run.Wait();
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(NamesHolding(dir / "out", ".jpg").size(), static_cast<std::size_t>(kPictures));
  }
}

// A movie with every kind of line: tables, DefineBits, DefineBitsJPEG2, a
// DefineBitsJPEG3 (only reported without -a) and, with -a, a damaged
// lossless picture.
Bytes GoodMovie() {
  return SwfBuilder()
      .FrameArea(0, 0, 320, 240)
      .FrameCount(4)
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineBits, ImageBody(1, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(2, StoredPicture(1, 0)))
      .Tag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(kTinyImage, {})))
      .Tag(kDefineBitsLossless, ImageBody(4, LosslessData(5, 2, 2, Text("not a zlib stream"))))
      .End()
      .Build();
}

// A zlib-compressed movie whose stream is damaged halfway.
Bytes DamagedCompressedMovie() {
  Bytes movie = CompressCws(PictureMovie(5, Ids(1, 40), 200));
  for (std::size_t i = movie.size() / 2; i < movie.size() / 2 + 8; ++i) {
    movie[i] ^= 0x5A;
  }
  return movie;
}

// Good, cut, damaged, missing, folders, a movie twice, and w.swf and w2.swf,
// whose pictures 23 and 3 are both called w23.jpg.
void MakeMixedSet(const TempDir& dir) {
  const Bytes good = GoodMovie();
  WriteFile(dir / "good.swf", good);
  WriteFile(dir / "cut.swf", Bytes(good.begin(), good.begin() + static_cast<long>(good.size() - 30)));
  WriteFile(dir / "damaged.swf", DamagedCompressedMovie());
  WriteFile(dir / "big.swf", PictureMovie(6, Ids(1, 300)));
  WriteFile(dir / "w.swf", PictureMovie(7, {23}));
  WriteFile(dir / "w2.swf", PictureMovie(8, {3}));
  ASSERT_EQ(mkdir((dir / "folder.swf").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
}

const std::vector<std::string> kMixedMovies = {"big",     "good", "cut", "missing", "folder.swf", "sub",
                                               "damaged", "w",    "w2",  "good",    "big"};

struct BatchRun {
  RunResult run;
  Tree tree;
};

// A run of the program in `mib` MiB of address space.
RunOptions InAddressSpace(long mib) {
  RunOptions run;
  run.addressSpaceMib = mib;
  return run;
}

// The default address space holds a stack and a malloc arena for each of
// up to 16 threads.

BatchRun RunMixedSet(const std::vector<std::string>& options, const std::vector<std::string>& jobs,
                     int times = 1, const RunOptions& run = InAddressSpace(4096)) {
  TempDir dir;
  MakeMixedSet(dir);
  std::vector<std::string> arguments(options);
  arguments.insert(arguments.end(), jobs.begin(), jobs.end());
  for (int i = 0; i < times; ++i) {
    arguments.insert(arguments.end(), kMixedMovies.begin(), kMixedMovies.end());
  }
  BatchRun result;
  result.run = RunZorbxProgram(dir.Path(), arguments, run);
  result.tree = ReadTree(dir.Path());
  return result;
}

TEST(JobsTest, EveryJobCountGivesWhatOneJobGives) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
    const char* w23;  // what out/w23.jpg or w23.jpg holds after the run
  } cases[] = {
      {"-o out", {"-z", "-o", "out"}, "out/w23.jpg"},
      {"-n -o out", {"-z", "-n", "-o", "out"}, "out/w23.jpg"},
      {"-a -n beside the movies", {"-z", "-a", "-n"}, "w23.jpg"},
      {"--json -o out", {"-z", "--json", "-o", "out"}, "out/w23.jpg"},
      {"-l -o out", {"-z", "-l", "-o", "out"}, nullptr},
  };
  const std::vector<std::vector<std::string>> jobCounts = {{"-j", "2"}, {"-j4"}, {"--jobs=8"}, {"-j", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const BatchRun one = RunMixedSet(c.options, {"-j", "1"});
    // The run itself is as it should be, so that agreeing with it means something.
    EXPECT_EQ(one.run.exitStatus, 1);
    EXPECT_NE(one.run.errors.find("zorbx: missing.swf: No such file or directory\n"), std::string::npos)
        << one.run.errors;
    EXPECT_NE(one.run.errors.find("zorbx: damaged.swf: its compressed data is damaged\n"), std::string::npos)
        << one.run.errors;
    if (c.w23 != nullptr) {
      const bool kept = std::find(c.options.begin(), c.options.end(), "-n") != c.options.end();
      const Bytes w23 = StoredPicture(kept ? 7 : 8, 0);
      EXPECT_EQ(one.tree.at(c.w23), "file:" + std::string(w23.begin(), w23.end()));
    } else {
      EXPECT_EQ(one.tree.count("out"), 0U);
    }
    for (const auto& jobs : jobCounts) {
      SCOPED_TRACE(jobs.back());
      const BatchRun many = RunMixedSet(c.options, jobs);
      EXPECT_EQ(many.run.output, one.run.output);
      EXPECT_EQ(many.run.errors, one.run.errors);
      EXPECT_EQ(many.run.exitStatus, one.run.exitStatus);
      EXPECT_EQ(TreeDifference(one.tree, many.tree), "");
    }
  }
}

// In a limited address space, the threads' stacks alone could fill it:
// the run starts only as many readers and writers as leave the movies room,
// and gives what one job gives however many more were asked for.
TEST(JobsTest, MoreJobsThanTheSystemGivesThreadsForStillGiveWhatOneJobGives) {
  if (UnderValgrind()) {
    GTEST_SKIP()
        << "valgrind keeps memory of its own beside each thread, and aborts where an allocation fails";
  }
  const std::vector<std::string> options = {"-z", "-n", "-o", "out"};
  struct Case {
    const char* label;
    std::vector<std::string> jobs;
    long addressSpaceMib;
  } cases[] = {
      {"a reader for each of 110 movies in 512 MiB", {"-j", "1024"}, 512},
      {"64 writers beside them in 160 MiB", {"-j", "1024", "--writers=64"}, 160},
      {"the same in 100 MiB", {"-j", "1024", "--writers=64"}, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const BatchRun one = RunMixedSet(options, {"-j", "1"}, 10, InAddressSpace(c.addressSpaceMib));
    ASSERT_EQ(one.run.exitStatus, 1);
    const BatchRun many = RunMixedSet(options, c.jobs, 10, InAddressSpace(c.addressSpaceMib));
    EXPECT_EQ(many.run.output, one.run.output);
    EXPECT_EQ(many.run.errors, one.run.errors);
    EXPECT_EQ(many.run.exitStatus, one.run.exitStatus);
    EXPECT_EQ(TreeDifference(one.tree, many.tree), "");
  }
}

// How many threads a sanitizer's runtime starts before the program's own
// first, the one that waits for signals.
int ThreadsOfTheRuntime(const std::string& strace) {
  TempDir dir;
  RunOptions run;
  run.wrapper = {strace, "-f", "-o", dir / "trace", "-e", "trace=clone3"};
  EXPECT_EQ(RunZorbxProgram(dir.Path(), {"--version"}, run).exitStatus, 0);
  const Bytes trace = ReadFile(dir / "trace");
  std::istringstream lines(std::string(trace.begin(), trace.end()));
  int starts = 0;
  for (std::string line; std::getline(lines, line);) {
    starts += line.find("clone3(") != std::string::npos ? 1 : 0;
  }
  return starts - 1;
}

// Threads refused at any point, whatever the machine's cores and memory:
// the movies are read on the threads that started, or one at a time, and
// their files written by the writers that started, or by the walk itself.
TEST(JobsTest, ThreadsTheSystemRefusesLeaveWhatOneJobGives) {
  const std::string strace = RequiredTool("strace");
  const int runtime = ThreadsOfTheRuntime(strace);
  ASSERT_GE(runtime, 0);
  const std::vector<std::string> options = {"-z", "-n", "-o", "out"};
  const BatchRun one = RunMixedSet(options, {"-j", "1", "--writers=0"}, 2);
  ASSERT_EQ(one.run.exitStatus, 1);
  // The writers start before the readers.
  struct Case {
    const char* label;
    std::vector<std::string> jobs;
    int started;  // the program's thread starts that succeed, the signals' first
  } cases[] = {
      {"not even the signals' thread", {"-j", "4", "--writers=2"}, 0},
      {"no reader starts", {"-j", "4", "--writers=0"}, 1},
      {"one reader of four", {"-j", "4", "--writers=0"}, 2},
      {"no writer starts", {"-j", "1", "--writers=4"}, 1},
      {"two writers of four", {"-j", "1", "--writers=4"}, 3},
      {"all writers, no reader", {"-j", "4", "--writers=2"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir traced;
    RunOptions run = InAddressSpace(4096);
    const int firstRefused = runtime + c.started + 1;
    run.wrapper = {strace, "-f",
                   "-o",   traced / "trace",
                   "-e",   "trace=clone3",
                   "-e",   "inject=clone3:error=EAGAIN:when=" + std::to_string(firstRefused) + "+"};
    const BatchRun refused = RunMixedSet(options, c.jobs, 2, run);
    const Bytes trace = ReadFile(traced / "trace");
    EXPECT_NE(std::string(trace.begin(), trace.end()).find("(INJECTED)"), std::string::npos)
        << "no thread start was refused";
    EXPECT_EQ(refused.run.output, one.run.output);
    EXPECT_EQ(refused.run.errors, one.run.errors);
    EXPECT_EQ(refused.run.exitStatus, one.run.exitStatus);
    EXPECT_EQ(TreeDifference(one.tree, refused.tree), "");
  }
}

// What the program wrote to `fd` in each write(2), in order, from a trace
// of `strace -f -xx -s <large>`.
std::vector<std::string> WritesTo(int fd, const std::string& trace) {
  std::map<std::string, std::string> unfinished;  // by thread
  std::vector<std::string> writes;
  std::istringstream lines(trace);
  std::string line;
  // A call that another thread's line cut in two: "<... write resumed>" or
  // "<... writev resumed>" on a line of its own.
  const std::string resumedStart = "<... write";
  const std::string resumedEnd = " resumed>";
  const std::string pending = " <unfinished ...>";
  while (std::getline(lines, line)) {
    const std::size_t space = line.find(' ');
    const std::string thread = line.substr(0, space);
    // strace pads the thread's number to a width of its own.
    std::string call = line.substr(std::min(line.find_first_not_of(' ', space), line.size()));
    if (call.size() > pending.size() &&
        call.compare(call.size() - pending.size(), pending.size(), pending) == 0) {
      unfinished[thread] = call.substr(0, call.size() - pending.size());
      continue;
    }
    const std::size_t resumed = call.find(resumedEnd);
    if (call.rfind(resumedStart, 0) == 0 && resumed != std::string::npos) {
      call = unfinished[thread] + call.substr(resumed + resumedEnd.size());
    }
    // A write, or a writev of one block, which the report uses.
    const std::string start = "write(" + std::to_string(fd) + ", \"";
    const std::string startOfBlock = "writev(" + std::to_string(fd) + ", [{iov_base=\"";
    const bool block = call.rfind(startOfBlock, 0) == 0;
    if (call.rfind(start, 0) != 0 && !block) {
      continue;
    }
    std::string bytes;
    std::size_t at = block ? startOfBlock.size() : start.size();
    while (at + 3 < call.size() && call.compare(at, 2, "\\x") == 0) {
      bytes += static_cast<char>(std::stoi(call.substr(at + 2, 2), nullptr, 16));
      at += 4;
    }
    EXPECT_EQ(call.compare(at, 3, "\", "), 0) << "a write cut short in the trace: " << call.substr(0, 80);
    EXPECT_TRUE(!block || call.find("}], 1)") != std::string::npos) << "a writev of more than one block";
    writes.push_back(bytes);
  }
  return writes;
}

TEST(ReportWritesTest, EachMovieReachesItsOutputInOneWrite) {
  const std::string strace = RequiredTool("strace");
  // Reports of many kilobytes, so that a buffer of a few cannot pass for one write.
  const std::vector<std::string> movies = {"big", "cut", "missing", "junk", "broken", "other"};
  const auto makeMovies = [](const TempDir& dir) {
    // Two lines on standard error: a picture that cannot be made, and the cut.
    const Bytes broken = PictureMovie(4, Ids(1, 50));
    WriteFile(dir / "broken.swf", Bytes(broken.begin(), broken.end() - 10));
    ASSERT_EQ(mkdir((dir / "broken3.jpg").c_str(), 0777), 0);
    WriteFile(dir / "big.swf", PictureMovie(1, Ids(1, 800)));
    const Bytes pictures = PictureMovie(2, Ids(1, 100));
    WriteFile(dir / "cut.swf", Bytes(pictures.begin(), pictures.end() - 100));
    WriteFile(dir / "junk.swf", Text("JUNK"));
    WriteFile(dir / "other.swf", PictureMovie(3, Ids(2000, 200)));
  };
  struct Case {
    const char* label;
    std::vector<std::string> options;
    bool banner;
  } cases[] = {
      {"-j 1", {"-j", "1"}, true},
      {"-j 4", {"-j", "4"}, true},
      {"--json -j 3", {"--json", "-j", "3"}, false},
      {"-l -j 2", {"-l", "-j", "2"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // What each movie alone prints, after the banner.
    std::vector<std::string> blocks;
    std::vector<std::string> errorBlocks;
    for (const std::string& movie : movies) {
      TempDir alone;
      makeMovies(alone);
      std::vector<std::string> arguments(c.options);
      arguments.push_back(movie);
      const RunResult run = RunZorbxProgram(alone.Path(), arguments);
      const std::string banner = c.banner ? BannerText() : "";
      ASSERT_EQ(run.output.substr(0, banner.size()), banner);
      blocks.push_back((blocks.empty() || !c.banner ? "" : "\n") + run.output.substr(banner.size()));
      if (!run.errors.empty()) {
        errorBlocks.push_back(run.errors);
      }
    }
    TempDir dir;
    makeMovies(dir);
    const std::string trace = dir / "trace.txt";
    RunOptions options;
    options.wrapper = {strace, "-f", "-xx", "-s", "1000000", "-e", "trace=write,writev", "-o", trace};
    std::vector<std::string> arguments(c.options);
    arguments.insert(arguments.end(), movies.begin(), movies.end());
    const RunResult run = RunZorbxProgram(dir.Path(), arguments, options);
    EXPECT_EQ(run.exitStatus, 1);
    const Bytes traced = ReadFile(trace);
    const std::string text(traced.begin(), traced.end());
    std::vector<std::string> expected = blocks;
    if (c.banner) {
      expected.insert(expected.begin(), BannerText());
    }
    EXPECT_EQ(WritesTo(1, text), expected);
    // The summary of the run, in one write of its own, comes last.
    errorBlocks.push_back(
        std::string("zorbx: 6 movies (2 cut, 1 not valid, 1 unreadable): 1148 pictures, 73.4 kB ") +
        (c.options[0] == "-l" ? "listed\n" : "written\n"));
    EXPECT_EQ(WritesTo(2, text), errorBlocks);
    EXPECT_GT(blocks[0].size(), 16384U);
  }
}

}  // namespace
