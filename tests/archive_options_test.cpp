// The options of whole archives together, on one thread and on eight: the
// report, standard error, the exit status and every file are the same,
// whatever the number of jobs and writers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Builds a symbol table body: the number of entries, then for each entry its id, its name and a
// zero byte that ends the name. An empty name still gives an entry, of the id and the zero alone.
Bytes Symbols(const std::vector<std::pair<std::uint16_t, std::string>>& symbols) {
  Bytes body = Word(static_cast<std::uint16_t>(symbols.size()));
  for (const auto& [id, name] : symbols) {
    const Bytes entry = Concat({Word(id), Text(name), Bytes{0}});
    body.insert(body.end(), entry.begin(), entry.end());
  }
  return body;
}

// Movies in folders, named and not, of every kind, some the same, one cut,
// one compressed, one not a movie; and files in the way at some names.
void MakeArchive(const TempDir& dir) {
  std::filesystem::create_directories(dir / "archive/a");
  std::filesystem::create_directories(dir / "archive/b/c");
  // The PNG signature followed by plain text: enough to be recognised by its first bytes, not a
  // picture that decodes.
  const Bytes png = Concat({Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, Text("png")});
  for (int i = 0; i < 12; ++i) {
    SwfBuilder movie;
    // Pictures and binary data repeat every four movies, but the empty symbol name comes every
    // three: movies 0 and 4 hold the same pictures, yet only movie 0 leaves id 5 without a name.
    const auto seed = static_cast<std::uint32_t>(i % 4);  // every fourth the same
    movie.Tag(kDefineBitsJpeg2, ImageBody(1, StoredPicture(seed, 0)))
        .Tag(kDefineBitsJpeg2, ImageBody(2, png))
        .Tag(kDefineBitsLossless,
             ImageBody(3, LosslessData(5, 1, 1, Zlib({0, 1, 2, static_cast<std::uint8_t>(seed)}))))
        .Tag(kDefineSound, DefineSoundBody(4, 0x00, 10, Counting(10)))
        .Tag(kDefineBinaryData, BinaryDataBody(5, i % 2 == 0 ? Text("ID3 tag") : Text("CWS\x0A")))
        .Tag(76, Symbols({{1, "Pic" + std::to_string(seed)}, {4, "Sound"}, {5, i % 3 == 0 ? "" : "Data"}}));
    // Both folders get m0 to m5, so movies 1 and 7 share the base name m1 and differ by folder
    // only.
    const std::string name =
        std::string(i < 6 ? "archive/a/m" : "archive/b/c/m") + std::to_string(i % 6) + ".swf";
    // Movie 5 is the compressed one; movie 7 lacks its End tag and is the one that the summary
    // counts as cut.
    WriteFile(dir / name, i == 5   ? CompressZws(movie.End().Build())
                          : i == 7 ? movie.Build()
                                   : movie.End().Build());
  }
  WriteFile(dir / "archive/a/junk.swf", Text("no movie"));
  std::filesystem::create_directories(dir / "out/archive/a");
  // Movie 1 has seed 1, so its first picture carries the symbol name Pic1.
  WriteFile(dir / "out/archive/a/m1_Pic1.jpg", Text("in the way"));
}

TEST(ArchiveOptionsTest, EightJobsAsOne) {
  std::vector<std::string> movies;
  for (int i = 0; i < 6; ++i) {
    movies.push_back("archive/a/m" + std::to_string(i));
    movies.push_back("archive/b/c/m" + std::to_string(i));
  }
  movies.push_back("archive/a/junk");
  struct Case {
    std::vector<std::string> options;
  } cases[] = {
      {{"-z", "-A", "-R", "-n", "--names", "-o", "out"}},
      {{"-z", "-A", "-n", "-o", "out"}},
      {{"-z", "--only=pictures,binary", "--folders", "-R", "-o", "out", "--json"}},
      {{"-z", "-l", "-n", "--names", "--json", "-o", "out"}},
      {{"-z", "-s", "--names", "-n"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) {
      label += option + " ";
    }
    SCOPED_TRACE(label);
    RunResult runs[2];
    Tree trees[2];
    const char* jobs[][4] = {{"-j", "1", "--writers=0", nullptr}, {"-j", "8", "--writers=3", nullptr}};
    for (int k = 0; k < 2; ++k) {
      // A new folder for each job count, so that neither sees the other's files.
      TempDir dir;
      MakeArchive(dir);
      std::vector<std::string> arguments = c.options;
      // Copies three strings and leaves out the closing nullptr, from which no std::string can be
      // made.
      arguments.insert(arguments.end(), jobs[k], jobs[k] + 3);
      arguments.insert(arguments.end(), movies.begin(), movies.end());
      // Twice: the second run finds the first one's files.
      RunZorbxProgram(dir.Path(), arguments);
      runs[k] = RunZorbxProgram(dir.Path(), arguments);
      trees[k] = ReadTree(dir.Path());
    }
    // Fixed values for the one-job run, here and in the summary below: two runs that are wrong in
    // the same way would still agree.
    EXPECT_EQ(runs[0].exitStatus, 1);
    EXPECT_EQ(runs[1].exitStatus, runs[0].exitStatus);
    EXPECT_EQ(runs[1].output, runs[0].output);
    EXPECT_EQ(runs[1].errors, runs[0].errors);
    EXPECT_EQ(TreeDifference(trees[0], trees[1]), "");
    EXPECT_TRUE(TemporaryFiles(trees[0]).empty());
    // 13 is six movies in each of two folders plus junk.swf, the one not valid.
    EXPECT_NE(runs[0].errors.find("zorbx: 13 movies (1 cut, 1 not valid): "), std::string::npos)
        << runs[0].errors;
  }
}

}  // namespace
