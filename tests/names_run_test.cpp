// Names from the movie: every JSON item's symbol, with or without --names,
// and with --names the files of named ids under those names, in the report
// lines and on disk, whatever else the run is asked for.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using Json = nlohmann::json;

// These two tags share one body layout, so SymbolBody serves both.
constexpr std::uint16_t kExportAssets = 56;
constexpr std::uint16_t kSymbolClass = 76;

// A count, then each id with its name and a zero byte.
Bytes SymbolBody(const std::vector<std::pair<std::uint16_t, std::string>>& symbols) {
  // The count is narrowed to 16 bits, so at most 65535 symbols fit. For {{1, "A"}} the body is six
  // bytes: two of count, two of id, the letter and the zero. An empty name leaves just the id and
  // the zero, and a name must hold no zero byte, which would end it early.
  Bytes body = Word(static_cast<std::uint16_t>(symbols.size()));
  for (const auto& [id, name] : symbols) {
    const Bytes entry = Concat({Word(id), Text(name), Bytes{0}});
    body.insert(body.end(), entry.begin(), entry.end());
  }
  return body;
}

// Only the eight-byte signature is real PNG; the rest is plain text. That is enough for the
// expected .png extension, both from the DefineBits3 picture and from the binary data.
const Bytes kPngData = Concat({Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Text("png data")});

// Ids named first by ExportAssets and then by SymbolClass, after the tags
// that define them; an id with no name, one with an empty name, and the
// main timeline's stream sound, which has no id.
Bytes NamedMovie() {
  // Id 1 is named twice and keeps "Exported", the earlier name. Id 7 is first given an empty name,
  // which does not count, so the later one holds. Id 0 names no item here. The naming tags follow
  // the definitions, so a name becomes known only after its item has been passed.
  return SwfBuilder()
      .Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(1, 0)))
      .Tag(kDefineBitsJpeg2, ImageBody(2, StoredPicture(1, 1)))
      .Tag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(kPngData, {})))
      .Tag(kDefineSound, DefineSoundBody(4, 0x00, 10, Counting(10)))
      .LongTag(kDefineSprite, SpriteBody(5, StreamTags(0x00, {Counting(6)})))
      .Tag(kDefineBinaryData, BinaryDataBody(6, kPngData))
      .Tag(kDefineBitsJpeg2, ImageBody(7, StoredPicture(1, 2)))
      .Tag(kSoundStreamHead, StreamHeadBody(0x00))
      .Tag(kSoundStreamBlock, Counting(4))
      .Tag(kExportAssets, SymbolBody({{5, "Clip"}, {1, "Exported"}, {7, ""}, {6, "com.example::Data"}}))
      .Tag(kSymbolClass,
           SymbolBody({{1, "TestImage"}, {3, ".hidden pic"}, {4, "TestSound"}, {7, "caf\xE9"}, {0, "Main"}}))
      .End()
      .Build();
}

TEST(NamesRunTest, EveryItemHasTheFirstNameOfItsIdWithOrWithoutNames) {
  for (const bool names : {false, true}) {
    SCOPED_TRACE(names ? "--names" : "without --names");
    TempDir dir;
    WriteFile(dir / "movie.swf", NamedMovie());
    std::vector<std::string> arguments = {"-A", "--json", "movie"};
    if (names) {
      // The option goes in front so that the movie's name stays last.
      arguments.insert(arguments.begin(), "--names");
    }
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const Json report = Json::parse(run.output);
    // Both fields are Json so that one row can hold a number, a string or null. The lone byte E9
    // in id 7's name is not valid UTF-8 and is expected as the replacement character, the bytes EF
    // BF BD. The last row is the main timeline's stream, with neither id nor symbol.
    struct Expected {
      Json id;
      Json symbol;
    } expected[] = {
        {1, "Exported"},          {2, nullptr},           {3, ".hidden pic"}, {4, "TestSound"}, {5, "Clip"},
        {6, "com.example::Data"}, {7, "caf\xEF\xBF\xBD"}, {nullptr, nullptr},
    };
    const Json& items = report.at("items");
    // The counts must agree before the loop, which indexes `expected` by the position in `items`.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(items[i].at("id"), expected[i].id);
      EXPECT_EQ(items[i].at("symbol"), expected[i].symbol);
    }
  }
}

TEST(NamesRunTest, FilesOfNamedIdsTakeTheirNames) {
  // The name follows the id after an underscore. A leading dot, a space, each colon and the byte
  // E9 become underscores, while a dot inside the name stays: ".hidden pic" gives
  // movie3__hidden_pic.png and "com.example::Data" gives movie6_com.example__Data.png. Items
  // without a name, id 2 and the main stream, keep the plain form.
  const std::string named =
      "DefineBits2 -> movie1_Exported.jpg\n"
      "DefineBits2 -> movie2.jpg\n"
      "DefineBits3 -> movie3__hidden_pic.png\n"
      "DefineSound -> movie4_TestSound.wav\n"
      "SoundStream -> movie5_Clip.wav\n"
      "DefineBinaryData -> movie6_com.example__Data.png\n"
      "DefineBits2 -> movie7_caf_.jpg\n"
      "SoundStream -> movie.wav\n";
  const std::string plain =
      "DefineBits2 -> movie1.jpg\n"
      "DefineBits2 -> movie2.jpg\n"
      "DefineBits3 -> movie3.png\n"
      "DefineSound -> movie4.wav\n"
      "SoundStream -> movie5.wav\n"
      "DefineBinaryData -> movie6.png\n"
      "DefineBits2 -> movie7.jpg\n"
      "SoundStream -> movie.wav\n";
  struct Case {
    std::vector<std::string> options;
    std::string lines;
    std::string prefix;  // of every file's name
  } cases[] = {
      {{"-A"}, plain, ""},
      {{"-A", "--names"}, named, ""},
      {{"-A", "--names", "-j", "8"}, named, ""},
      {{"-A", "--names", "--writers=0"}, named, ""},
      {{"-A", "--names", "-o", "out"}, named, "out/"},
      {{"-A", "--names", "-l"}, named, ""},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) {
      label += option + " ";
    }
    SCOPED_TRACE(label);
    TempDir dir;
    WriteFile(dir / "movie.swf", NamedMovie());
    std::vector<std::string> arguments = c.options;
    arguments.push_back("movie");
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    std::string lines = c.lines;
    // The arrow and its space are three characters, so the prefix lands right before the file
    // name: "-> movie.wav" becomes "-> out/movie.wav". Stepping on by three keeps the same arrow
    // from being found again.
    for (std::size_t at = 0; (at = lines.find("-> ", at)) != std::string::npos; at += 3) {
      lines.insert(at + 3, c.prefix);
    }
    EXPECT_EQ(WalkLines(run.output), lines);
    Tree tree = ReadTree(dir.Path());
    tree.erase("movie.swf");
    // The folder itself is no picture; in rows without -o this erases nothing.
    tree.erase("out");
    std::vector<std::string> files;
    for (const auto& entry : tree) {
      files.push_back(entry.first);
    }
    std::vector<std::string> expected;
    const bool listing = c.options.back() == "-l";
    // The expected files are read from the report lines, so report and disk must agree. In
    // "SoundStream -> movie.wav" the arrow is at 12 and the newline at 24, which leaves 24 - 12 -
    // 3 = 9 characters. With -l the loop is skipped, and the directory must hold no files besides
    // the movie.
    for (std::size_t at = 0; !listing && (at = lines.find("-> ", at)) != std::string::npos; at += 3) {
      expected.push_back(lines.substr(at + 3, lines.find('\n', at) - at - 3));
    }
    // The lines follow the order of the tags, where movie.wav comes last, though it sorts ahead of
    // movie1.jpg.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
  }
}

// With -n a named file meets what stands at its own name: a file of other
// bytes (numbered after the symbol), of the same bytes (kept), a folder.
TEST(NamesRunTest, NamedFilesMeetWhatStandsAtTheirNames) {
  const Bytes movie = SwfBuilder()
                          .Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(2, 0)))
                          .Tag(kDefineBitsJpeg2, ImageBody(2, StoredPicture(2, 1)))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, StoredPicture(2, 2)))
                          .Tag(kSymbolClass, SymbolBody({{1, "A"}, {2, "B"}, {3, "C"}}))
                          .End()
                          .Build();
  TempDir dir;
  WriteFile(dir / "movie.swf", movie);
  // These files must stand before the run. The first holds other bytes than picture 1, the second
  // exactly picture 2, and the third has the name picture 3 would get without --names.
  WriteFile(dir / "movie1_A.jpg", Text("other bytes"));
  WriteFile(dir / "movie2_B.jpg", StoredPicture(2, 1));
  WriteFile(dir / "movie3.jpg", Text("the unnamed name is not the file's"));
  const RunResult run = RunZorbxProgram(dir.Path(), {"--names", "-n", "--json", "movie"});
  EXPECT_EQ(run.exitStatus, 0);
  // The items are copied out, because the parsed report is a temporary that is gone after this
  // statement and a reference into it would dangle.
  const Json items = Json::parse(run.output).at("items");
  ASSERT_EQ(items.size(), 3U);
  // The number comes after the symbol and starts at 2.
  EXPECT_EQ(items[0].at("file"), "movie1_A_2.jpg");
  EXPECT_EQ(items[0].at("status"), "written");
  EXPECT_EQ(items[1].at("file"), "movie2_B.jpg");
  EXPECT_EQ(items[1].at("status"), "unchanged");
  EXPECT_EQ(items[2].at("file"), "movie3_C.jpg");
  EXPECT_EQ(items[2].at("status"), "written");
  EXPECT_EQ(ReadFile(dir / "movie1_A_2.jpg"), StoredPicture(2, 0));
  EXPECT_EQ(ReadFile(dir / "movie3_C.jpg"), StoredPicture(2, 2));
  // Picture 3 goes to movie3_C.jpg, so the file at the unnamed name keeps its bytes.
  EXPECT_EQ(ReadFile(dir / "movie3.jpg"), Text("the unnamed name is not the file's"));
  EXPECT_TRUE(TemporaryFiles(ReadTree(dir.Path())).empty());
}

}  // namespace
