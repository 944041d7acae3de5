// The examples in the headers' contracts, run as they are written there.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "binfile/ByteSource.hpp"
#include "decompress/LzmaSource.hpp"
#include "media/Media.hpp"
#include "output/Commit.hpp"
#include "output/FileError.hpp"
#include "output/Folders.hpp"
#include "output/OutputFile.hpp"
#include "output/Temporaries.hpp"
#include "pictures/PictureLimits.hpp"
#include "report/Messages.hpp"
#include "report/Report.hpp"
#include "run/Limits.hpp"
#include "tests/support/TestFiles.hpp"
#include "walk/Movie.hpp"

namespace {

using swftest::TempDir;

std::string Str(const String& text) { return text.CStr(); }

TEST(HeaderExamples, RunLimits) {
  // The first two calls differ only in the first argument: 15 gives four writers and 2 gives one.
  // With 1, or with both arguments 8, the answer is 0, so a caller must cope with having no
  // writers.
  EXPECT_EQ(DefaultWriters(15, 1), 4);
  EXPECT_EQ(DefaultWriters(2, 1), 1);
  EXPECT_EQ(DefaultWriters(1, 1), 0);
  EXPECT_EQ(DefaultWriters(8, 8), 0);
  EXPECT_EQ(JobsWithinFileLimit(1), 1);
  EXPECT_GE(CoresAvailable(), 1);
}

// Under `ulimit -v 409600`, AddressSpaceShare() == 100 << 20; with no limit, 0.
TEST(HeaderExamples, AddressSpaceShare) {
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &before), 0);
  // 409600 KiB is 419,430,400 bytes, or 400 MiB. Only the soft limit is lowered and the hard one
  // is kept, so the old limit can be put back without privileges.
  const rlimit limited{409600UL * 1024, before.rlim_max};
  // A soft limit may not exceed the hard one, so with a smaller hard limit setrlimit would fail
  // and the example could not be run.
  if (before.rlim_max != RLIM_INFINITY && before.rlim_max < limited.rlim_cur) {
    GTEST_SKIP() << "the hard limit is below 400 MiB";
  }
  // Nothing is allocated between the two calls of setrlimit.
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  // Both shares are kept in plain integers and compared only after the old limit is back, so that
  // no assertion text has to be allocated under the lowered one.
  const std::uint64_t share = AddressSpaceShare();
  const rlimit none{RLIM_INFINITY, before.rlim_max};
  // The soft limit can be lifted altogether only where the hard limit is infinite. Elsewhere the
  // second half of the example is left out and its value ignored.
  const bool unlimited = before.rlim_max == RLIM_INFINITY && setrlimit(RLIMIT_AS, &none) == 0;
  const std::uint64_t unlimitedShare = AddressSpaceShare();
  ASSERT_EQ(setrlimit(RLIMIT_AS, &before), 0);
  // A quarter of the 400 MiB limit: 104,857,600 bytes.
  EXPECT_EQ(share, std::uint64_t{100} << 20);
  if (unlimited) {
    EXPECT_EQ(unlimitedShare, 0U);
  }
}

TEST(HeaderExamples, MovieNames) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "dir").c_str(), 0777), 0);
  swftest::WriteFile(dir / "dir/movie.swf", swftest::Text("FWS"));
  swftest::WriteFile(dir / "8f3a9c0d", swftest::Text("FWS"));
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The working folder belongs to the whole process, so the names are taken between the two calls
  // of chdir and compared after the second.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  const MovieName inFolder = NameMovie("dir/movie");
  const MovieName asGiven = NameMovie("8f3a9c0d");
  const MovieName standardInput = NameMovie("-");
  ASSERT_EQ(chdir(here), 0);
  // No file is called dir/movie, so the extension is added. 8f3a9c0d exists as given and keeps its
  // name without one.
  EXPECT_EQ(Str(inFolder.name), "dir/movie.swf");
  EXPECT_EQ(Str(inFolder.baseName), "dir/movie");
  EXPECT_EQ(Str(asGiven.name), "8f3a9c0d");
  EXPECT_EQ(Str(asGiven.baseName), "8f3a9c0d");
  EXPECT_EQ(Str(standardInput.baseName), "stdin");
  EXPECT_TRUE(standardInput.standardInput);
  EXPECT_EQ(Str(ImageBaseName("dir/movie", "")), "dir/movie");
  // An output folder replaces the movie's own folder, and a slash already at its end is not
  // doubled.
  EXPECT_EQ(Str(ImageBaseName("dir/movie", "out")), "out/movie");
  EXPECT_EQ(Str(ImageBaseName("dir/movie", "out/")), "out/movie");
}

TEST(HeaderExamples, OutputNames) {
  // The number goes before the extension. In a.b/m the dot belongs to the folder, so the number
  // goes at the end.
  EXPECT_EQ(Str(Numbered("out/m1.jpg", 2)), "out/m1_2.jpg");
  EXPECT_EQ(Str(Numbered("a.b/m", 3)), "a.b/m_3");
  // The length takes in the slash: "out/" is 4 characters.
  EXPECT_EQ(FolderLength("out/m1.jpg"), 4);
  EXPECT_EQ(FolderLength("m1.jpg"), 0);
  const std::string temporary = Str(TemporaryName("out/m1.jpg"));
  const std::string start = "out/.m1.jpg.zorbx-" + std::to_string(getpid()) + "-";
  // A test for a prefix: what follows the process id is left open.
  EXPECT_EQ(temporary.rfind(start, 0), 0U) << temporary;
  EXPECT_EQ(NameRefused("/dev/null"), (FileError{0, Refusal::kNotRegularFile}));
  EXPECT_FALSE(FileError{}.Failed());
  EXPECT_TRUE(FileError{EIO}.Failed());
  EXPECT_FALSE((ReadResult{3, 0}.Failed()));
  EXPECT_TRUE((ReadResult{0, EIO}.Failed()));
  TempDir dir;
  EXPECT_EQ(MakeFolders((dir / "out/a/b").c_str()), 0);
  struct stat info {};
  EXPECT_EQ(stat((dir / "out/a/b").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(HeaderExamples, ReportTexts) {
  EXPECT_STREQ(MessageFormat(Message::kItem), "%s -> %s");
  EXPECT_EQ(TextLine(Message::kItem, "DefineBits", "m1.jpg"), "DefineBits -> m1.jpg\n");
  EXPECT_EQ(Str(SystemReason(ENOENT)), "No such file or directory");
}

TEST(HeaderExamples, Kinds) {
  // The product of the sides decides here, not the longer side: 8191 x 2048 is 16,775,168 and
  // passes, while 4096 x 4096 is 16,777,216 and does not.
  EXPECT_EQ(SizeProblem(8191, 2048), PictureProblem::kNone);
  EXPECT_EQ(SizeProblem(4096, 4096), PictureProblem::kTooLarge);
  EXPECT_STREQ(SoundFileExtension(0x2E), "mp3");
  EXPECT_STREQ(SoundFileExtension(0x1A), "wav");
  EXPECT_EQ(SoundFileExtension(0xF0), nullptr);
  // The rate is 8.8 fixed point, so 0x1800 is 24 frames a second. Frame 3 is at 3000 / 24 = 125 ms
  // and frame 1 at 41.67, rounded to 42. A rate of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(VideoTimestamp(3, 0x1800), 125U);
  EXPECT_EQ(VideoTimestamp(1, 0x1800), 42U);
  EXPECT_EQ(VideoTimestamp(7, 0), 0U);
  // The last four of the five bytes are the dictionary size, lowest byte first: 00 00 10 00 is
  // 0x00100000, or 1 << 20.
  EXPECT_EQ((LzmaProperties{{0x5D, 0x00, 0x00, 0x10, 0x00}}.DictionarySize()), 1U << 20);
}

}  // namespace
