// Fonts and texts with the program's other options: -j against -j 1 byte
// for byte, the JSON report's items, -l, -n, -o, and -z for both kinds of
// compressed movie.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/FontMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Movies of the same names in two folders (so that -n numbers their files
// in one output folder), damaged, cut and compressed ones among them.
TEST(FontsAndTextsOptions, JobsGiveTheBytesOfOneJob) {
  const Bytes movie = EveryFontAndTextMovie();
  const Bytes damaged = SwfBuilder()
                            .Version(8)
                            .Tag(kDefineFont, DefineFontBody(1, {GlyphRecords(kBoxGlyph)}))
                            .Tag(kDefineFontInfo, FontInfoBody(13, 1, "Short", false, false, false, {}))
                            .Tag(kDefineFontInfo, FontInfoBody(13, 5, "Lost", false, false, false, {'a'}))
                            .End()
                            .Build();
  const std::map<std::string, Bytes> movies = {
      {"a/m.swf", movie},
      {"b/m.swf", movie},
      {"a/cut.swf", Slice(movie, 0, movie.size() - 40)},
      {"a/damaged.swf", damaged},
      {"b/cws.swf", CompressCws(movie)},
      {"b/zws.swf", CompressZws(movie)},
      {"c/m.swf", movie},
  };
  std::vector<std::string> names;
  for (const auto& [name, bytes] : movies) {
    names.push_back(name);
  }
  std::map<std::string, RunResult> runs;
  std::map<std::string, Tree> trees;
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(std::string("-j ") + jobs);
    TempDir dir;
    mkdir((dir / "a").c_str(), 0755);
    mkdir((dir / "b").c_str(), 0755);
    mkdir((dir / "c").c_str(), 0755);
    for (const auto& [name, bytes] : movies) {
      WriteFile(dir / name, bytes);
    }
    std::vector<std::string> arguments = {"-z", "--fonts", "--texts", "-n", "-o", "out", "-j", jobs};
    arguments.insert(arguments.end(), names.begin(), names.end());
    runs[jobs] = RunZorbxProgram(dir.Path(), arguments);
    trees[jobs] = ReadTree(dir / "out");
  }
  EXPECT_EQ(runs["1"].exitStatus, 0);
  EXPECT_EQ(runs["8"].exitStatus, runs["1"].exitStatus);
  EXPECT_EQ(runs["8"].output, runs["1"].output);
  EXPECT_EQ(runs["8"].errors, runs["1"].errors);
  EXPECT_EQ(TreeDifference(trees["1"], trees["8"]), "");
  // The three movies named m hold the same fonts: -n keeps the first one's
  // file, and the later lines name it.
  EXPECT_EQ(trees["1"].count("m1.ttf"), 1u);
  EXPECT_EQ(trees["1"].count("m1_2.ttf"), 0u);
  EXPECT_EQ(trees["1"].count("cws4.otf") + trees["1"].count("zws4.otf"), 2u);
  std::size_t named = 0;
  for (std::size_t at = runs["1"].output.find("DefineFont -> out/m1.ttf\n"); at != std::string::npos;
       at = runs["1"].output.find("DefineFont -> out/m1.ttf\n", at + 1)) {
    ++named;
  }
  EXPECT_EQ(named, 3u) << runs["1"].output;
}

// Each font and text its item, with its tag's code and id and the size of
// its file; problems of tags that have no line of their own have no file.
TEST(FontsAndTextsOptions, JsonItems) {
  const MovieRun run = RunOnMovie(EveryFontAndTextMovie(), {"--json", "--fonts", "--texts"});
  ASSERT_EQ(run.exitStatus, 0);
  const auto item = [&run](const char* tag, int code, int id, const std::string& file) {
    return std::string(R"({"tag":")") + tag + R"(","code":)" + std::to_string(code) + R"(,"id":)" +
           std::to_string(id) + R"(,"symbol":null,"file":")" + file + R"(","bytes":)" +
           std::to_string(run.files.at(file).size()) + R"(,"status":"written","problem":null})";
  };
  const std::string items =
      std::string(R"("items":[)") + item("DefineFont", 10, 1, "movie1.ttf") + "," +
      item("DefineFont2", 48, 2, "movie2.ttf") + "," +
      R"({"tag":"DefineText","code":11,"id":10,"symbol":null,"file":"movie10.txt","bytes":8,)"
      R"("status":"written","problem":null},)"
      R"({"tag":"DefineEditText","code":37,"id":11,"symbol":null,"file":"movie11.txt","bytes":14,)"
      R"("status":"written","problem":null},)" +
      item("DefineBits2", 21, 12, "movie12.jpg") + "," + item("DefineFont3", 75, 3, "movie3.ttf") + "," +
      R"({"tag":"DefineText2","code":33,"id":13,"symbol":null,"file":"movie13.txt","bytes":3,)"
      R"("status":"written","problem":null},)"
      R"({"tag":"DefineFont4","code":91,"id":4,"symbol":null,"file":"movie4.otf","bytes":44,)"
      R"("status":"written","problem":null},)"
      R"({"tag":"DefineEditText","code":37,"id":14,"symbol":null,"file":"movie14.html","bytes":12,)"
      R"("status":"written","problem":null}]})"
      "\n";
  EXPECT_EQ(run.output.substr(run.output.find(R"("items":)")), items);

  const Bytes damaged =
      SwfBuilder()
          .Version(8)
          .Tag(kDefineFont, DefineFontBody(1, {GlyphRecords(kBoxGlyph), GlyphRecords(kBoxGlyph)}))
          .Tag(kDefineFontInfo2, FontInfoBody(62, 1, "Short", false, false, true, {'a'}))
          .Tag(kDefineFontName, FontNameBody(7, "Lost", ""))
          .Tag(kDefineFont2, SimpleFont2(2, "Device", {}, {}))
          .Tag(kDefineText, DefineTextBody(11, 3, {TextRecordSpec{9, 0, 0, false, {0}}}))
          .End()
          .Build();
  const MovieRun bad = RunOnMovie(damaged, {"--json", "-A"});
  ASSERT_EQ(bad.exitStatus, 0);
  EXPECT_EQ(
      bad.output.substr(bad.output.find(R"("items":)")),
      R"("items":[)"
      R"({"tag":"DefineFont","code":10,"id":1,"symbol":null,"file":"movie1.ttf","bytes":null,"status":"damaged",)"
      R"("problem":"Damaged font: its codes end after 1 of its 2 glyphs."},)"
      R"({"tag":"DefineFontName","code":88,"id":7,"symbol":null,"file":null,"bytes":null,"status":"damaged",)"
      R"("problem":"Damaged font: font 7 is not defined."},)"
      R"({"tag":"DefineFont2","code":48,"id":2,"symbol":null,"file":"movie2.ttf","bytes":null,"status":"reported",)"
      R"("problem":"Font not written: it holds no outlines, only the name Device."},)"
      R"({"tag":"DefineText","code":11,"id":3,"symbol":null,"file":"movie3.txt","bytes":1,"status":"written",)"
      R"("problem":"Damaged text: font 9 is not defined."}]})"
      "\n");
  EXPECT_EQ(bad.files.size(), 1u);
}

// The files of the movie being reported are committed as they are final:
// with the movie's rest still unwritten in a FIFO, the pictures before its
// font are in place, while the font, final only at the movie's end, and
// the picture and text after it wait for that end.
TEST(FontsAndTextsOptions, AFontAndWhatFollowsItWaitForTheMoviesEnd) {
  // More than the reader's buffers before the font and after it, so that
  // the font's tag is read while the movie's rest is held back.
  SwfBuilder head;
  for (std::uint16_t id = 1; id <= 200; ++id) {
    head.Tag(kDefineBitsJpeg2, ImageBody(id, StoredPicture(3, id, 1000)));
  }
  head.Tag(kDefineFont2, SimpleFont2(500, "Zorbel Sans", {kBoxGlyph}, {'a'}))
      .Tag(kDefineText, DefineTextBody(11, 501, {TextRecordSpec{500, 0, 100, false, {0}}}));
  for (std::uint16_t id = 201; id <= 300; ++id) {
    head.Tag(kDefineBitsJpeg2, ImageBody(id, StoredPicture(3, id, 1000)));
  }
  const std::size_t cut = head.Build().size();
  for (std::uint16_t id = 301; id <= 400; ++id) {
    head.Tag(kDefineBitsJpeg2, ImageBody(id, StoredPicture(3, id, 1000)));
  }
  const Bytes movie = head.End().Build();
  std::signal(SIGPIPE, SIG_IGN);
  for (const char* writers : {"--writers=0", "--writers=2"}) {
    SCOPED_TRACE(writers);
    TempDir dir;
    MakeFifo(dir / "m.swf");
    RunOptions options;
    options.report = ReportTarget::kFile;
    options.reportPath = dir / "report.txt";
    options.timeoutSeconds = 60;
    ZorbxProcess run(dir.Path(), {writers, "--fonts", "--texts", "-o", "out", "m"}, options);
    const int fifo = open((dir / "m.swf").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    ASSERT_EQ(write(fifo, movie.data(), cut), static_cast<ssize_t>(cut));
    // The walk commits each file as it goes when it writes them all itself;
    // the writers' files wait for its next tag.
    const bool walkAlone = std::string(writers) == "--writers=0";
    std::size_t inPlace = 0;
    for (int wait = 0; wait < 20000 && inPlace < (walkAlone ? 200u : 1u); ++wait) {
      inPlace = NamesHolding(dir / "out", ".jpg").size();
      usleep(1000);
    }
    usleep(200 * 1000);
    const std::vector<std::string> pictures = NamesHolding(dir / "out", ".jpg");
    if (walkAlone) {
      EXPECT_EQ(pictures.size(), 200u) << "every picture before the font";
    }
    EXPECT_GE(pictures.size(), 1u) << "the pictures before the font, while the movie is read";
    for (const std::string& name : pictures) {
      EXPECT_LE(std::stoi(name.substr(1)), 200) << name << ": after the font, before the movie's end";
    }
    EXPECT_FALSE(FileExists(dir / "out/m500.ttf"));
    EXPECT_FALSE(FileExists(dir / "out/m501.txt"));
    ASSERT_EQ(write(fifo, movie.data() + cut, movie.size() - cut), static_cast<ssize_t>(movie.size() - cut));
    close(fifo);
    const RunResult result = run.Wait();
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(NamesHolding(dir / "out", ".jpg").size(), 400u);
    EXPECT_EQ(ReadFile(dir / "out/m501.txt"), Text("a\n"));
    EXPECT_TRUE(FileExists(dir / "out/m500.ttf"));
  }
}

// -l reads and checks as a real run does and writes nothing; -n keeps the
// files that stand at the names; -o writes into its folder; -z reads both
// kinds of compressed movie to the same lines and files.
TEST(FontsAndTextsOptions, ListKeepFolderAndCompressed) {
  const Bytes movie = EveryFontAndTextMovie();
  const MovieRun plain = RunOnMovie(movie, {"--fonts", "--texts"});
  ASSERT_EQ(plain.exitStatus, 0);
  ASSERT_EQ(plain.lines, kEveryFontAndTextLines);

  const MovieRun listed = RunOnMovie(movie, {"-l", "--fonts", "--texts"});
  EXPECT_EQ(listed.exitStatus, 0);
  EXPECT_EQ(listed.output, plain.output);
  EXPECT_TRUE(listed.files.empty());
  const MovieRun listedJson = RunOnMovie(movie, {"-l", "--json", "--fonts", "--texts"});
  const MovieRun plainJson = RunOnMovie(movie, {"--json", "--fonts", "--texts"});
  std::string expected = plainJson.output;
  for (std::size_t at = expected.find("\"written\""); at != std::string::npos;
       at = expected.find("\"written\"", at)) {
    expected.replace(at, 9, "\"listed\"");
  }
  EXPECT_EQ(listedJson.output, expected) << "the sizes that a real run writes";

  for (const auto& [name, bytes] :
       std::map<std::string, Bytes>{{"cws", CompressCws(movie)}, {"zws", CompressZws(movie)}}) {
    SCOPED_TRACE(name);
    const MovieRun compressed = RunOnMovie(bytes, {"-z", "--fonts", "--texts"});
    EXPECT_EQ(compressed.exitStatus, 0);
    EXPECT_EQ(compressed.lines, plain.lines);
    EXPECT_TRUE(compressed.files == plain.files);
  }

  TempDir dir;
  WriteFile(dir / "movie.swf", movie);
  WriteFile(dir / "movie1.ttf", Text("kept"));
  WriteFile(dir / "movie10.txt", Text("kept too"));
  const RunResult kept = RunZorbxProgram(dir.Path(), {"-n", "--fonts", "--texts", "movie"});
  EXPECT_EQ(kept.exitStatus, 0);
  const std::string lines = WalkLines(kept.output);
  EXPECT_EQ(lines.substr(0, lines.find("DefineEditText")),
            "DefineFont -> movie1_2.ttf\nDefineFont2 -> movie2.ttf\nDefineText -> movie10_2.txt\n");
  EXPECT_EQ(ReadFile(dir / "movie1.ttf"), Text("kept"));
  EXPECT_EQ(ReadFile(dir / "movie10.txt"), Text("kept too"));
  EXPECT_TRUE(ReadFile(dir / "movie1_2.ttf") == plain.files.at("movie1.ttf"));
  EXPECT_TRUE(ReadFile(dir / "movie10_2.txt") == plain.files.at("movie10.txt"));

  const RunResult folder = RunZorbxProgram(dir.Path(), {"-o", "out/fonts", "--fonts", "--texts", "movie"});
  EXPECT_EQ(folder.exitStatus, 0);
  for (const std::string line : {"movie1.ttf", "movie2.ttf", "movie10.txt"}) {
    EXPECT_TRUE(ReadFile(dir / ("out/fonts/" + line)) == plain.files.at(line)) << line;
  }
  EXPECT_EQ(WalkLines(folder.output)
                .rfind("DefineFont -> out/fonts/movie1.ttf\nDefineFont2 -> out/fonts/movie2.ttf\n", 0),
            0u)
      << folder.output;
}

}  // namespace
