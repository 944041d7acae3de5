// The summary that ends a run of many movies: the movies and how they
// ended, the files by kind and their bytes in SI units, what was damaged
// and what was kept unchanged, each count of 0 left out; and the text of
// the progress line.
#include "report/Summary.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "run/Progress.hpp"
#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// The unit is chosen after rounding: 999950 bytes would read 1000.0 kB and so become 1.0 MB. An
// exact half is not simply rounded up, as 1250000 gives 1.2 MB while 1050 gives 1.1 kB. TB is the
// largest unit, so its number can grow past 1000.
TEST(SummaryTest, BytesInSiUnits) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},           {1, "1 byte"},
      {999, "999 bytes"},       {1000, "1.0 kB"},
      {1049, "1.0 kB"},         {1050, "1.1 kB"},
      {999949, "999.9 kB"},     {999950, "1.0 MB"},
      {1250000, "1.2 MB"},      {1200000000, "1.2 GB"},
      {999950000000, "1.0 TB"}, {123456789000000000, "123456.8 TB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_STREQ(SiBytes(c.bytes).CStr(), c.text);
  }
}

TEST(SummaryTest, CountsOfZeroAreLeftOut) {
  // Fills the counts by position, so that a table row stays on a line or two. The four numbers in
  // braces are pictures, sounds, videos and data files, and empty braces mean no files.
  const auto counts = [](std::uint64_t movies, std::uint64_t cut, std::uint64_t notValid,
                         std::uint64_t unreadable, KindCounts files, std::uint64_t bytes,
                         std::uint64_t damaged, std::uint64_t unchanged) {
    RunCounts c;
    c.movies = movies;
    c.cut = cut;
    c.notValid = notValid;
    c.unreadable = unreadable;
    c.files = files;
    c.bytes = bytes;
    c.damaged = damaged;
    c.unchanged = unchanged;
    return c;
  };
  // The rows fix the punctuation as well as the numbers. Brackets appear only if some movie was
  // cut, not valid or unreadable, and the colon only if something follows it. Semicolons part the
  // files from the damaged and unchanged counts. Bytes are named only with files, and `listing`
  // turns "written" into "listed".
  struct Case {
    RunCounts counts;
    bool listing;
    const char* text;
  } cases[] = {
      {counts(182, 3, 1, 0, {254, 48, 21, 90}, 1200000000, 12, 0), false,
       "182 movies (3 cut, 1 not valid): 254 pictures, 48 sounds, 21 videos, 90 data files, 1.2 GB written; "
       "12 damaged"},
      {counts(2, 0, 0, 0, {}, 0, 0, 0), false, "2 movies"},
      {counts(2, 0, 0, 2, {}, 0, 0, 0), false, "2 movies (2 unreadable)"},
      {counts(3, 1, 1, 1, {1, 0, 0, 0}, 1, 0, 0), false,
       "3 movies (1 cut, 1 not valid, 1 unreadable): 1 picture, 1 byte written"},
      {counts(2, 0, 0, 0, {0, 1, 1, 1}, 5, 0, 0), true,
       "2 movies: 1 sound, 1 video, 1 data file, 5 bytes listed"},
      {counts(2, 0, 0, 0, {}, 0, 3, 0), false, "2 movies: 3 damaged"},
      {counts(2, 0, 0, 0, {}, 0, 0, 89), false, "2 movies: 89 unchanged"},
      {counts(4, 0, 0, 0, {2, 0, 0, 0}, 2000, 1, 7), false,
       "4 movies: 2 pictures, 2.0 kB written; 1 damaged; 7 unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(SummaryText(c.counts, c.listing).CStr(), c.text);
  }
}

// The time left is the time so far, divided by the movies done and multiplied by those to come: 1
// of 4 in 50 seconds leaves 3 * 50 = 150 seconds, "2:30", and 1 of 100 in 40 seconds leaves 99 *
// 40 = 3960, "1:06:00". With no movie done there is nothing to judge by, and with all done nothing
// is left, so both lines omit it.
TEST(SummaryTest, TheProgressLineJudgesTheTimeLeft) {
  struct Case {
    std::uint64_t done;
    std::size_t movies;
    long seconds;
    const char* text;
  } cases[] = {
      {0, 4, 10, "0/4 movies, 0 files, 0 bytes"},
      {2, 4, 30, "2/4 movies, 5 files, 1.2 kB, 0:30 left"},
      {1, 4, 50, "1/4 movies, 5 files, 1.2 kB, 2:30 left"},
      {1, 100, 40, "1/100 movies, 5 files, 1.2 kB, 1:06:00 left"},
      {4, 4, 50, "4/4 movies, 5 files, 1.2 kB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RunCounts counts;
    counts.movies = c.done;
    if (c.done > 0) {
      // The progress line adds the kinds up: 3 pictures and 2 sounds show as "5 files".
      counts.files = {3, 2, 0, 0};
      counts.bytes = 1200;
    }
    EXPECT_EQ(ProgressText(counts, c.movies, std::chrono::seconds(c.seconds)), c.text);
  }
}

// The run's own summary, after every movie's lines, in every form of run.
TEST(SummaryTest, ARunOfManyMoviesEndsWithItsSummary) {
  // One good picture of 64 bytes, one whose pixel data is not a zlib stream, and one sound. The
  // bad picture is the "1 damaged" of the runs with -A.
  const Bytes damagedPicture =
      SwfBuilder()
          .Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(1, 0)))
          .Tag(kDefineBitsLossless, ImageBody(2, LosslessData(5, 2, 2, Text("not zlib"))))
          .Tag(kDefineSound, DefineSoundBody(3, 0x00, 10, Counting(10)))
          .End()
          .Build();
  // Without End() the movie stops after its last tag, which counts as cut. Its picture is whole
  // and is still written.
  const Bytes cut = SwfBuilder().Tag(kDefineBitsJpeg2, ImageBody(4, StoredPicture(2, 0))).Build();
  // The tags inflate whole before the checksum fails, so this picture is written too, although the
  // movie counts as unreadable. With those of "a" and "cut" that makes 3 * 64 = 192 bytes.
  Bytes readError = CompressCws(PictureMovie(3, {5}));
  readError.back() ^= 0x80;  // the checksum after the End tag
  const auto makeMovies = [&](const TempDir& dir) {
    WriteFile(dir / "a.swf", damagedPicture);
    WriteFile(dir / "cut.swf", cut);
    WriteFile(dir / "junk.swf", Text("not a movie"));
    WriteFile(dir / "bad.swf", readError);
  };
  // No file is made for "missing", which is the second unreadable movie beside "bad". The names
  // lack the .swf ending that the files have.
  const std::vector<std::string> movies = {"a", "cut", "junk", "missing", "bad"};
  const std::string ends = "zorbx: 5 movies (1 cut, 1 not valid, 2 unreadable): ";
  struct Case {
    std::vector<std::string> options;
    std::string summary;
  } cases[] = {
      {{"-z"}, ends + "3 pictures, 192 bytes written\n"},
      {{"-z", "-A"}, ends + "3 pictures, 1 sound, 246 bytes written; 1 damaged\n"},
      {{"-z", "-A", "-j", "8", "--json"}, ends + "3 pictures, 1 sound, 246 bytes written; 1 damaged\n"},
      {{"-z", "-A", "-l"}, ends + "3 pictures, 1 sound, 246 bytes listed; 1 damaged\n"},
      {{"-z", "--only=sounds"}, ends + "1 sound, 54 bytes written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    // Each case gets a new folder, as files left by an earlier run could be counted as unchanged
    // instead of written.
    TempDir dir;
    makeMovies(dir);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), movies.begin(), movies.end());
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 1);
    // This must stop the test on failure: the subtraction below is unsigned and would wrap, and
    // substr would throw for an offset past the end.
    ASSERT_GE(run.errors.size(), c.summary.size());
    EXPECT_EQ(run.errors.substr(run.errors.size() - c.summary.size()), c.summary) << run.errors;
    // The first "movies (" in the output must be the one in the final summary, so no earlier line
    // may hold a summary as well.
    EXPECT_EQ(run.errors.find("movies ("), run.errors.size() - c.summary.size() + ends.find("movies ("));
  }
  // One movie has no summary.
  TempDir dir;
  makeMovies(dir);
  const RunResult one = RunZorbxProgram(dir.Path(), {"a"});
  // The whole error output is compared, so an added summary line would fail here.
  EXPECT_EQ(one.errors, "zorbx: a.swf: 1 picture, 1 sound not written (-A writes them)\n");
}

}  // namespace
