// Where files go: -R keeps each movie's folder as given under -o's, less a
// leading '/' and its '.' parts, and refuses a '..'; --folders gives each
// movie a folder of its own; the folders are made as their first file needs
// them, never by a listing run, and never for a movie with no file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// The files of `tree` but the movies, and the folders that hold them.
std::vector<std::string> WrittenFiles(const Tree& tree) {
  std::vector<std::string> files;
  for (const auto& [name, what] : tree) {
    // The length test comes before the subtraction, which would wrap round for a shorter name;
    // names of four characters or fewer are therefore left out. So "top.swf" is dropped and
    // "top6.jpg" kept. The result keeps the tree's order, which the expected lists must follow.
    if (what != "folder" && name.size() > 4 && name.compare(name.size() - 4, 4, ".swf") != 0) {
      files.push_back(name);
    }
  }
  return files;
}

// The lines of `output` that name a DefineBitsJPEG2 picture's file.
std::string PictureLines(const std::string& output) {
  std::istringstream text(output);
  std::string lines;
  for (std::string line; std::getline(text, line);) {
    // Searching backwards from position 0 can match only at the start of the line, so the same
    // text further along does not count. getline removes the line break, so it is put back for the
    // comparison.
    lines += line.rfind("DefineBits2 -> ", 0) == 0 ? line + "\n" : "";
  }
  return lines;
}

// A fresh folder with two movies of one picture each and one with none. The picture ids 5 and 6
// become the numbers in m5.jpg and top6.jpg, so a file's name tells which movie it came from. dir
// is a member, so it exists before the constructor's body writes into it.
struct Layout {
  TempDir dir;
  Layout() {
    std::filesystem::create_directories(dir / "a/b");
    WriteFile(dir / "a/b/m.swf", PictureMovie(1, {5}));
    WriteFile(dir / "top.swf", PictureMovie(2, {6}));
    WriteFile(dir / "empty.swf", SwfBuilder().Tag(kShowFrame, {}).End().Build());
  }
};

TEST(FoldersRunTest, EachMovieItsFolderAsAsked) {
  // The movies are named without their extension, and the expected lines follow the order of the
  // arguments. The --relative row expects the long option to act as -R does, and "out/" with its
  // trailing slash to give a single slash in the path.
  struct Case {
    const char* label;
    std::vector<std::string> arguments;
    std::string lines;  // the picture lines
    std::vector<std::string> files;
  } cases[] = {
      {"-R without -o changes nothing",
       {"-R", "a/b/m", "top"},
       "DefineBits2 -> a/b/m5.jpg\nDefineBits2 -> top6.jpg\n",
       {"a/b/m5.jpg", "top6.jpg"}},
      {"-o flattens",
       {"-o", "out", "a/b/m", "top"},
       "DefineBits2 -> out/m5.jpg\nDefineBits2 -> out/top6.jpg\n",
       {"out/m5.jpg", "out/top6.jpg"}},
      {"-R keeps the folder under -o's",
       {"-o", "out", "-R", "a/b/m", "top"},
       "DefineBits2 -> out/a/b/m5.jpg\nDefineBits2 -> out/top6.jpg\n",
       {"out/a/b/m5.jpg", "out/top6.jpg"}},
      {"-R drops '.' parts and doubled slashes",
       {"--relative", "-o", "out/", "./a/.//b/m"},
       "DefineBits2 -> out/a/b/m5.jpg\n",
       {"out/a/b/m5.jpg"}},
      {"--folders beside the movie",
       {"--folders", "a/b/m", "top"},
       "DefineBits2 -> a/b/m/m5.jpg\nDefineBits2 -> top/top6.jpg\n",
       {"a/b/m/m5.jpg", "top/top6.jpg"}},
      {"--folders under -o",
       {"--folders", "-o", "out", "a/b/m"},
       "DefineBits2 -> out/m/m5.jpg\n",
       {"out/m/m5.jpg"}},
      {"--folders and -R",
       {"--folders", "-R", "-o", "out", "a/b/m", "top"},
       "DefineBits2 -> out/a/b/m/m5.jpg\nDefineBits2 -> out/top/top6.jpg\n",
       {"out/a/b/m/m5.jpg", "out/top/top6.jpg"}},
      {"-R with a movie on standard input",
       {"-R", "-o", "out", "-"},
       "DefineBits2 -> out/stdin7.jpg\n",
       {"out/stdin7.jpg"}},
      {"a movie with no file makes no folder", {"--folders", "-R", "-o", "out", "empty"}, "", {}},
  };
  for (const Case& c : cases) {
    // One job and eight must give the same lines in the same order.
    for (const char* jobs : {"1", "8"}) {
      SCOPED_TRACE(std::string(c.label) + ", -j " + jobs);
      // Each run gets its own folder, since files left by an earlier run would appear in the list
      // below.
      Layout layout;
      std::vector<std::string> arguments = {"-j", jobs};
      arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
      RunOptions options;
      options.inputSource = InputSource::kPipe;
      // This movie is piped to each run, but only the row with "-" names standard input; its
      // picture id 7 gives stdin7.jpg.
      options.input = PictureMovie(3, {7});
      const RunResult run = RunZorbxProgram(layout.dir.Path(), arguments, options);
      EXPECT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_EQ(PictureLines(run.output), c.lines);
      EXPECT_EQ(WrittenFiles(ReadTree(layout.dir.Path())), c.files);
      const bool made = std::filesystem::exists(layout.dir / "out/empty");
      EXPECT_FALSE(made);
    }
  }
}

TEST(FoldersRunTest, AnAbsolutePathLosesItsLeadingSlashUnderR) {
  Layout layout;
  const std::string movie = layout.dir / "a/b/m";
  // The program runs in a different folder from the movie's, so the output must appear here and
  // not beside the movie.
  TempDir outside;
  const RunResult run = RunZorbxProgram(outside.Path(), {"-R", "-o", "out", movie});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // The folder's path begins with a slash, which serves as the separator after "out".
  const std::string file = "out" + layout.dir.Path() + "/a/b/m5.jpg";
  EXPECT_NE(run.output.find("DefineBits2 -> " + file + "\n"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(outside / file), StoredPicture(1, 0));
}

// A movie whose files would leave -o's folder is not read; the others are.
TEST(FoldersRunTest, RTakesNoParentFolder) {
  // The refused movies do exist, so the refusal cannot come from a missing file: "a/b/.." with its
  // extension added is "a/b/...swf", which is written below. Under --folders that movie's own
  // folder would be named "..", a step back up.
  struct Case {
    std::string movie;
    std::string shown;  // as the report names it
    std::vector<std::string> options;
    std::string reason;
  } cases[] = {
      {"a/../a/b/m", "a/../a/b/m.swf", {"-R"}, "-R takes no '..' in a path"},
      {"../dir/top", "../dir/top.swf", {"-R"}, "-R takes no '..' in a path"},
      {"a/b/..", "a/b/...swf", {"--folders"}, "--folders takes no movie named '..'"},
      {"a/b/..", "a/b/...swf", {"--folders", "-R"}, "--folders takes no movie named '..'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    Layout layout;
    std::filesystem::create_directories(layout.dir / "dir");
    WriteFile(layout.dir / "dir/top.swf", PictureMovie(4, {8}));
    WriteFile(layout.dir / "a/b/...swf", PictureMovie(5, {9}));
    // "../dir/top" only resolves from inside "dir", so that row starts there and the others start
    // in the layout's own folder.
    const std::string from = c.movie[0] == '.' ? layout.dir / "dir" : layout.dir.Path();
    for (const bool json : {false, true}) {
      std::vector<std::string> arguments = c.options;
      // The second movie is given by its full path, so it is found from either starting folder.
      arguments.insert(arguments.end(), {"-o", "out", c.movie, layout.dir / "top"});
      if (json) {
        arguments.insert(arguments.begin(), "--json");
      }
      const RunResult run = RunZorbxProgram(from, arguments);
      EXPECT_EQ(run.exitStatus, 1);
      // Compares only the first line. If there were no line break, npos + 1 would wrap to 0 and
      // the comparison would fail on an empty string.
      EXPECT_EQ(run.errors.substr(0, run.errors.find('\n') + 1),
                "zorbx: " + c.shown + ": " + c.reason + "\n");
      if (json) {
        EXPECT_NE(run.output.find(R"({"movie":")" + c.shown + R"(","status":"cannot open","reason":")" +
                                  c.reason + R"(","items":[]})"),
                  std::string::npos)
            << run.output;
      } else {
        EXPECT_NE(run.output.find("\nError opening file.\n"), std::string::npos) << run.output;
      }
    }
    // Only the other movie's file, and nothing outside "out".
    const std::vector<std::string> files = WrittenFiles(ReadTree(from));
    // Both the plain and the --json run have written here by now; the second replaces the first
    // one's file, so one is left. The folders between "out/" and the name differ with the options,
    // so only the two ends are checked.
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files[0].substr(files[0].size() - 8), "top6.jpg");
    EXPECT_EQ(files[0].substr(0, 4), "out/");
  }
}

TEST(FoldersRunTest, AListingRunMakesNoFolder) {
  Layout layout;
  // Taken before the run, so that the comparison also catches an empty folder, which a list of
  // files would miss.
  const Tree before = ReadTree(layout.dir.Path());
  const RunResult run =
      RunZorbxProgram(layout.dir.Path(), {"-l", "--folders", "-R", "-o", "out", "a/b/m", "top"});
  EXPECT_EQ(run.exitStatus, 0);
  // The listing still names the full path that a writing run would use.
  EXPECT_NE(run.output.find("DefineBits2 -> out/a/b/m/m5.jpg\n"), std::string::npos);
  EXPECT_EQ(TreeDifference(before, ReadTree(layout.dir.Path())), "");
}

// A file where the movie's folder is to be: its files fail, with the reason.
TEST(FoldersRunTest, AFileInTheWayOfAFolder) {
  Layout layout;
  WriteFile(layout.dir / "top", Text("a file, not a folder"));
  // The movie is given with its extension, since plain "top" now also names the text file.
  const RunResult run = RunZorbxProgram(layout.dir.Path(), {"--folders", "top.swf"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(WalkLines(run.output), "DefineBits2 -> top/top6.jpg\nError creating file.\n");
  EXPECT_EQ(run.errors, "zorbx: top/top6.jpg: Not a directory\n");
}

}  // namespace
