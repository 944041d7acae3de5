// Runs that resume: with -n a file that stands at its name, or at one of its
// numbered names, with the bytes to be written is kept as it is, so that a
// run done again leaves the folder as the first left it; sizes are compared
// first, and a file of another size is never opened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using Json = nlohmann::json;

// What stands under `folder`, and for each file its inode and the time it
// was last written: a file written again shows.
std::map<std::string, std::string> Identities(const std::string& folder) {
  std::map<std::string, std::string> identities;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    struct stat info {};
    if (lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      identities[entry.path().string()] = std::to_string(info.st_ino) + " " +
                                          std::to_string(info.st_mtim.tv_sec) + "." +
                                          std::to_string(info.st_mtim.tv_nsec);
    }
  }
  return identities;
}

// An archive of a few movies in folders, one compressed, of every kind: two
// movies whose files want the same names with other bytes (x35.jpg), and a
// copy of one in another folder, whose files flattened into one folder are
// those of the first.
void MakeArchive(const TempDir& dir) {
  std::filesystem::create_directories(dir / "archive/games");
  std::filesystem::create_directories(dir / "archive/ads");
  const Bytes media = SwfBuilder()
                          .Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(7, 0)))
                          .Tag(kDefineBitsLossless, ImageBody(2, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))))
                          .Tag(kDefineSound, DefineSoundBody(3, 0x00, 10, Counting(10)))
                          .Tag(kDefineBinaryData, BinaryDataBody(4, Text("GIF89a data")))
                          .Tag(76, Concat({Word(1), Word(3), Text("Boom"), Bytes{0}}))
                          .End()
                          .Build();
  WriteFile(dir / "archive/games/tank.swf", media);
  WriteFile(dir / "archive/games/x.swf", PictureMovie(8, {35}));
  WriteFile(dir / "archive/games/x3.swf", PictureMovie(9, {5}));
  WriteFile(dir / "archive/ads/banner.SWF", CompressCws(PictureMovie(10, {1, 2, 3})));
  WriteFile(dir / "archive/ads/tank.swf", media);
}

const std::vector<std::string> kMovies = {"archive/games/tank", "archive/games/x", "archive/games/x3",
                                          "archive/ads/banner.SWF", "archive/ads/tank"};

TEST(UnchangedRunTest, TheArchiveRecipeDoneTwiceLeavesTheFolderAsTheFirstLeftIt) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
    std::string firstSummary;
    std::string secondSummary;
  } cases[] = {
      {"flat",
       {"-z", "-A", "-n", "-o", "out"},
       "zorbx: 5 movies: 7 pictures, 1 sound, 1 data file, 518 bytes written; 4 unchanged\n",
       "zorbx: 5 movies: 13 unchanged\n"},
      {"-R",
       {"-z", "-A", "-R", "-n", "-o", "out"},
       "zorbx: 5 movies: 9 pictures, 2 sounds, 2 data files, 716 bytes written\n",
       "zorbx: 5 movies: 13 unchanged\n"},
      {"--names --folders",
       {"-z", "-A", "--names", "--folders", "-n", "-o", "out"},
       "zorbx: 5 movies: 7 pictures, 1 sound, 1 data file, 518 bytes written; 4 unchanged\n",
       "zorbx: 5 movies: 13 unchanged\n"},
  };
  for (const Case& c : cases) {
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(std::string(c.label) + ", -j " + jobs);
      TempDir dir;
      MakeArchive(dir);
      std::vector<std::string> arguments = c.options;
      arguments.insert(arguments.end(), {"-j", jobs, "--json"});
      arguments.insert(arguments.end(), kMovies.begin(), kMovies.end());
      const RunResult first = RunZorbxProgram(dir.Path(), arguments);
      EXPECT_EQ(first.exitStatus, 0);
      EXPECT_EQ(first.errors, c.firstSummary);
      const Tree written = ReadTree(dir / "out");
      const auto identities = Identities(dir / "out");
      const RunResult second = RunZorbxProgram(dir.Path(), arguments);
      EXPECT_EQ(second.exitStatus, 0);
      EXPECT_EQ(second.errors, c.secondSummary);
      EXPECT_EQ(TreeDifference(written, ReadTree(dir / "out")), "");
      EXPECT_TRUE(Identities(dir / "out") == identities) << "a file was written again";
      // The second run names the files that the first did, each unchanged.
      std::istringstream firstLines(first.output);
      std::istringstream secondLines(second.output);
      std::string one;
      std::string two;
      while (std::getline(firstLines, one) && std::getline(secondLines, two)) {
        const Json before = Json::parse(one).at("items");
        const Json after = Json::parse(two).at("items");
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
          EXPECT_EQ(after[i].at("file"), before[i].at("file"));
          EXPECT_EQ(after[i].at("bytes"), before[i].at("bytes"));
          EXPECT_EQ(after[i].at("status"), "unchanged") << after[i].dump();
        }
      }
    }
  }
}

// Sizes first: a file of another size at a name is never opened, and one of
// the same size is read to tell.
TEST(UnchangedRunTest, AFileOfAnotherSizeIsNeverOpened) {
  const std::string strace = RequiredTool("strace");
  TempDir dir;
  WriteFile(dir / "movie.swf", PictureMovie(11, {1, 2, 3}));
  WriteFile(dir / "movie1.jpg", Text("other size"));
  Bytes sameSize = StoredPicture(11, 1);
  sameSize.back() ^= 1;
  WriteFile(dir / "movie2.jpg", sameSize);
  WriteFile(dir / "movie3.jpg", StoredPicture(11, 2));
  RunOptions options;
  options.wrapper = {strace, "-f", "-e", "trace=open,openat", "-o", dir / "trace.txt"};
  const RunResult run = RunZorbxProgram(dir.Path(), {"-n", "movie"}, options);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(WalkLines(run.output),
            "DefineBits2 -> movie1_2.jpg\nDefineBits2 -> movie2_2.jpg\nDefineBits2 -> movie3.jpg\n");
  const Bytes traced = ReadFile(dir / "trace.txt");
  const std::string trace(traced.begin(), traced.end());
  EXPECT_EQ(trace.find("movie1.jpg\""), std::string::npos) << trace;
  EXPECT_NE(trace.find("movie2.jpg\", O_RDONLY"), std::string::npos) << trace;
  EXPECT_NE(trace.find("movie3.jpg\", O_RDONLY"), std::string::npos) << trace;
  EXPECT_EQ(ReadFile(dir / "movie2.jpg"), sameSize);
}

}  // namespace
