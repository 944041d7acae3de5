// Runs the program with one system call made to fail at a time (strace's
// fault injection), for every call of a kind that the run makes, and with a
// report that cannot be written. Each run must end either exactly as the
// plain run or with an error line and exit status 1: never with status 0
// and a damaged image, and never with an image of a bogus id.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::Concat;
using swftest::ImageBody;
using swftest::Pattern;
using swftest::ReadFile;
using swftest::RunOptions;
using swftest::RunResult;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::WriteFile;
using namespace swftest;  // tag codes

// Several images longer than the 64 KiB buffers, so that each takes several
// reads and writes, and small ones between them.
Bytes FaultMovie() {
  const Bytes scan = Pattern(150000);
  const Bytes image = Concat({{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, scan, {0xFF, 0xD9}});
  return SwfBuilder()
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineBits, ImageBody(1, image))
      .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTinyTables, image})))
      .Tag(kDefineBits, ImageBody(3, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(4, Concat({image, scan})))
      .End()
      .Build();
}

const std::vector<std::string> kImageNames = {"movie1.jpg", "movie2.jpg", "movie3.jpg", "movie4.jpg"};

std::vector<std::string> SplitLines(const std::string& text);

struct Outcome {
  bool injected = false;  // whether strace made a call fail
  int exitStatus = -1;
  std::vector<std::string> lines;  // printed after the header report
  std::string output;              // all of standard output
  std::string errors;
  std::map<std::string, Bytes> files;  // the images written
};

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from);
    lines.push_back(text.substr(from, end - from));
    from = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

bool IsImageLine(const std::string& line) { return line.rfind("DefineBits", 0) == 0; }

class FaultInjectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    strace_ = swftest::RequiredTool("strace");
    movie_ = FaultMovie();
    plain_ = Run({}, {});
    ASSERT_EQ(plain_.exitStatus, 0);
    ASSERT_EQ(plain_.lines, (std::vector<std::string>{"Jpeg Tables -> 10 bytes", "DefineBits -> movie1.jpg",
                                                      "DefineBits2 -> movie2.jpg", "DefineBits -> movie3.jpg",
                                                      "DefineBits2 -> movie4.jpg"}));
    ASSERT_EQ(plain_.files.size(), kImageNames.size());
  }

  // Runs the program in a fresh folder, under strace when `trace` is
  // given: with `injection`, it fails one call of the kind that `trace`
  // names, among the calls on the files of `paths` (names in the run's
  // folder; all calls when there are none). `calls` gets strace's lines.
  Outcome Run(const std::vector<std::string>& paths, const std::string& injection,
              const std::string& trace = "", std::vector<std::string>* calls = nullptr) {
    TempDir dir;
    WriteFile(dir / "movie.swf", compressed_ ? swftest::CompressCws(movie_, 0) : movie_);
    RunOptions options;
    const std::string traceFile = dir / "trace";
    if (!trace.empty()) {
      // -y names each descriptor's file, which tells the image files' calls;
      // -f follows the threads that write them.
      options.wrapper = {strace_, "-f", "-y", "-o", traceFile, "-e", "trace=" + trace};
      if (!injection.empty()) {
        options.wrapper.insert(options.wrapper.end(), {"-e", "inject=" + injection});
      }
      for (const std::string& path : paths) {
        options.wrapper.push_back("-P");
        options.wrapper.push_back(dir / path);
      }
    }
    // Absolute names, which strace's path filter matches. strace counts each
    // thread's calls apart: with one writer beside the walk, the nth call
    // of that writer is one call of one image.
    const RunResult run = swftest::RunZorbxProgram(
        dir.Path(), {"-z", "--writers=" + std::to_string(writers_), dir / "movie"}, options);
    Outcome outcome;
    outcome.exitStatus = run.exitStatus;
    // Lines name the folder of each run; without it they compare across runs.
    std::string walk = swftest::WalkLines(run.output);
    const std::string folder = dir.Path() + "/";
    for (std::size_t at = walk.find(folder); at != std::string::npos; at = walk.find(folder, at)) {
      walk.erase(at, folder.size());
    }
    outcome.lines = SplitLines(walk);
    outcome.output = run.output;
    outcome.errors = run.errors;
    for (const std::string& name : kImageNames) {
      if (swftest::FileExists(dir / name)) {
        outcome.files[name] = ReadFile(dir / name);
      }
    }
    if (!trace.empty()) {
      const Bytes traced = ReadFile(traceFile);
      const std::string text(traced.begin(), traced.end());
      outcome.injected = text.find("(INJECTED)") != std::string::npos;
      if (calls != nullptr) {
        *calls = SplitLines(text);
      }
    }
    return outcome;
  }

  // The numbers (from 1) of the calls of the kind that `trace` names that a
  // plain run makes on its image files, which it writes with no name or
  // under temporary names of the process's own. strace counts the calls of each thread
  // apart, and so do these numbers: one that is also the number of another
  // call of some thread (a sanitizer's runtime writes to pipes of its own,
  // and fails its run when that fails) is left out.
  std::vector<int> ImageCalls(const std::string& trace) {
    std::vector<std::string> calls;
    Run({}, "", trace, &calls);
    std::vector<int> numbers;
    std::set<int> others;
    std::map<std::string, int> counts;  // by thread
    for (const std::string& line : calls) {
      // With -f and -o, each line begins with the thread's id.
      const std::size_t idEnd = line.find_first_not_of("0123456789");
      const std::size_t prefix =
          idEnd == std::string::npos ? line.size() : line.find_first_not_of(' ', idEnd);
      const std::string call = line.substr(std::min(prefix, line.size()));
      if (call.rfind(trace + "(", 0) != 0) {
        continue;  // a signal, the exit, a call resumed
      }
      const int number = ++counts[line.substr(0, idEnd)];
      const std::size_t end = call.find(">,");
      const std::size_t endOfClose = call.find(">)");
      const std::string file = call.substr(0, std::min(end, endOfClose));
      // A file of no name shows as "<folder>/#<inode>>(deleted)"; a named
      // one by its temporary name.
      const bool unnamed =
          file.find("/#") != std::string::npos && file.find(">(deleted)") != std::string::npos;
      if (unnamed || (file.find(".zorbx-") != std::string::npos && file.find(".jpg") != std::string::npos)) {
        numbers.push_back(number);
      } else {
        others.insert(number);
      }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.erase(std::remove_if(numbers.begin(), numbers.end(), [&](int n) { return others.count(n) > 0; }),
                  numbers.end());
    return numbers;
  }

  // Fails each call of the image files in turn (the calls of the kind that
  // `trace` names); gives how many runs there were. Each must end as
  // `check` wants.
  template <typename Check>
  int ForEveryImageCall(const std::string& trace, const std::string& fault, Check check) {
    const std::vector<int> numbers = ImageCalls(trace);
    for (const int when : numbers) {
      SCOPED_TRACE(fault + " at call " + std::to_string(when));
      const Outcome run = Run({}, trace + ":" + fault + ":when=" + std::to_string(when), trace);
      // Threads that share the jobs out as they come may not make that many
      // calls each time; a run with no call failed is the plain run.
      if (!run.injected && writers_ > 1) {
        ExpectAsPlain(run);
        continue;
      }
      EXPECT_TRUE(run.injected);
      // A runtime's own calls (a sanitizer's, say) may stand at that count
      // in the walk's thread, and fail with no harm done.
      if (run.exitStatus == 0 && run.lines == plain_.lines && run.files == plain_.files) {
        continue;
      }
      check(run);
      if (::testing::Test::HasFatalFailure()) {
        break;
      }
    }
    return static_cast<int>(numbers.size());
  }

  // A failed write or close of image files (strace fails the nth call of
  // each thread, and each thread writes images of its own): exactly those
  // images are reported, each right after its own line, none is left, and
  // every other one is whole. Gives how many were reported.
  std::size_t ExpectImagesReported(const Outcome& run) {
    EXPECT_EQ(run.exitStatus, 1);
    std::vector<std::string> others;
    std::vector<std::string> reported;
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
      if (run.lines[i] == "Error writing file.") {
        EXPECT_GT(i, 0U);
        if (i == 0 || !IsImageLine(run.lines[i - 1])) {
          ADD_FAILURE() << "an error line after no image line";
          continue;
        }
        reported.push_back(run.lines[i - 1].substr(run.lines[i - 1].find("-> ") + 3));
        EXPECT_EQ(run.files.count(reported.back()), 0U) << "a file that failed is left";
      } else {
        others.push_back(run.lines[i]);
      }
    }
    EXPECT_FALSE(reported.empty()) << "no image reported";
    EXPECT_EQ(others, plain_.lines);
    for (const std::string& name : kImageNames) {
      if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
        EXPECT_TRUE(run.files.count(name) == 1 && run.files.at(name) == plain_.files.at(name)) << name;
      }
    }
    return reported.size();
  }

  // With one writer, the images it writes and those the walk writes itself
  // (the small ones) can each fail at the same count, but no more.
  void ExpectOneImageReported(const Outcome& run) { EXPECT_LE(ExpectImagesReported(run), 2U); }

  void ExpectStoppedByTheReadError(const Outcome& run) {
    EXPECT_EQ(run.exitStatus, 1);
    if (run.output.find("Filename  : ") == std::string::npos) {
      // The signature could not be read.
      EXPECT_NE(run.output.find("/movie.swf is not valid!\n"), std::string::npos) << run.output;
      EXPECT_TRUE(run.files.empty());
      return;
    }
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "Error reading file.");
    EXPECT_NE(run.errors.find("/movie.swf: Input/output error\n"), std::string::npos) << run.errors;
    const std::vector<std::string> before(run.lines.begin(), run.lines.end() - 1);
    ASSERT_LE(before.size(), plain_.lines.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end(), plain_.lines.begin()));
    for (const auto& [name, bytes] : run.files) {
      // The picture whose data the failure cut is not kept: every file is whole.
      EXPECT_TRUE(bytes == plain_.files.at(name)) << name;
    }
  }

  void ExpectAsPlain(const Outcome& run) {
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, plain_.lines);
    EXPECT_TRUE(run.files == plain_.files);
  }

  // Injects a failure into the 1st, 2nd, ... call until a run makes fewer
  // calls than that; gives how many runs failed a call. Each run must end
  // exactly as the plain run or as `check` wants.
  template <typename Check>
  int ForEveryCall(const std::vector<std::string>& paths, const std::string& trace, const std::string& fault,
                   Check check) {
    int injected = 0;
    for (int when = 1; when <= 400; ++when) {
      SCOPED_TRACE(fault + " at call " + std::to_string(when));
      const Outcome run = Run(paths, trace + ":" + fault + ":when=" + std::to_string(when), trace);
      if (!run.injected) {
        ExpectAsPlain(run);
        return injected;
      }
      ++injected;
      // A call that failed after the last byte that the run needs (the read
      // past the end of a compressed movie's data) changes nothing.
      if (run.exitStatus == 0 && run.lines == plain_.lines && run.files == plain_.files) {
        continue;
      }
      check(run);
      if (::testing::Test::HasFatalFailure()) {
        return injected;
      }
    }
    ADD_FAILURE() << "more calls than expected";
    return injected;
  }

  std::string strace_;
  Bytes movie_;
  bool compressed_ = false;  // whether the runs read the movie's CWS form, stored so that it takes many reads
  int writers_ = 1;          // threads that write the images beside the walk
  Outcome plain_;
};

// Every writer in turn: the nth write of each writer thread (and of the
// walk) fails in one run, and each failure is told after its own picture.
TEST_F(FaultInjectionTest, FailedWritesInEachOfSeveralWriters) {
  for (const int writers : {2, 8}) {
    SCOPED_TRACE(std::to_string(writers) + " writers");
    writers_ = writers;
    std::size_t most = 0;
    const int runs = ForEveryImageCall("write", "error=ENOSPC", [&](const Outcome& run) {
      most = std::max(most, ExpectImagesReported(run));
    });
    // A sanitizer's runtime takes many of the walk's numbers for its own.
    if (!swftest::UnderSanitizer()) {
      EXPECT_GE(runs, 5);
      EXPECT_GE(most, 1U);
    }
  }
}

TEST_F(FaultInjectionTest, EveryFailedWriteOfAnImageIsReported) {
  for (const char* error : {"ENOSPC", "EIO"}) {
    const int runs = ForEveryImageCall("write", std::string("error=") + error,
                                       [this](const Outcome& run) { ExpectOneImageReported(run); });
    // Three images span several buffers each; a sanitizer's runtime takes
    // many of the numbers for its own.
    EXPECT_GE(runs, swftest::UnderSanitizer() ? 1 : 10) << error;
  }
}

// Without writers the walk closes the images itself. A failed close in a
// writer cannot be had alone: the nth close of the walk's thread, made too,
// is then one of the loader's. Each image of no name is closed twice: once
// written, and once linked into place, when its bytes are out already and
// a failed close loses nothing.
TEST_F(FaultInjectionTest, EveryFailedCloseOfAnImageIsReported) {
  writers_ = 0;
  const int runs =
      ForEveryImageCall("close", "error=EIO", [this](const Outcome& run) { ExpectOneImageReported(run); });
  EXPECT_EQ(runs, 8);
}

// A read error is not the end of the movie: the walk stops there, nothing
// read after it is used, and no image is left with part of its data.
TEST_F(FaultInjectionTest, EveryFailedReadOfTheMovieStopsTheWalk) {
  const int runs = ForEveryCall({"movie.swf"}, "read", "error=EIO",
                                [this](const Outcome& run) { ExpectStoppedByTheReadError(run); });
  // The header's read, and several reads for the long images.
  EXPECT_GE(runs, 5);
}

// The same through the decoding stream of a compressed movie.
TEST_F(FaultInjectionTest, EveryFailedReadOfACompressedMovieStopsTheWalk) {
  compressed_ = true;
  const int runs = ForEveryCall({"movie.swf"}, "read", "error=EIO",
                                [this](const Outcome& run) { ExpectStoppedByTheReadError(run); });
  EXPECT_GE(runs, 5);
}

// The writers read the movie by position. When their reads fail from their
// third on, items fail in whatever order the threads reach them; the record
// must still be that of a walk that stopped at the first of them: every line
// before it whole, its file gone, nothing after it.
TEST(WriterReadFailureTest, TheReportStopsAtTheFirstFailedItemInEveryRun) {
  const std::string strace = swftest::RequiredTool("strace");
  constexpr int kImages = 80;
  const Bytes scan = Pattern(100000);  // more than the reading buffer: read by position
  SwfBuilder builder;
  std::vector<Bytes> images;
  for (int id = 1; id <= kImages; ++id) {
    images.push_back(Concat({{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, scan, {static_cast<std::uint8_t>(id)}}));
    builder.Tag(kDefineBitsJpeg2, ImageBody(static_cast<std::uint16_t>(id), images.back()));
  }
  const Bytes movie = builder.End().Build();
  int cut = 0;
  for (int run = 0; run < 16; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TempDir dir;
    WriteFile(dir / "movie.swf", movie);
    RunOptions options;
    options.wrapper = {
        strace, "-f", "-o", "/dev/null", "-e", "trace=pread64", "-e", "inject=pread64:error=EIO:when=3+"};
    const RunResult result = swftest::RunZorbxProgram(dir.Path(), {"--writers=8", "movie"}, options);
    const std::vector<std::string> lines = SplitLines(swftest::WalkLines(result.output));
    if (result.exitStatus == 0) {
      continue;  // the walk wrote every file itself, with no pread at all
    }
    ++cut;
    EXPECT_EQ(result.exitStatus, 1);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines.back(), "Error reading file.");
    const std::size_t items = lines.size() - 1;
    for (std::size_t i = 0; i < items; ++i) {
      const std::string name = "movie" + std::to_string(i + 1) + ".jpg";
      ASSERT_EQ(lines[i], "DefineBits2 -> " + name);
      if (i + 1 < items) {
        EXPECT_TRUE(swftest::FileExists(dir / name) && ReadFile(dir / name) == images[i])
            << name << " is not whole";
      } else {
        EXPECT_FALSE(swftest::FileExists(dir / name)) << "the failed " << name << " is left";
      }
    }
    EXPECT_EQ(dir.Files().size(), items)
        << "a file past the failed one is left";  // the movie and those before
  }
  EXPECT_GT(cut, 0) << "no run had a read of a writer fail";
}

TEST_F(FaultInjectionTest, ReportIntoAFullDevice) {
  if (!swftest::FileExists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  TempDir dir;
  WriteFile(dir / "movie.swf", movie_);
  RunOptions options;
  options.report = swftest::ReportTarget::kFile;
  options.reportPath = "/dev/full";
  const RunResult run = swftest::RunZorbxProgram(dir.Path(), {"movie"}, options);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.errors, "zorbx: cannot write the report: No space left on device\n");
  for (const std::string& name : kImageNames) {
    EXPECT_TRUE(ReadFile(dir / name) == plain_.files.at(name)) << name;
  }
}

// A reader that goes away (zorbx movie | head -1) must not cut the run short.
TEST_F(FaultInjectionTest, ReportReaderThatHasGoneAway) {
  SwfBuilder movie;
  constexpr int kImages = 2000;  // a report far longer than one buffer
  for (int id = 1; id <= kImages; ++id) {
    movie.Tag(kDefineBitsJpeg2, ImageBody(static_cast<std::uint16_t>(id), kTinyImage));
  }
  TempDir dir;
  WriteFile(dir / "movie.swf", movie.End().Build());
  RunOptions options;
  options.report = swftest::ReportTarget::kClosedPipe;
  const RunResult run = swftest::RunZorbxProgram(dir.Path(), {"movie"}, options);
  EXPECT_EQ(run.exitStatus, 1);  // not ended by SIGPIPE
  EXPECT_EQ(run.errors, "zorbx: cannot write the report: Broken pipe\n");
  EXPECT_EQ(dir.Files().size(), kImages + 1U);
  EXPECT_EQ(ReadFile(dir / "movie2000.jpg"), kTinyImage);
}

}  // namespace
