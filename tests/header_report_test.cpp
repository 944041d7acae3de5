// Runs the built program on movies made in the test and compares its whole output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestFiles.hpp"

namespace {

using swftest::BannerText;
using swftest::Bytes;
using swftest::RunZorbxProgram;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::WriteFile;

// Builds the report from the banner's end to the blank line that closes it. The values come as
// text, so a test states just what is printed, such as "-1" for a size. The ".0" after version and
// rate is fixed here, so a fraction of a rate is expected to be dropped.
std::string Report(const std::string& name, const std::string& version, const std::string& size,
                   const std::string& area, const std::string& rate, const std::string& frames) {
  return "Filename  : " + name + "\n" + "Signature : FWS\n" + "Version   : " + version + ".0\n" +
         "Filesize  : " + size + " bytes\n" + "Area      : " + area + " pixels\n" + "Frames/Sec: " + rate +
         ".0\n" + "Frames    : " + frames + "\n\n";
}

const char kUsage[] =
    "Use zorbx <zorbel-filename>,\n"
    "where <zorbel-filename> is a valid filename.\n";

TEST(HeaderReportTest, NoMovieShowsUsage) {
  const std::vector<std::string> argumentLists[] = {{}, {"--"}, {"-z", "-o", "out"}};
  TempDir dir;
  for (const auto& arguments : argumentLists) {
    SCOPED_TRACE(arguments.size());
    const auto run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.output, BannerText() + kUsage);
    // Status 2 stands for a wrong command line. A movie that cannot be opened or is not valid
    // gives 1 in the tests below.
    EXPECT_EQ(run.exitStatus, 2);
  }
  // A run that ends with the usage text must leave nothing in its working folder.
  EXPECT_TRUE(dir.Files().empty());
}

TEST(HeaderReportTest, MissingMovieCannotBeOpened) {
  TempDir dir;
  const auto run = RunZorbxProgram(dir.Path(), {"absent"});
  // The message does not name the file, unlike the one for a movie with a wrong signature.
  EXPECT_EQ(run.output, BannerText() + "Error opening file.\n");
  EXPECT_EQ(run.exitStatus, 1);
}

TEST(HeaderReportTest, OtherSignaturesAreRejected) {
  struct Case {
    const char* label;
    // The last two movies are shorter than the three bytes of a signature, and must get the same
    // message as a wrong one.
    Bytes movie;
  } cases[] = {
      {"compressed", SwfBuilder().Signature("CWS").End().Build()},
      {"lower case", SwfBuilder().Signature("fws").End().Build()},
      {"two bytes", {'F', 'W'}},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new folder for each case, so that the list of files below can show that a rejected movie
    // yields no output at all.
    TempDir dir;
    WriteFile(dir / "clip.swf", c.movie);
    const auto run = RunZorbxProgram(dir.Path(), {"clip"});
    // The message shows the completed name, clip.swf, though the argument was clip.
    EXPECT_EQ(run.output, BannerText() + "File clip.swf is not valid!\n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"clip.swf"});
  }
}

TEST(HeaderReportTest, WorkedExample) {
  TempDir dir;
  // The size reported is the 900 that the header declares, not the length of the file on disk. The
  // rate is given as its two bytes in file order, the fraction first and then the whole part, so
  // (0, 12) is 12.0.
  WriteFile(dir / "movie.swf", SwfBuilder()
                                   .Version(6)
                                   .FileLength(900)
                                   .FrameArea(0, 0, 550, 400)
                                   .FrameRate(0, 12)
                                   .FrameCount(10)
                                   .End()
                                   .Build());
  const auto run = RunZorbxProgram(dir.Path(), {"movie"});
  EXPECT_EQ(run.output, BannerText() +
                            "Filename  : movie.swf\n"
                            "Signature : FWS\n"
                            "Version   : 6.0\n"
                            "Filesize  : 900 bytes\n"
                            "Area      : (0,0) - (550,400) pixels\n"
                            "Frames/Sec: 12.0\n"
                            "Frames    : 10\n"
                            "\n");
  EXPECT_EQ(run.exitStatus, 0);
}

// The extension counts in upper, lower or mixed case, and a name that has it is used as given.
// Anything else gets .swf added, even "clip.sw", which becomes clip.sw.swf. A folder in the
// argument stays in the name shown.
TEST(HeaderReportTest, NameCompletion) {
  struct Case {
    const char* argument;
    const char* file;  // the name the movie is stored under
    const char* shownName;
  } cases[] = {
      {"movie", "movie.swf", "movie.swf"},
      {"movie.swf", "movie.swf", "movie.swf"},
      {"MOVIE.SWF", "MOVIE.SWF", "MOVIE.SWF"},
      {"Clip.Swf", "Clip.Swf", "Clip.Swf"},
      {"clip.sw", "clip.sw.swf", "clip.sw.swf"},
      {".swf", ".swf", ".swf"},
      {"sub/movie", "sub/movie.swf", "sub/movie.swf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    TempDir dir;
    // Only the last case stores its movie in this folder; the others leave it empty.
    std::filesystem::create_directory(dir / "sub");
    // The declared length of 1 is untrue for the file, and must still come back in the report as
    // it stands.
    WriteFile(dir / c.file, SwfBuilder().FileLength(1).End().Build());
    const auto run = RunZorbxProgram(dir.Path(), {c.argument});
    EXPECT_EQ(run.output, BannerText() + Report(c.shownName, "6", "1", "(0,0) - (550,400)", "12", "1"));
    EXPECT_EQ(run.exitStatus, 0);
  }
}

TEST(HeaderReportTest, HeaderFields) {
  // Coordinates are stored in twentieths of a pixel and cut toward zero: the rectangle given as
  // -30, 40, -20, 39 is x from -1.5 to 2 and y from -1 to 1.95, shown as (-1,-1) - (2,1). The rate
  // bytes 0xF8, 0x1D are 29 and 248/256, shown as 29. A length of 0xFFFFFFFF is printed as a
  // signed number, -1.
  struct Case {
    const char* label;
    SwfBuilder movie;
    std::string version, size, area, rate, frames;
  } cases[] = {
      {"negative coordinate", SwfBuilder().FileLength(0).FrameRect(swftest::Rect(-30, 40, -20, 39)), "6", "0",
       "(-1,-1) - (2,1)", "12", "1"},
      {"frame rate 29.97", SwfBuilder().FileLength(0).FrameRate(0xF8, 0x1D), "6", "0", "(0,0) - (550,400)",
       "29", "1"},
      {"largest values",
       SwfBuilder().Version(255).FileLength(0xFFFFFFFF).FrameRate(0xFF, 0xFF).FrameCount(65535), "255", "-1",
       "(0,0) - (550,400)", "255", "65535"},
      {"version 10, big area", SwfBuilder().FileLength(0).Version(10).FrameArea(-100, -200, 8000, 6000), "10",
       "0", "(-100,-200) - (8000,6000)", "12", "1"},
      {"empty rect", SwfBuilder().FileLength(0).FrameRect({0x00}), "6", "0", "(0,0) - (0,0)", "12", "1"},
  };
  // The cases are not const, because the builders get their closing End only in the loop.
  for (Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir / "m.swf", c.movie.End().Build());
    const auto run = RunZorbxProgram(dir.Path(), {"m.swf"});
    EXPECT_EQ(run.output, BannerText() + Report("m.swf", c.version, c.size, c.area, c.rate, c.frames));
    EXPECT_EQ(run.exitStatus, 0);
  }
}

// After the four bytes of the file, each field is read as 0xFF bytes: the length becomes -1, the
// rate 255 and the frame count 65535. In the rectangle the five-bit width is 31 and each
// coordinate is all ones, that is -1, which is 0 in whole pixels.
TEST(HeaderReportTest, HeaderCutShortPrintsTheBytesReadAsFF) {
  TempDir dir;
  WriteFile(dir / "cut.swf", {'F', 'W', 'S', 7});
  const auto run = RunZorbxProgram(dir.Path(), {"cut"});
  const std::string expected = BannerText() +
                               "Filename  : cut.swf\n"
                               "Signature : FWS\n"
                               "Version   : 7.0\n"
                               "Filesize  : -1 bytes\n"
                               "Area      : (0,0) - (0,0) pixels\n"
                               "Frames/Sec: 255.0\n"
                               "Frames    : 65535\n"
                               "\n";
  // Only the start of the output is compared, so whatever the program prints after the header is
  // not pinned down here.
  EXPECT_EQ(run.output.substr(0, expected.size()), expected);
  // A header cut short is not counted as a failure of the run.
  EXPECT_EQ(run.exitStatus, 0);
}

}  // namespace
