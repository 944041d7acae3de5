// --json against the text report of the same movies: the text is read line
// by line here, the JSON by nlohmann, and every field must tell what the
// text and the files tell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using Json = nlohmann::ordered_json;

// One movie as the text report gives it.
struct TextItem {
  // The part of the line before " -> ".
  std::string tag;
  std::string file;  // for the tables, their "N bytes"
  // The line that follows the item's own line, or empty when there is none.
  std::string problem;
};

// A movie that could not be opened or is not valid fills only `first`; its header and items stay
// empty.
struct TextMovie {
  std::string first;                          // its first line
  std::map<std::string, std::string> header;  // "Signature" -> "FWS"
  std::vector<TextItem> items;
  std::string endLine;
};

// A newline at the very end adds no empty string, but blank lines inside the text are kept:
// "a\n\nb\n" gives "a", "" and "b". ParseText needs those blanks to tell movies apart.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    lines.push_back(line);
  }
  return lines;
}

// Searching backwards from position 0 can match only there, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The movies of a text run, after its banner.
std::vector<TextMovie> ParseText(const std::string& output) {
  EXPECT_TRUE(StartsWith(output, BannerText()));
  const std::vector<std::string> lines = Lines(output.substr(BannerText().size()));
  std::vector<TextMovie> movies;
  std::size_t i = 0;
  // Each pass reads the block of one movie, which ends at a blank line or at the end of the
  // output.
  while (i < lines.size()) {
    TextMovie movie;
    movie.first = lines[i];
    if (StartsWith(lines[i], "Filename  : ")) {
      // The header takes three loops because "Frames/Sec: " has no space before its colon and so
      // lacks the " : " that marks the other header lines. This loop stops there, the second takes
      // that line, and the third takes the header lines after it.
      for (; i < lines.size() && !lines[i].empty() && lines[i].find(" : ") != std::string::npos; ++i) {
        // The labels are padded so that values start at column 12: "Signature : FWS" gives the key
        // "Signature" and the value "FWS".
        movie.header[lines[i].substr(0, lines[i].find(' '))] = lines[i].substr(12);
      }
      for (; i < lines.size() && StartsWith(lines[i], "Frames/Sec: "); ++i) {
        movie.header["Frames/Sec"] = lines[i].substr(12);
      }
      for (; i < lines.size() && !lines[i].empty() && lines[i].find(" : ") != std::string::npos; ++i) {
        movie.header[lines[i].substr(0, lines[i].find(' '))] = lines[i].substr(12);
      }
      // A blank line after a full header separates it from the items and is skipped. If the header
      // broke off before "Frames", a blank line ends the movie instead and must stay for the check
      // below.
      if (i < lines.size() && lines[i].empty() && movie.header.count("Frames") > 0) {
        ++i;
      }
      for (; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string& line = lines[i];
        const std::size_t arrow = line.find(" -> ");
        // Only the last line of a block can be the end line; the same words earlier would be taken
        // as an item's problem.
        const bool last = i + 1 == lines.size() || lines[i + 1].empty();
        if (arrow != std::string::npos) {
          // "DefineBits2 -> demo3.jpg" splits into "DefineBits2" and "demo3.jpg"; the arrow itself
          // is four characters long.
          movie.items.push_back(TextItem{line.substr(0, arrow), line.substr(arrow + 4), ""});
        } else if (last && (line == "Unexpected end of file." || line == "Error reading file.")) {
          movie.endLine = line;
        } else {
          // Any other line is the problem of the item above it. EXPECT does not stop the function,
          // so the test below it is still needed: back() on an empty vector is undefined.
          EXPECT_FALSE(movie.items.empty()) << line;
          if (!movie.items.empty()) {
            movie.items.back().problem = line;
          }
        }
      }
    } else {
      // A movie without a header, such as one that could not be opened, has a single line.
      ++i;
    }
    movies.push_back(movie);
    // A block that stops anywhere else holds a line that the loops above do not know.
    EXPECT_TRUE(i == lines.size() || lines[i].empty());
    // Steps over the blank line. After the last movie i may pass lines.size() by one, which still
    // ends the loop.
    ++i;
  }
  return movies;
}

// The tag codes of the format, for each label that the lines give.
int CodeOf(const std::string& tag) {
  static const std::map<std::string, int> codes = {
      {"Jpeg Tables", 8},  {"DefineBits", 6},          {"DefineBits2", 21},         {"DefineBits3", 35},
      {"DefineBits4", 90}, {"DefineBitsLossless", 20}, {"DefineBitsLossless2", 36},
  };
  // at() throws for a label that is not in the table, so an unknown kind of line fails the test
  // instead of passing as code 0.
  return codes.at(tag);
}

// ordered_json keeps the keys in the order in which they were parsed, so comparing this list
// checks the order of the fields as well as their presence.
std::vector<std::string> KeysOf(const Json& object) {
  std::vector<std::string> keys;
  for (auto it = object.begin(); it != object.end(); ++it) {
    keys.push_back(it.key());
  }
  return keys;
}

// Compares one JSON line with the text of the same movie; `dir` holds the
// text run's files, `errors` its standard error.
void ExpectSameMovie(const Json& json, const TextMovie& text, const std::string& movieName,
                     const std::string& errors, const TempDir& dir) {
  SCOPED_TRACE(movieName);
  ASSERT_TRUE(json.is_object());
  EXPECT_EQ(json.at("movie"), movieName);
  // The status is worked out from the text alone. The first line is tried before the end line,
  // because a movie without a header has no end line.
  std::string status = "ok";
  if (text.first == "Error opening file.") {
    status = "cannot open";
  } else if (StartsWith(text.first, "File ")) {
    status = "not valid";
  } else if (text.endLine == "Unexpected end of file.") {
    status = "cut";
  } else if (text.endLine == "Error reading file.") {
    status = "read error";
  }
  EXPECT_EQ(json.at("status"), status);
  const Json& reason = json.at("reason");
  // A movie that is "not valid" may have a reason or null; the other statuses are fixed to one or
  // the other.
  if (status == "ok") {
    EXPECT_TRUE(reason.is_null());
  }
  if (status == "cut" || status == "read error" || status == "cannot open") {
    EXPECT_TRUE(reason.is_string());
  }
  if (reason.is_string()) {
    // A note names the movie itself: "packed.swf is compressed; ..."
    const bool note = StartsWith(reason.get<std::string>(), movieName + " ");
    // Rebuilds the line of standard error. For cut.swf it is "zorbx: cut.swf: ends before its End
    // tag"; a note already starts with the movie's name, so the name is not put in front again.
    const std::string line = "zorbx: " + (note ? "" : movieName + ": ") + reason.get<std::string>() + "\n";
    EXPECT_NE(errors.find(line), std::string::npos) << line << " not in\n" << errors;
  }

  // Grows along with the checks below, in the order in which the JSON line must give its keys.
  std::vector<std::string> keys = {"movie", "status", "reason"};
  // Such a movie has no header to compare: the header keys must be absent, not null, and the list
  // of items is present but empty.
  if (status == "cannot open" || status == "not valid") {
    keys.push_back("items");
    EXPECT_EQ(KeysOf(json), keys);
    EXPECT_TRUE(json.at("items").empty());
    return;
  }
  keys.insert(keys.end(), {"signature", "version", "file_length"});
  EXPECT_EQ(json.at("signature"), text.header.at("Signature"));
  EXPECT_EQ(json.at("version").get<int>(), std::atoi(text.header.at("Version").c_str()));
  EXPECT_EQ(json.at("file_length").get<long>(), std::atol(text.header.at("Filesize").c_str()));
  // The data may fail before the frame header is read, as in greedy.swf; then these three keys are
  // left out.
  if (text.header.count("Frames") > 0) {
    keys.insert(keys.end(), {"area", "frame_rate", "frames"});
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // sscanf returns the number of values it stored, so 4 means that both corners were read. %d
    // accepts a sign, which the negative coordinate in good.swf needs.
    ASSERT_EQ(std::sscanf(text.header.at("Area").c_str(), "(%d,%d) - (%d,%d) pixels", &x0, &y0, &x1, &y1), 4);
    EXPECT_EQ(json.at("area"), Json::array({x0, y0, x1, y1}));
    EXPECT_EQ(json.at("frame_rate").get<int>(), std::atoi(text.header.at("Frames/Sec").c_str()));
    EXPECT_EQ(json.at("frames").get<int>(), std::atoi(text.header.at("Frames").c_str()));
  }
  keys.push_back("items");
  EXPECT_EQ(KeysOf(json), keys);

  const Json& items = json.at("items");
  // Must hold before the loop, which indexes both lists with the same i.
  ASSERT_EQ(items.size(), text.items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Json& item = items[i];
    const TextItem& line = text.items[i];
    SCOPED_TRACE(line.tag + " -> " + line.file);
    // All eight keys are present in each item, even where the value is null.
    EXPECT_EQ(KeysOf(item), (std::vector<std::string>{"tag", "code", "id", "symbol", "file", "bytes",
                                                      "status", "problem"}));
    EXPECT_TRUE(item.at("symbol").is_null());
    EXPECT_EQ(item.at("tag"), line.tag);
    EXPECT_EQ(item.at("code").get<int>(), CodeOf(line.tag));
    EXPECT_EQ(item.at("problem"), line.problem.empty() ? Json(nullptr) : Json(line.problem));
    // The tables are not a picture: they have no id and no file, and `file` holds text such as
    // "574 bytes", from which atol reads 574 and stops at the space.
    if (line.tag == "Jpeg Tables") {
      EXPECT_TRUE(item.at("id").is_null());
      EXPECT_TRUE(item.at("file").is_null());
      EXPECT_EQ(item.at("bytes").get<long>(), std::atol(line.file.c_str()));
      EXPECT_EQ(item.at("status"), "written");
      continue;
    }
    EXPECT_EQ(item.at("file"), line.file);
    const std::string number = std::to_string(item.at("id").get<int>()) + ".";
    // The search starts where the id must stand before a three-letter extension: "good4.jpg" has 9
    // characters and "4." has 2, so it starts at 9 - 2 - 3 = 4, the digit.
    EXPECT_NE(line.file.find(number, line.file.size() - number.size() - 3), std::string::npos) << number;
    // A picture whose data a read error cut is not kept: an error too.
    const bool lastBeforeReadError = i + 1 == items.size() && json.at("status") == "read error";
    // First guess, from the disk: a file that exists was written, and one that is missing was only
    // reported, unless the read error cut it.
    std::string itemStatus = FileExists(dir / line.file) ? "written"
                             : lastBeforeReadError       ? "error"
                                                         : "reported";
    // The problem line overrides the guess. good6.jpg, for example, exists in the directory, but
    // as a directory that blocks the picture.
    if (StartsWith(line.problem, "Damaged picture: ")) {
      itemStatus = "damaged";
    } else if (StartsWith(line.problem, "Picture too large: ")) {
      itemStatus = "too large";
    } else if (line.problem == "Error creating file." || line.problem == "Error writing file.") {
      itemStatus = "error";
    }
    EXPECT_EQ(item.at("status"), itemStatus);
    if (itemStatus == "written") {
      EXPECT_EQ(item.at("bytes").get<std::size_t>(), ReadFile(dir / line.file).size());
    } else {
      EXPECT_TRUE(item.at("bytes").is_null());
    }
  }
}

// Every kind of movie and of line that a run may give.
void MakeMovies(const TempDir& dir) {
  // One item for each outcome: the tables and ids 1 to 3 can be written, id 4 holds data that is
  // not zlib, id 5 claims 9000 x 20 pixels, and id 6 meets the directory made below.
  WriteFile(dir / "good.swf",
            SwfBuilder()
                .FrameArea(-10, 5, 320, 241)
                .FrameRate(128, 25)
                .FrameCount(7)
                .Tag(kJpegTables, kTinyTables)
                .Tag(kDefineBits, ImageBody(1, kTinyImage))
                .Tag(kDefineBitsJpeg2, ImageBody(2, StoredPicture(1, 0)))
                .Tag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(kTinyImage, {})))
                .Tag(kDefineBitsLossless, ImageBody(4, LosslessData(5, 2, 2, Text("not a zlib stream"))))
                .Tag(kDefineBitsLossless2, ImageBody(5, LosslessData(5, 9000, 20, {})))
                .Tag(kDefineBitsJpeg2, ImageBody(6, StoredPicture(1, 1)))
                .End()
                .Build());
  // good6.jpg cannot be made.
  ASSERT_EQ(mkdir((dir / "good6.jpg").c_str(), 0777), 0);
  const Bytes pictures = PictureMovie(2, Ids(10, 3));
  // Dropping the last 40 bytes removes the End tag, so the movie ends too early.
  WriteFile(dir / "cut.swf", Bytes(pictures.begin(), pictures.end() - 40));
  WriteFile(dir / "junk.swf", Text("JUNK, not a movie at all"));
  WriteFile(dir / "packed.swf", CompressCws(pictures));
  Bytes damaged = CompressCws(PictureMovie(3, Ids(1, 40), 200));
  // Changes eight bytes in the middle, so that decompression starts well and fails on the way. XOR
  // with a nonzero value is sure to change each byte.
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 8; ++i) {
    damaged[i] ^= 0x5A;
  }
  WriteFile(dir / "damaged.swf", damaged);
  Bytes greedy = CompressZws(pictures);
  const Bytes dictionary = DWord(1U << 30);
  // In the LZMA properties the dictionary size follows the first byte, hence the + 1. The value
  // written, 1 << 30, is 1073741824 bytes, above the limit of 67108864 that the program names in
  // its reason.
  std::copy(dictionary.begin(), dictionary.end(), greedy.begin() + kZwsPropertiesOffset + 1);
  WriteFile(dir / "greedy.swf", greedy);
}

// The tests refer to these by position, so the order matters: 4 is "packed", 6 is "greedy".
// MakeMovies creates no file for "missing".
const std::vector<std::string> kMovies = {"good", "cut", "missing", "junk", "packed", "damaged", "greedy"};

struct Runs {
  RunResult text;
  RunResult json;
};

// Each run gets its own copy of the movies, so that neither finds the other's pictures and the two
// directories can be compared afterwards. The arguments differ only in the leading --json.
Runs RunBoth(const TempDir& textDir, const TempDir& jsonDir, const std::vector<std::string>& options) {
  MakeMovies(textDir);
  MakeMovies(jsonDir);
  std::vector<std::string> arguments(options);
  arguments.insert(arguments.end(), kMovies.begin(), kMovies.end());
  Runs runs{RunZorbxProgram(textDir.Path(), arguments), {}};
  arguments.insert(arguments.begin(), "--json");
  runs.json = RunZorbxProgram(jsonDir.Path(), arguments);
  return runs;
}

std::vector<Json> JsonLines(const std::string& output) {
  std::vector<Json> lines;
  for (const std::string& line : Lines(output)) {
    // parse() throws on text that is not JSON, which GoogleTest reports as a failure of the test.
    lines.push_back(Json::parse(line));
  }
  // Lines() gives the same result with or without a final newline, so it is checked here.
  EXPECT_TRUE(output.empty() || output.back() == '\n');
  return lines;
}

TEST(JsonReportTest, EveryFieldTellsWhatTheTextTells) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
  } cases[] = {
      {"-z -a", {"-z", "-a"}},
      {"no options", {}},
      {"-z -o out", {"-z", "-o", "out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir textDir;
    TempDir jsonDir;
    const Runs runs = RunBoth(textDir, jsonDir, c.options);
    EXPECT_EQ(runs.json.exitStatus, runs.text.exitStatus);
    // Equal exit statuses alone could both be 0; several of these movies fail, so the run must
    // return 1.
    EXPECT_EQ(runs.json.exitStatus, 1);
    EXPECT_EQ(runs.json.errors, runs.text.errors);
    const std::vector<TextMovie> text = ParseText(runs.text.output);
    const std::vector<Json> json = JsonLines(runs.json.output);
    // Both reports need one entry for each movie, in the order of the arguments, for index i to
    // mean the same movie in all three lists.
    ASSERT_EQ(text.size(), kMovies.size()) << runs.text.output;
    ASSERT_EQ(json.size(), kMovies.size()) << runs.json.output;
    for (std::size_t i = 0; i < kMovies.size(); ++i) {
      ExpectSameMovie(json[i], text[i], kMovies[i] + ".swf", runs.text.errors, textDir);
    }
    // Beyond the reports, both runs must leave the same files behind.
    EXPECT_EQ(TreeDifference(ReadTree(textDir.Path()), ReadTree(jsonDir.Path())), "");
  }
}

// The test above only compares the two reports with each other, so a mistake shared by both would
// pass. Here the expected values are fixed.
TEST(JsonReportTest, TheMovieOfEachKindHasItsStatusAndReason) {
  TempDir textDir;
  TempDir jsonDir;
  const Runs runs = RunBoth(textDir, jsonDir, {"-z", "-a"});
  const std::vector<Json> json = JsonLines(runs.json.output);
  ASSERT_EQ(json.size(), kMovies.size());
  struct Case {
    // Position in kMovies.
    std::size_t movie;
    const char* status;
    Json reason;
  } cases[] = {
      {0, "ok", nullptr},
      {1, "cut", "ends before its End tag"},
      {2, "cannot open", "No such file or directory"},
      {3, "not valid", "not an SWF movie"},
      {4, "ok", nullptr},
      {5, "read error", "its compressed data is damaged"},
      {6, "read error", "asks for an LZMA dictionary of 1073741824 bytes, more than the 67108864 allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kMovies[c.movie]);
    EXPECT_EQ(json[c.movie].at("status"), c.status);
    EXPECT_EQ(json[c.movie].at("reason"), c.reason);
  }
  const Json& items = json[0].at("items");
  ASSERT_EQ(items.size(), 7U);
  // In the order of the tags in good.swf, with the tables first. The option -a matters for index
  // 3, the DefineBits3 picture, which is not written without it.
  const char* statuses[] = {"written", "written", "written", "written", "damaged", "too large", "error"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].at("status"), statuses[i]) << i;
  }
  EXPECT_EQ(items[6].at("problem"), "Error creating file.");
  EXPECT_EQ(items[5].at("problem"), "Picture too large: 9000 x 20 pixels.");
  // The dictionary is refused before any frame data can be unpacked, so the key is absent.
  EXPECT_EQ(json[6].count("frames"), 0U);
}

TEST(JsonReportTest, ACompressedMovieWithoutZHasItsNoteAsReason) {
  TempDir textDir;
  TempDir jsonDir;
  const Runs runs = RunBoth(textDir, jsonDir, {});
  const std::vector<Json> json = JsonLines(runs.json.output);
  ASSERT_EQ(json.size(), kMovies.size());
  // The same file is "ok" in the test above, where -z is given.
  EXPECT_EQ(json[4].at("status"), "not valid");
  EXPECT_EQ(json[4].at("reason"), "packed.swf is compressed; zorbx -z packed.swf reads it");
  EXPECT_NE(runs.json.errors.find("zorbx: packed.swf is compressed; zorbx -z packed.swf reads it\n"),
            std::string::npos)
      << runs.json.errors;
}

TEST(JsonReportTest, BytesOfANameThatAreNotUtf8BecomeReplacementCharacters) {
  // `name` holds the bytes on disk, `shown` what the JSON must hold. EF BF BD is U+FFFD in UTF-8.
  // The surrogate ED A0 80 gives three of them, because ED may not be followed by A0 and neither
  // A0 nor 80 can start a character; C0 AF gives two.
  struct Case {
    const char* label;
    std::string name;
    std::string shown;
  } cases[] = {
      {"byte 0xFF", "\xFF", "\xEF\xBF\xBD"},
      {"well-formed", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"a sequence cut short", "caf\xC3", "caf\xEF\xBF\xBD"},
      {"an encoded surrogate", "s\xED\xA0\x80", "s\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"an overlong slash", "o\xC0\xAF", "o\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A missing movie takes its name through the error path, an existing one through the items as
    // well.
    for (const bool missing : {false, true}) {
      TempDir dir;
      if (!missing) {
        WriteFile(dir / (c.name + ".swf"), PictureMovie(1, {4}));
      }
      const RunResult text = RunZorbxProgram(dir.Path(), {"-l", c.name});
      const RunResult run = RunZorbxProgram(dir.Path(), {"-l", "--json", c.name});
      EXPECT_EQ(run.exitStatus, text.exitStatus);
      // Standard error and the text report keep the raw bytes of the name; only the JSON replaces
      // them.
      EXPECT_EQ(run.errors, text.errors);
      const std::vector<Json> json = JsonLines(run.output);
      ASSERT_EQ(json.size(), 1U) << run.output;
      EXPECT_EQ(json[0].at("movie"), c.shown + ".swf");
      if (missing) {
        EXPECT_EQ(json[0].at("status"), "cannot open");
        EXPECT_NE(run.errors.find("zorbx: " + c.name + ".swf: No such file or directory"), std::string::npos);
      } else {
        ASSERT_EQ(json[0].at("items").size(), 1U);
        EXPECT_EQ(json[0].at("items")[0].at("file"), c.shown + "4.jpg");
        EXPECT_NE(text.output.find("Filename  : " + c.name + ".swf\n"), std::string::npos);
        EXPECT_NE(text.output.find("DefineBits2 -> " + c.name + "4.jpg\n"), std::string::npos);
      }
    }
  }
}

TEST(JsonReportTest, AReportIntoAFullDeviceFailsAsTheTextDoes) {
  // On Linux, a write to this device fails with "No space left on device".
  if (!FileExists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full here";
  }
  struct Case {
    std::vector<std::string> arguments;
  } cases[] = {
      {{"a", "b"}},
      {{"--json", "a", "b"}},
      {{"--json", "-j", "2", "a", "b"}},
  };
  for (const Case& c : cases) {
    // The number of arguments tells the two --json cases apart: 3 and 5.
    SCOPED_TRACE(c.arguments[0] + " " + std::to_string(c.arguments.size()));
    TempDir dir;
    WriteFile(dir / "a.swf", PictureMovie(1, {1, 2}));
    WriteFile(dir / "b.swf", PictureMovie(2, {3}));
    RunOptions options;
    options.report = ReportTarget::kFile;
    options.reportPath = "/dev/full";
    const RunResult run = RunZorbxProgram(dir.Path(), c.arguments, options);
    EXPECT_EQ(run.exitStatus, 1);
    // The whole of standard error is compared, so the failed report is named once, also with -j 2,
    // and the totals still count the three pictures.
    EXPECT_EQ(run.errors,
              "zorbx: 2 movies: 3 pictures, 192 bytes written\n"
              "zorbx: cannot write the report: No space left on device\n");
    // Losing the report must not lose the pictures: a2.jpg is the second picture of the first
    // movie, b3.jpg the only one of the second.
    EXPECT_EQ(ReadFile(dir / "a2.jpg"), StoredPicture(1, 1));
    EXPECT_EQ(ReadFile(dir / "b3.jpg"), StoredPicture(2, 0));
  }
}

TEST(JsonReportTest, AMovieWithoutAnyPrintsOnlyTheUsageOnStandardError) {
  TempDir dir;
  const RunResult text = RunZorbxProgram(dir.Path(), {});
  const RunResult json = RunZorbxProgram(dir.Path(), {"--json"});
  EXPECT_EQ(json.exitStatus, 2);
  EXPECT_EQ(text.exitStatus, 2);
  // With --json, standard output stays empty, so a reader that expects JSON lines never meets the
  // usage text; it moves to standard error, ahead of the hint.
  EXPECT_EQ(json.output, "");
  const std::string usage =
      "Use zorbx <zorbel-filename>,\n"
      "where <zorbel-filename> is a valid filename.\n";
  EXPECT_EQ(text.output, BannerText() + usage);
  EXPECT_EQ(text.errors, "zorbx: --help lists the options\n");
  EXPECT_EQ(json.errors, usage + text.errors);
}

}  // namespace
