// The command line: options, several movies, the output folder, and the
// diagnostic line on standard error that every failure gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.hpp"

namespace {

using swftest::BannerText;
using swftest::Bytes;
using swftest::ImageBody;
using swftest::ReadFile;
using swftest::RunZorbxProgram;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::WriteFile;
using namespace swftest;  // tag codes

// A picture's file is named after its movie and this id, as clip7.jpg for id 7 in clip.swf, so
// different ids show which movie a file came from.
Bytes MovieWithImage(std::uint16_t id) {
  return SwfBuilder().Tag(kDefineBitsJpeg2, ImageBody(id, kTinyImage)).End().Build();
}

// Keeps the newline. A text without one gives the empty text, because npos + 1 wraps to 0, so an
// unfinished first line fails the comparison.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

TEST(CommandLineTest, HelpAndVersion) {
  TempDir dir;
  for (const char* option : {"-h", "--help", "--he"}) {
    SCOPED_TRACE(option);
    // No movie of this name is in the folder: help must answer without trying to open it, or there
    // would be an error line and another status.
    const auto run = RunZorbxProgram(dir.Path(), {option, "movie"});
    EXPECT_EQ(FirstLine(run.output), "Usage: zorbx [options] <movie>...\n");
    // Only the option column of the help is looked for, so its descriptions may be reworded
    // without touching this test.
    for (const char* listed : {"-z, --compressed", "-o, --output-dir DIR", "-h, --help", "-V, --version"}) {
      EXPECT_NE(run.output.find(listed), std::string::npos) << listed;
    }
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
  for (const char* option : {"-V", "--version"}) {
    SCOPED_TRACE(option);
    const auto run = RunZorbxProgram(dir.Path(), {option});
    EXPECT_EQ(run.output, "zorbx (Zorbel Extractor) 1.2\n");
    EXPECT_EQ(run.exitStatus, 0);
  }
  EXPECT_TRUE(dir.Files().empty());
}

// Two readers cannot share one pipe: standard input may be named once, and
// a second time is a wrong command line, told in its one line, whatever -j
// says, before anything is read.
TEST(CommandLineTest, StandardInputOnlyOnce) {
  TempDir dir;
  WriteFile(dir / "movie.swf", MovieWithImage(1));
  // The last list puts a real movie first and the second "-" behind "--", where it still means
  // standard input.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-", "-"}, {"-j", "2", "-", "-"}, {"-z", "movie", "-", "-j", "1", "--", "-"}}) {
    SCOPED_TRACE(arguments.size());
    RunOptions options;
    options.inputSource = InputSource::kPipe;
    // A good movie waits in the pipe, so the refusal can only come from the command line, not from
    // what would be read.
    options.input = MovieWithImage(2);
    const auto run = RunZorbxProgram(dir.Path(), arguments, options);
    EXPECT_EQ(run.errors, "zorbx: '-' (standard input) may be given only once\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitStatus, 2);
  }
  // movie.swf was named in the last list, yet no picture of it was written.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"movie.swf"});
}

// A wrong command line is told in one line, which says where the options
// are listed, not with the whole help.
TEST(CommandLineTest, WrongOptions) {
  // The message names the part at fault: the unknown letter of a group, or the one kind that
  // --only does not know. Kinds are matched by case, so "Pictures" is refused, and so is an empty
  // list.
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"-x", "movie"}, "zorbx: unknown option '-x' (--help lists the options)\n"},
      {{"-zx", "movie"}, "zorbx: unknown option '-x' (--help lists the options)\n"},
      {{"--frobnicate", "movie"}, "zorbx: unknown option '--frobnicate' (--help lists the options)\n"},
      {{"--foo", "movie"}, "zorbx: unknown option '--foo' (--help lists the options)\n"},
      {{"--frob=1", "movie"}, "zorbx: unknown option '--frob' (--help lists the options)\n"},
      {{"--compressed=yes", "movie"},
       "zorbx: option '--compressed' takes no value (--help lists the options)\n"},
      {{"movie", "-o"}, "zorbx: option '-o' needs a folder (--help lists the options)\n"},
      {{"movie", "--output-dir"}, "zorbx: option '--output-dir' needs a folder (--help lists the options)\n"},
      {{"--only=sounds,shadows", "movie"},
       "zorbx: option '--only' takes pictures, sounds, video, binary, shapes, fonts, texts, not 'shadows' (--help lists the "
       "options)\n"},
      {{"--only=", "movie"},
       "zorbx: option '--only' takes pictures, sounds, video, binary, shapes, fonts, texts, not '' (--help lists the options)\n"},
      {{"--only", "Pictures", "movie"},
       "zorbx: option '--only' takes pictures, sounds, video, binary, shapes, fonts, texts, not 'Pictures' (--help lists the "
       "options)\n"},
      {{"movie", "--only"}, "zorbx: option '--only' needs kinds (--help lists the options)\n"},
      {{"--names=yes", "movie"}, "zorbx: option '--names' takes no value (--help lists the options)\n"},
  };
  // All cases share one folder. None of them may write, so they cannot disturb each other, and one
  // look at the folder after the loop covers them all.
  TempDir dir;
  WriteFile(dir / "movie.swf", MovieWithImage(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = RunZorbxProgram(dir.Path(), c.arguments);
    EXPECT_EQ(run.errors, c.message);
    // Not even the banner is printed, as the command line is judged before the report starts.
    EXPECT_EQ(run.output, "");
    // Status 2 is for a wrong command line; a run that began and then failed gives 1.
    EXPECT_EQ(run.exitStatus, 2);
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"movie.swf"});
}

TEST(CommandLineTest, OptionsMayFollowTheMoviesAndDoubleDashEndsThem) {
  TempDir dir;
  WriteFile(dir / "movie.swf", MovieWithImage(1));
  // A movie whose name is also an option: only "--" lets it be named this way. The program adds
  // ".swf" to the name "-z".
  WriteFile(dir / "-z.swf", MovieWithImage(2));
  const auto after = RunZorbxProgram(dir.Path(), {"movie", "-o", "out"});
  EXPECT_EQ(after.exitStatus, 0);
  // Nothing made the folder "out" beforehand, so the run has to.
  EXPECT_EQ(ReadFile(dir / "out/movie1.jpg"), kTinyImage);

  const auto dashed = RunZorbxProgram(dir.Path(), {"--", "-z"});
  EXPECT_EQ(dashed.exitStatus, 0);
  EXPECT_NE(dashed.output.find("Filename  : -z.swf\n"), std::string::npos);
  // The movie's name "-z" followed by the id 2.
  EXPECT_EQ(ReadFile(dir / "-z2.jpg"), kTinyImage);
}

// A movie that fails must not stop the ones after it: the two bad ones stand between two good
// ones, and "c" must still be extracted.
TEST(CommandLineTest, SeveralMoviesOneMissingAndOneNotValid) {
  TempDir dir;
  WriteFile(dir / "a.swf", MovieWithImage(1));
  WriteFile(dir / "bad.swf", {'X', 'Y', 'Z', 6});
  WriteFile(dir / "c.swf", MovieWithImage(3));
  const auto run = RunZorbxProgram(dir.Path(), {"a", "absent", "bad", "c"});
  // One header serves both good movies, since they differ only in their ids, which take the same
  // room, so their sizes are equal.
  const std::string header =
      "Signature : FWS\n"
      "Version   : 6.0\n"
      "Filesize  : " +
      std::to_string(MovieWithImage(1).size()) +
      " bytes\n"
      "Area      : (0,0) - (550,400) pixels\n"
      "Frames/Sec: 12.0\n"
      "Frames    : 1\n"
      "\n";
  // The whole report is compared: the banner once, then the movies in the order given with an
  // empty line between them. The two bad ones have no header, only their failure line.
  EXPECT_EQ(run.output, BannerText() + "Filename  : a.swf\n" + header + "DefineBits2 -> a1.jpg\n" +
                            "\n"
                            "Error opening file.\n"
                            "\n"
                            "File bad.swf is not valid!\n"
                            "\n"
                            "Filename  : c.swf\n" +
                            header + "DefineBits2 -> c3.jpg\n");
  // Each failure has its own line in the same order, then comes the sum of the run. It counts all
  // four movies as named but only the two pictures that were written.
  EXPECT_EQ(run.errors,
            "zorbx: absent.swf: No such file or directory\n"
            "zorbx: bad.swf: not an SWF movie\n"
            "zorbx: 4 movies (1 not valid, 1 unreadable): 2 pictures, " +
                std::to_string(2 * kTinyImage.size()) + " bytes written\n");
  // One failed movie is enough for status 1, even though pictures were written.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(ReadFile(dir / "a1.jpg"), kTinyImage);
  EXPECT_EQ(ReadFile(dir / "c3.jpg"), kTinyImage);
}

TEST(CommandLineTest, OutputFolder) {
  struct Case {
    // The folder as given to -o. It is shown much as typed: "out/" gets no second slash, and "."
    // stays in front as "./".
    const char* folder;
    const char* line;  // the picture's line
    const char* path;  // where it is, in the run's folder
  } cases[] = {
      {"out", "DefineBits2 -> out/clip7.jpg\n", "out/clip7.jpg"},
      {"out/", "DefineBits2 -> out/clip7.jpg\n", "out/clip7.jpg"},
      {"a/b/c", "DefineBits2 -> a/b/c/clip7.jpg\n", "a/b/c/clip7.jpg"},
      {"sub", "DefineBits2 -> sub/clip7.jpg\n", "sub/clip7.jpg"},  // the movie's own folder
      {".", "DefineBits2 -> ./clip7.jpg\n", "clip7.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // A new folder for each case, or the "out" made by the first would already be there for
    // "out/".
    TempDir dir;
    // This folder exists before each run, so the case "sub" writes into a standing folder, while
    // "a/b/c" needs three levels made.
    std::filesystem::create_directory(dir / "sub");
    WriteFile(dir / "sub/clip.swf", MovieWithImage(7));
    // Only the last part of the movie's path goes into the picture's name: "sub/clip" with -o out
    // gives out/clip7.jpg, not out/sub/clip7.jpg.
    const auto run = RunZorbxProgram(dir.Path(), {"-o", c.folder, "sub/clip"});
    EXPECT_EQ(swftest::WalkLines(run.output), c.line);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(ReadFile(dir / c.path), kTinyImage);
  }
}

TEST(CommandLineTest, OutputFolderThatCannotBeMade) {
  TempDir dir;
  WriteFile(dir / "movie.swf", MovieWithImage(1));
  // A regular file where the path needs a folder, which makes the system refuse "file/sub".
  WriteFile(dir / "file", {1});
  const auto run = RunZorbxProgram(dir.Path(), {"-o", "file/sub", "movie"});
  // The report stops after the banner: with no place for the pictures, the run ends before any
  // line about the movie.
  EXPECT_EQ(run.output, BannerText());
  EXPECT_EQ(run.errors, "zorbx: cannot make the output folder file/sub: Not a directory\n");
  EXPECT_EQ(run.exitStatus, 1);
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"file", "movie.swf"}));
}

// Every failure keeps its line in the report and gets one on standard error.
TEST(CommandLineTest, DiagnosticsNameTheFileAndTheReason) {
  TempDir dir;
  // A folder with a movie's name: the report calls it not valid, and standard error gives the
  // system's reason.
  std::filesystem::create_directory(dir / "folder.swf");
  // Built without End(), so the tags stop where the End tag should come.
  WriteFile(dir / "short.swf", SwfBuilder().Tag(kShowFrame, {}).Build());
  // Eight bytes and no compressed data are enough: without -z the signature alone decides, and the
  // message tells how to read the file.
  WriteFile(dir / "packed.swf", {'C', 'W', 'S', 6, 0, 0, 0, 0});
  WriteFile(dir / "lzma.swf", {'Z', 'W', 'S', 13, 0, 0, 0, 0});
  WriteFile(dir / "pictures.swf", SwfBuilder()
                                      .Tag(kDefineBitsJpeg2, ImageBody(1, kTinyImage))
                                      .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
                                      .End()
                                      .Build());
  // The names of both pictures are taken, one by a folder and one by a link, each with its own
  // reason. Both are reported, so the first failure does not end the walk.
  std::filesystem::create_directory(dir / "pictures1.jpg");
  // Nothing called "elsewhere" is there: a run that followed the link would create that file
  // instead of failing.
  ASSERT_EQ(symlink("elsewhere", (dir / "pictures2.jpg").c_str()), 0);
  struct Case {
    const char* movie;
    std::string line;  // the failure's line in the report
    std::string errors;
  } cases[] = {
      {"absent", "Error opening file.\n", "zorbx: absent.swf: No such file or directory\n"},
      {"folder", "File folder.swf is not valid!\n", "zorbx: folder.swf: Is a directory\n"},
      {"short", "Unexpected end of file.\n", "zorbx: short.swf: ends before its End tag\n"},
      {"packed", "File packed.swf is not valid!\n",
       "zorbx: packed.swf is compressed; zorbx -z packed.swf reads it\n"},
      {"lzma", "File lzma.swf is not valid!\n",
       "zorbx: lzma.swf is compressed; zorbx -z lzma.swf reads it\n"},
      {"pictures", "Error creating file.\n",
       "zorbx: pictures1.jpg: Is a directory\n"
       "zorbx: pictures2.jpg: a symbolic link, which is not followed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    const auto run = RunZorbxProgram(dir.Path(), {c.movie});
    // The failure's line is searched for because a header may stand before it, while standard
    // error is compared whole, so an extra line there fails.
    EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
    EXPECT_EQ(run.errors, c.errors);
  }
}

}  // namespace
