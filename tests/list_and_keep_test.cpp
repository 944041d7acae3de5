// -l reads and reports as a real run and writes nothing; -n never replaces a
// file, and without it a picture that replaces one written earlier in the
// run is told on standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using Json = nlohmann::ordered_json;

// Runs the program in temporary folders set up per case, then compares its output, standard error,
// exit status and the folder tree it leaves with what is expected. A tree maps a path to a text
// such as "fifo", "symlink:target" or, built here, "file:" and the whole contents, so one
// comparison covers names, kinds and bytes. The listing tests run the same arguments twice on
// equal sets, once for real and once with -l, and take the real run as the model. The name-clash
// tests spell out their expected lines and files, with and without -n.
std::string FileOf(const Bytes& bytes) { return "file:" + std::string(bytes.begin(), bytes.end()); }

// A movie with damaged pictures under -a, a link at one picture's name and a
// file at another's.
void MakeListedSet(const TempDir& dir) {
  // A picture's file is named after its movie and id, so id 2 meets the link good2.jpg, id 6 the
  // file good6.jpg, and id 1 the file in taken when the output goes there.
  WriteFile(dir / "good.swf",
            SwfBuilder()
                .Tag(kJpegTables, kTinyTables)
                .Tag(kDefineBits, ImageBody(1, kTinyImage))
                .Tag(kDefineBitsJpeg2, ImageBody(2, StoredPicture(1, 0)))
                .Tag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(kTinyImage, Text("not zlib"))))
                .Tag(kDefineBitsLossless, ImageBody(4, LosslessData(5, 2, 2, Text("not a zlib stream"))))
                .Tag(kDefineBitsLossless2, ImageBody(5, LosslessData(5, 9000, 20, {})))
                .Tag(kDefineBitsJpeg2, ImageBody(6, StoredPicture(1, 1)))
                .End()
                .Build());
  // Id 7 comes twice, so one name is asked for twice within a single movie.
  WriteFile(dir / "other.swf", PictureMovie(2, {6, 7, 7}));
  WriteFile(dir / "target.jpg", Text("target"));
  // The target is relative, so the link reads the same in every folder. A target holding the
  // folder's own path would make two sets differ before anything ran, and the check that the real
  // run wrote something would then prove nothing.
  ASSERT_EQ(symlink("target.jpg", (dir / "good2.jpg").c_str()), 0);
  WriteFile(dir / "good6.jpg", Text("there before"));
  ASSERT_EQ(mkdir((dir / "taken").c_str(), 0777), 0);
  WriteFile(dir / "taken/good1.jpg", Text("there before"));
}

// A real run's standard error as a listing run gives it: its summary counts
// the files that would be written as "listed".
std::string AsListed(std::string errors) {
  // The search starts at the last message, because earlier ones may also hold " written", as in
  // "replaced files written earlier in this run". With "zorbx: 3 movies: 2 pictures, 128 bytes
  // written; 1 unchanged" as the last, just "written" there becomes "listed". This relies on the
  // summary being the last message; text without a match comes back as it was.
  const std::size_t summary = errors.rfind("zorbx: ");
  const std::size_t written = errors.find(" written", summary);
  if (summary != std::string::npos && written != std::string::npos) {
    errors.replace(written, 8, " listed");
  }
  return errors;
}

// Each case needs two folders, since the real run changes the one it works in.
TEST(ListTest, ReportsAsTheRealRunAndWritesNothing) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
  } cases[] = {
      {"beside the movies", {"-a"}},
      {"into a folder that does not exist", {"-a", "-o", "new/folder"}},
      {"-n into a folder with a file", {"-a", "-n", "-o", "taken"}},
      {"-n beside the movies", {"-a", "-n"}},
      {"without -a", {}},
  };
  // "good" comes twice so that its second pass meets names from the first. The real run finds
  // those files on disk, while the listing has to give the same answers with none there. "missing"
  // has no movie file, so the report of a failed input is compared too.
  const std::vector<std::string> movies = {"good", "other", "good", "missing"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> arguments(c.options);
    arguments.insert(arguments.end(), movies.begin(), movies.end());
    TempDir real;
    MakeListedSet(real);
    const RunResult written = RunZorbxProgram(real.Path(), arguments);
    TempDir listed;
    MakeListedSet(listed);
    // Taken before the listing run, this tree serves twice: the listed folder must still equal it,
    // and the real run's folder must not.
    const Tree before = ReadTree(listed.Path());
    arguments.insert(arguments.begin(), "-l");
    const RunResult run = RunZorbxProgram(listed.Path(), arguments);
    EXPECT_EQ(run.output, written.output);
    EXPECT_EQ(run.errors, AsListed(written.errors));
    EXPECT_EQ(run.exitStatus, written.exitStatus);
    EXPECT_EQ(TreeDifference(before, ReadTree(listed.Path())), "");
    // The real run did write, so that an equal report means something.
    EXPECT_NE(TreeDifference(before, ReadTree(real.Path())), "");
  }
}

// Each output line is parsed as one movie's JSON object. The real run's items are changed from
// "written" to "listed" and must then equal the listing's line; every other status and field has
// to match as it stands. The ordered JSON type makes the order of the members count as well.
TEST(ListTest, JsonSaysListedWhereTheRealRunSaysWritten) {
  const std::vector<std::string> arguments = {"--json", "-a", "-n", "good", "other", "good"};
  TempDir real;
  MakeListedSet(real);
  const RunResult written = RunZorbxProgram(real.Path(), arguments);
  TempDir listed;
  MakeListedSet(listed);
  std::vector<std::string> listing(arguments);
  listing.insert(listing.begin(), "-l");
  const RunResult run = RunZorbxProgram(listed.Path(), listing);
  EXPECT_EQ(run.exitStatus, written.exitStatus);
  EXPECT_EQ(run.errors, AsListed(written.errors));
  std::istringstream realLines(written.output);
  std::istringstream listedLines(run.output);
  std::string realLine;
  std::string listedLine;
  int movies = 0;
  int changed = 0;
  while (std::getline(realLines, realLine)) {
    // Stops at once if the listing gives fewer lines; the check after the loop catches extra ones.
    ASSERT_TRUE(std::getline(listedLines, listedLine));
    Json expected = Json::parse(realLine);
    for (Json& item : expected.at("items")) {
      if (item.at("status") == "written") {
        item["status"] = "listed";
        ++changed;
      }
    }
    EXPECT_EQ(Json::parse(listedLine), expected);
    ++movies;
  }
  EXPECT_FALSE(std::getline(listedLines, listedLine));
  EXPECT_EQ(movies, 3);
  // Without at least one changed status, the test would pass on runs that wrote nothing.
  EXPECT_GT(changed, 0);
}

TEST(NoClobberTest, ANameTakenBeforeTheRunGetsTheFirstFreeNumber) {
  const Bytes movie = PictureMovie(1, {1, 2, 3, 4, 5, 6, 6, 6});
  // Counts from 0 by place in the movie, not by id: picture(5), picture(6) and picture(7) all have
  // id 6.
  const auto picture = [](std::size_t i) { return FileOf(StoredPicture(1, i)); };
  // Ids 1 to 5 find their plain name taken by a file, a FIFO, a link, a file and a folder. For id
  // 4 the name with _2 is taken too, so -n goes on to movie4_3.jpg. For id 6 just _2 is taken: its
  // three pictures get movie6.jpg, movie6_3.jpg and movie6_4.jpg. Without -n, the FIFO, link and
  // folder stay and make the exit status 1, while the regular files are replaced. The warning
  // counts 2, both for id 6, as files from before the run don't count.
  const auto inTheWay = [](const TempDir& dir) {
    WriteFile(dir / "movie1.jpg", Text("regular"));
    MakeFifo(dir / "movie2.jpg");
    ASSERT_EQ(symlink("movie1.jpg", (dir / "movie3.jpg").c_str()), 0);
    WriteFile(dir / "movie4.jpg", Text("regular"));
    WriteFile(dir / "movie4_2.jpg", Text("regular 2"));
    ASSERT_EQ(mkdir((dir / "movie5.jpg").c_str(), 0777), 0);
    WriteFile(dir / "movie6_2.jpg", Text("regular 2"));
  };
  const Tree untouched = {{"movie1.jpg", "file:regular"},       {"movie2.jpg", "fifo"},
                          {"movie3.jpg", "symlink:movie1.jpg"}, {"movie4.jpg", "file:regular"},
                          {"movie4_2.jpg", "file:regular 2"},   {"movie5.jpg", "folder"},
                          {"movie6_2.jpg", "file:regular 2"},   {"movie.swf", FileOf(movie)}};
  struct Case {
    const char* label;
    std::vector<std::string> options;
    std::string lines;
    std::string errors;
    int exitStatus;
    Tree written;  // besides what was there
  } cases[] = {
      {"-n",
       {"-n"},
       "DefineBits2 -> movie1_2.jpg\n"
       "DefineBits2 -> movie2_2.jpg\n"
       "DefineBits2 -> movie3_2.jpg\n"
       "DefineBits2 -> movie4_3.jpg\n"
       "DefineBits2 -> movie5_2.jpg\n"
       "DefineBits2 -> movie6.jpg\n"
       "DefineBits2 -> movie6_3.jpg\n"
       "DefineBits2 -> movie6_4.jpg\n",
       "",
       0,
       {{"movie1_2.jpg", picture(0)},
        {"movie2_2.jpg", picture(1)},
        {"movie3_2.jpg", picture(2)},
        {"movie4_3.jpg", picture(3)},
        {"movie5_2.jpg", picture(4)},
        {"movie6.jpg", picture(5)},
        {"movie6_3.jpg", picture(6)},
        {"movie6_4.jpg", picture(7)}}},
      {"without -n",
       {},
       "DefineBits2 -> movie1.jpg\n"
       "DefineBits2 -> movie2.jpg\n"
       "Error creating file.\n"
       "DefineBits2 -> movie3.jpg\n"
       "Error creating file.\n"
       "DefineBits2 -> movie4.jpg\n"
       "DefineBits2 -> movie5.jpg\n"
       "Error creating file.\n"
       "DefineBits2 -> movie6.jpg\n"
       "DefineBits2 -> movie6.jpg\n"
       "DefineBits2 -> movie6.jpg\n",
       "zorbx: movie2.jpg: not a regular file, which is not replaced\n"
       "zorbx: movie3.jpg: a symbolic link, which is not followed\n"
       "zorbx: movie5.jpg: Is a directory\n"
       "zorbx: movie.swf: 2 pictures replaced files written earlier in this run (-n keeps every picture)\n",
       1,
       {{"movie1.jpg", picture(0)}, {"movie4.jpg", picture(3)}, {"movie6.jpg", picture(7)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir / "movie.swf", movie);
    inTheWay(dir);
    std::vector<std::string> arguments(c.options);
    arguments.push_back("movie");
    RunOptions options;
    // Opening a FIFO for writing waits until something reads it, so a run that opened movie2.jpg
    // could hang; the limit is there to end it.
    options.timeoutSeconds = 60;
    const RunResult run = RunZorbxProgram(dir.Path(), arguments, options);
    ASSERT_EQ(run.signal, 0);
    EXPECT_EQ(WalkLines(run.output), c.lines);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    Tree expected = untouched;
    // Assignment, not insertion: without -n, movie1.jpg is already in the tree as "file:regular"
    // and must take the picture's contents instead.
    for (const auto& file : c.written) {
      expected[file.first] = file.second;
    }
    EXPECT_EQ(TreeDifference(expected, ReadTree(dir.Path())), "");
  }
}

// A movie made by a common encoder stores every frame under id 0.
TEST(NoClobberTest, EveryFrameOfOneIdIsKeptOnlyWithN) {
  struct Case {
    int frames;
    bool keep;
    std::string errors;
  } cases[] = {
      {200, true, ""},
      {200, false,
       "zorbx: movie.swf: 199 pictures replaced files written earlier in this run (-n keeps every "
       "picture)\n"},
      {2, false,
       "zorbx: movie.swf: 1 picture replaced a file written earlier in this run (-n keeps every picture)\n"},
      {1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frames) + (c.keep ? " frames with -n" : " frames"));
    TempDir dir;
    const Bytes movie = PictureMovie(9, std::vector<std::uint16_t>(static_cast<std::size_t>(c.frames), 0));
    WriteFile(dir / "movie.swf", movie);
    const RunResult run = RunZorbxProgram(
        dir.Path(), c.keep ? std::vector<std::string>{"-n", "movie"} : std::vector<std::string>{"movie"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, c.errors);
    std::string lines;
    Tree expected = {{"movie.swf", FileOf(movie)}};
    for (int i = 0; i < c.frames; ++i) {
      // With -n the second frame starts at _2, so frame i = 199 is movie0_200.jpg. Without it
      // every frame has the same name, and the assignment below leaves the last frame's bytes as
      // the expected contents.
      const std::string name = !c.keep || i == 0 ? "movie0.jpg" : "movie0_" + std::to_string(i + 1) + ".jpg";
      lines += "DefineBits2 -> " + name + "\n";
      expected[name] = FileOf(StoredPicture(9, static_cast<std::size_t>(i)));
    }
    EXPECT_EQ(WalkLines(run.output), lines);
    EXPECT_EQ(TreeDifference(expected, ReadTree(dir.Path())), "");
  }
}

// The third movie's picture holds the first one's bytes: with -n it keeps
// the file that the first wrote, as an earlier run's would be kept.
TEST(NoClobberTest, PicturesOfDifferentMoviesWithOneName) {
  struct Case {
    std::vector<std::string> arguments;
    std::string errors;
    Tree files;
    std::string lines;  // the picture lines of the three movies, in order
  } cases[] = {
      {{"-o", "out", "w", "w2", "w"},
       "zorbx: w2.swf: 1 picture replaced a file written earlier in this run (-n keeps every picture)\n"
       "zorbx: w.swf: 1 picture replaced a file written earlier in this run (-n keeps every picture)\n"
       "zorbx: 3 movies: 3 pictures, 192 bytes written\n",
       {{"out/w23.jpg", FileOf(StoredPicture(1, 0))}},
       "DefineBits2 -> out/w23.jpg\nDefineBits2 -> out/w23.jpg\nDefineBits2 -> out/w23.jpg\n"},
      {{"-n", "-o", "out", "w", "w2", "w"},
       "zorbx: 3 movies: 2 pictures, 128 bytes written; 1 unchanged\n",
       {{"out/w23.jpg", FileOf(StoredPicture(1, 0))}, {"out/w23_2.jpg", FileOf(StoredPicture(2, 0))}},
       "DefineBits2 -> out/w23.jpg\nDefineBits2 -> out/w23_2.jpg\nDefineBits2 -> out/w23.jpg\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    TempDir dir;
    WriteFile(dir / "w.swf", PictureMovie(1, {23}));
    WriteFile(dir / "w2.swf", PictureMovie(2, {3}));
    const RunResult run = RunZorbxProgram(dir.Path(), c.arguments);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.errors, c.errors);
    Tree tree = ReadTree(dir.Path());
    // The inputs and the entry for the folder itself are dropped; files inside it have entries of
    // their own, such as out/w23.jpg, and remain to be compared.
    tree.erase("w.swf");
    tree.erase("w2.swf");
    tree.erase("out");
    EXPECT_EQ(TreeDifference(c.files, tree), "");
    std::string lines;
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
      // Searching backwards from position 0 can match just at the start of the line, so this keeps
      // the picture lines and drops whatever else is printed around them.
      lines += line.rfind("DefineBits2 -> ", 0) == 0 ? line + "\n" : "";
    }
    EXPECT_EQ(lines, c.lines);
  }
}

}  // namespace
