// Where a movie comes from: a regular file, standard input through a pipe
// ("-"), a FIFO, or a name read as given. A movie that cannot seek is read
// through its skipped tags and must give what the regular file gives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Pictures between shapes of 5 KB to 200 KB, which the walk passes over.
Bytes MovieWithLargeSkippedTags() {
  // Picture 2 is a DefineBits tag, which carries no JPEG tables of its own, so the tables tag must
  // stay ahead of it. The shape bodies are 5120, 204800, 71680 and 65537 bytes, the last one byte
  // over 64 KB. Picture 3 is asked for at 100 KB, so a large body that must be kept lies among
  // those passed over.
  return SwfBuilder()
      .Tag(kDefineShape, Pattern(5 * 1024))
      .Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(1, 0)))
      .Tag(kDefineShape, Pattern(200 * 1024))
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineShape, Pattern(70 * 1024))
      .Tag(kDefineBits, ImageBody(2, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(3, StoredPicture(1, 2, 100 * 1024)))
      .Tag(kDefineShape, Pattern(64 * 1024 + 1))
      .Tag(kDefineBitsJpeg2, ImageBody(4, StoredPicture(1, 3)))
      .End()
      .Build();
}

// `text` with every `from` replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a `to` that contains `from` is not replaced
  // again and the loop ends. `from` must not be empty: an empty string is found at every position,
  // and the loop would never finish.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The tree of `dir` with "stdin" in names made `base`, less the movie itself.
Tree PicturesOf(const TempDir& dir, const std::string& base) {
  Tree pictures;
  for (const auto& entry : ReadTree(dir.Path())) {
    // The movie is a regular file in one directory, a FIFO in another and absent from the piped
    // run's, so it must go before the trees can be compared.
    if (entry.first != "movie.swf") {
      // The whole path is rewritten, so with base "movie" the key out/stdin1.jpg becomes
      // out/movie1.jpg. Paths without "stdin" keep their names.
      pictures[Replaced(entry.first, "stdin", base)] = entry.second;
    }
  }
  return pictures;
}

// Each case runs the same bytes three times, and the regular file's run is the measure for output,
// errors, exit status and pictures. No expected text is spelled out, so movies cut short can be
// compared whatever the program reports about them.
TEST(MovieInputTest, APipeOrAFifoGivesWhatTheRegularFileGives) {
  const Bytes plain = MovieWithLargeSkippedTags();
  const Bytes zlib = CompressCws(plain);
  // The first 6000 bytes reach past the 5120-byte body of the first shape, while dropping the last
  // 100 takes the End tag and bytes before it. The cut zlib movie loses 20 bytes of its compressed
  // form, not of the movie inside.
  struct Case {
    const char* label;
    Bytes movie;
    std::vector<std::string> options;
  } cases[] = {
      {"uncompressed", plain, {}},
      {"zlib", zlib, {"-z"}},
      {"LZMA", CompressZws(plain), {"-z"}},
      {"cut in a skipped tag", Bytes(plain.begin(), plain.begin() + 6000), {}},
      {"cut in the last skipped tag", Bytes(plain.begin(), plain.end() - 100), {"-a"}},
      {"zlib cut", Bytes(zlib.begin(), zlib.end() - 20), {"-z"}},
      {"into a folder", plain, {"-o", "out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> arguments(c.options);
    // The name goes last because the piped run overwrites the last argument with "-" and keeps the
    // options before it.
    arguments.push_back("movie");
    TempDir fileDir;
    WriteFile(fileDir / "movie.swf", c.movie);
    const RunResult fromFile = RunZorbxProgram(fileDir.Path(), arguments);

    TempDir fifoDir;
    // The FIFO has the regular file's name in a directory of its own, so the arguments are the
    // same and the texts can be compared without rewriting. Opening a FIFO waits for its other
    // end, hence the time limit on the run.
    MakeFifo(fifoDir / "movie.swf");
    RunOptions fifo;
    fifo.inputSource = InputSource::kFifo;
    fifo.fifoPath = fifoDir / "movie.swf";
    fifo.input = c.movie;
    fifo.timeoutSeconds = 60;
    const RunResult fromFifo = RunZorbxProgram(fifoDir.Path(), arguments, fifo);
    EXPECT_EQ(fromFifo.output, fromFile.output);
    EXPECT_EQ(fromFifo.errors, fromFile.errors);
    EXPECT_EQ(fromFifo.exitStatus, fromFile.exitStatus);
    EXPECT_EQ(TreeDifference(PicturesOf(fileDir, "movie"), PicturesOf(fifoDir, "movie")), "");

    TempDir pipeDir;
    RunOptions piped;
    piped.inputSource = InputSource::kPipe;
    piped.input = c.movie;
    piped.timeoutSeconds = 60;
    arguments.back() = "-";
    const RunResult fromPipe = RunZorbxProgram(pipeDir.Path(), arguments, piped);
    // A piped run shows "-" as the file name and starts its pictures with "stdin". Both are turned
    // into the regular file's forms, so " -> stdin1.jpg" becomes " -> movie1.jpg"; any other
    // difference stays and fails the comparison.
    const std::string output = Replaced(
        Replaced(fromPipe.output, "Filename  : -\n", "Filename  : movie.swf\n"), " -> stdin", " -> movie");
    // With -o the folder stands between the arrow and the name, so " -> stdin" does not match
    // there and this form needs its own replacement.
    EXPECT_EQ(Replaced(output, " -> out/stdin", " -> out/movie"), fromFile.output);
    EXPECT_EQ(Replaced(Replaced(fromPipe.errors, "zorbx: -: ", "zorbx: movie.swf: "), "zorbx: stdin",
                       "zorbx: movie"),
              fromFile.errors);
    EXPECT_EQ(fromPipe.exitStatus, fromFile.exitStatus);
    EXPECT_EQ(TreeDifference(PicturesOf(fileDir, "movie"), PicturesOf(pipeDir, "movie")), "");
  }
}

TEST(MovieInputTest, TheRegularFileGivesEveryPictureAfterTheSkippedTags) {
  TempDir dir;
  WriteFile(dir / "movie.swf", MovieWithLargeSkippedTags());
  const RunResult run = RunZorbxProgram(dir.Path(), {"movie"});
  EXPECT_EQ(run.exitStatus, 0);
  // Comparing runs with each other would miss a mistake they share, so the lines are spelled out
  // here. The four shapes give no line, and the numbers in the file names are the picture ids.
  EXPECT_EQ(WalkLines(run.output),
            "DefineBits2 -> movie1.jpg\n"
            "Jpeg Tables -> 10 bytes\n"
            "DefineBits -> movie2.jpg\n"
            "DefineBits2 -> movie3.jpg\n"
            "DefineBits2 -> movie4.jpg\n");
  EXPECT_EQ(ReadFile(dir / "movie1.jpg"), StoredPicture(1, 0));
  EXPECT_EQ(ReadFile(dir / "movie3.jpg"), StoredPicture(1, 2, 100 * 1024));
  EXPECT_EQ(ReadFile(dir / "movie4.jpg"), StoredPicture(1, 3));
}

TEST(MovieInputTest, StandardInputIsAMovieCalledStdin) {
  TempDir dir;
  RunOptions piped;
  piped.inputSource = InputSource::kPipe;
  piped.input = PictureMovie(1, {7});
  const RunResult run = RunZorbxProgram(dir.Path(), {"-o", "out", "-"}, piped);
  EXPECT_EQ(run.exitStatus, 0);
  // The leading newline makes the match start at the beginning of a line, and the closing one
  // rules out a longer name.
  EXPECT_NE(run.output.find("\nFilename  : -\n"), std::string::npos) << run.output;
  EXPECT_EQ(WalkLines(run.output), "DefineBits2 -> out/stdin7.jpg\n");
  EXPECT_EQ(ReadFile(dir / "out/stdin7.jpg"), StoredPicture(1, 0));
}

TEST(MovieInputTest, ANameIsReadAsGivenOnlyWhenItsSwfNameIsNoFile) {
  struct Case {
    const char* label;
    std::vector<std::string> files;  // movies made, each holding picture 5 of its own
    const char* symlinkTo;           // "link" points there, when set
    std::vector<std::string> arguments;
    std::string filename;  // the Filename line's name; empty when it cannot be opened
    std::string picture;
    std::string errors;
  } cases[] = {
      {"a name without .swf", {"8f3a9c0d"}, nullptr, {"8f3a9c0d"}, "8f3a9c0d", "8f3a9c0d5.jpg", ""},
      {"both names", {"m", "m.swf"}, nullptr, {"m"}, "m.swf", "m5.jpg", ""},
      {"another extension", {"data.bin"}, nullptr, {"data.bin"}, "data.bin", "data.bin5.jpg", ""},
      {"an extension in capitals", {"M.SWF"}, nullptr, {"M.SWF"}, "M.SWF", "M5.jpg", ""},
      {"a link to a movie", {"target"}, "target", {"link"}, "link", "link5.jpg", ""},
      {"into a folder",
       {"sub/8f3a9c0d"},
       nullptr,
       {"-o", "out", "sub/8f3a9c0d"},
       "sub/8f3a9c0d",
       "out/8f3a9c0d5.jpg",
       ""},
      {"a folder", {"d/inside"}, nullptr, {"d"}, "", "", "zorbx: d.swf: No such file or directory\n"},
      {"neither", {}, nullptr, {"nothing"}, "", "", "zorbx: nothing.swf: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The folders must exist before the movies sub/8f3a9c0d and d/inside are written. Folder d
    // also makes "d" a name that exists without being a regular file.
    ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((dir / "d").c_str(), 0777), 0);
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      // The index selects a different picture for each movie, so the bytes written show which one
      // was read. With m and m.swf the indexes are 0 and 1, and picture 1 is expected.
      WriteFile(dir / c.files[i], PictureMovie(static_cast<std::uint32_t>(i), {5}));
    }
    if (c.symlinkTo != nullptr) {
      // A relative target is resolved from the folder holding the link, so the bare name is
      // enough.
      ASSERT_EQ(symlink(c.symlinkTo, (dir / "link").c_str()), 0);
    }
    const RunResult run = RunZorbxProgram(dir.Path(), c.arguments);
    EXPECT_EQ(run.errors, c.errors);
    if (c.filename.empty()) {
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.output, BannerText() + "Error opening file.\n");
      continue;
    }
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.output.find("\nFilename  : " + c.filename + "\n"), std::string::npos) << run.output;
    EXPECT_EQ(WalkLines(run.output), "DefineBits2 -> " + c.picture + "\n");
    // A missing picture is recorded as a failure, and the remaining cases still run.
    if (!FileExists(dir / c.picture)) {
      ADD_FAILURE() << c.picture << " was not written";
      continue;
    }
    // The movie read is the last one made.
    EXPECT_EQ(ReadFile(dir / c.picture), StoredPicture(static_cast<std::uint32_t>(c.files.size() - 1), 0));
  }
}

}  // namespace
