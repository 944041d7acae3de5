// The commit under the names that movies give their ids, and -n's files
// kept unchanged: a file of either kind (of no name, or under a temporary
// name) takes a name that its open never knew; a file of the same bytes at
// a name is kept as it stands, and a listing run tells it by a digest.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output/Commit.hpp"
#include "output/OutputFile.hpp"
#include "output/SymbolNames.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

std::string FileOf(const std::string& text) { return "file:" + text; }

void Put(const std::string& path, const std::string& text) { WriteFile(path, Text(text)); }

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Writes `text` as the file that is to become `name`, as the walk does.
TemporaryFile Written(const std::string& name, const OutputPlan& plan, const std::string& text) {
  OutputFile file;
  FileError reason;
  EXPECT_TRUE(file.Open(name.c_str(), plan, reason)) << reason.systemError;
  file.File().WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                         static_cast<std::uint32_t>(text.size()));
  EXPECT_TRUE(file.Finish(reason)) << reason.systemError;
  return file.Release();
}

TEST(SymbolNamesTest, ASymbolIsMadeSafeAndPutAfterTheId) {
  struct Case {
    const char* wanted;
    int prefix;
    std::string symbol;
    std::string named;
  } cases[] = {
      {"out/m12.png", 7, "Logo", "out/m12_Logo.png"},
      {"m5_end.svg", 2, "Star", "m5_Star_end.svg"},
      {"m5.jpg", 2, "", "m5.jpg"},
      {"m5.jpg", 2, "a-Z_0.9", "m5_a-Z_0.9.jpg"},
      {"m5.jpg", 2, "My Sound!", "m5_My_Sound_.jpg"},
      {"m5.jpg", 2, ".hidden", "m5__hidden.jpg"},
      {"m5.jpg", 2, "..", "m5__..jpg"},
      {"m5.jpg", 2, "a/../b", "m5_a_.._b.jpg"},
      {"m5.jpg", 2, "caf\xC3\xA9", "m5_caf__.jpg"},
      {"m5.jpg", 2, "com.example::Sound", "m5_com.example__Sound.jpg"},
      {"m5.jpg", 2, std::string(101, 'x') + "y", "m5_" + std::string(100, 'x') + ".jpg"},
      {"stdin7", 6, "S", "stdin7_S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    EXPECT_EQ(std::string(WithSymbol(c.wanted, c.prefix, c.symbol.c_str()).CStr()), c.named);
  }
}

// The name a file takes at its commit is another than the one it was
// opened for (--names): either kind of file takes it, under both plans.
TEST(SymbolNamesTest, AFileOfEitherKindTakesANameItsOpenDidNotKnow) {
  struct Case {
    const char* label;
    bool keep;      // -n
    bool occupied;  // a regular file stands at the new name
    const char* file;
    Tree tree;
  } cases[] = {
      {"free", false, false, "m12_Logo.png", {{"m12_Logo.png", FileOf("new")}}},
      {"replacing", false, true, "m12_Logo.png", {{"m12_Logo.png", FileOf("new")}}},
      {"-n, free", true, false, "m12_Logo.png", {{"m12_Logo.png", FileOf("new")}}},
      {"-n, taken",
       true,
       true,
       "m12_Logo_2.png",
       {{"m12_Logo.png", FileOf("old")}, {"m12_Logo_2.png", FileOf("new")}}},
  };
  SetMostUnnamedFiles(16);
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "under a temporary name" : "of no name");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      TempDir dir;
      OutputPlan plan{false, c.keep};
      plan.lateNames = late;
      TemporaryFile temporary = Written(dir / "m12.png", plan, "new");
      EXPECT_EQ(temporary.Descriptor() >= 0, !late);
      EXPECT_EQ(temporary.Name().Length() > 0, late);
      if (c.occupied) {
        Put(dir / "m12_Logo.png", "old");
      }
      RunNames names;
      const Commit commit = CommitFile(std::move(temporary), (dir / "m12_Logo.png").c_str(), plan, names);
      EXPECT_FALSE(commit.error.Failed());
      EXPECT_FALSE(commit.unchanged);
      EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
      EXPECT_EQ(TreeDifference(c.tree, ReadTree(dir.Path())), "");
    }
  }
  SetMostUnnamedFiles(0);
}

// -n keeps a regular file that holds the very bytes, at the name or at one
// of its numbered names, and nothing else.
TEST(KeptFileTest, TheSameBytesAtANameAreKeptAsTheyStand) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> standing;  // files there before
    const char* link;  // a symbolic link at m1.jpg to this file, if any
    const char* file;  // the name the commit gives
    bool unchanged;
  } cases[] = {
      {"the same bytes", {{"m1.jpg", "picture"}}, nullptr, "m1.jpg", true},
      {"as many other bytes", {{"m1.jpg", "pictuRe"}}, nullptr, "m1_2.jpg", false},
      {"fewer bytes", {{"m1.jpg", "pictur"}}, nullptr, "m1_2.jpg", false},
      {"more bytes", {{"m1.jpg", "picture!"}}, nullptr, "m1_2.jpg", false},
      {"an empty file", {{"m1.jpg", ""}}, nullptr, "m1_2.jpg", false},
      {"the same bytes at _2", {{"m1.jpg", "other"}, {"m1_2.jpg", "picture"}}, nullptr, "m1_2.jpg", true},
      {"the same bytes at _3 only",
       {{"m1.jpg", "other"}, {"m1_2.jpg", "other2"}, {"m1_3.jpg", "picture"}},
       nullptr,
       "m1_3.jpg",
       true},
      {"a link to the same bytes is not followed",
       {{"target.jpg", "picture"}},
       "target.jpg",
       "m1_2.jpg",
       false},
  };
  SetMostUnnamedFiles(16);
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "under a temporary name" : "of no name");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      TempDir dir;
      Tree expected;
      for (const auto& [name, text] : c.standing) {
        Put(dir / name, text);
        expected[name] = FileOf(text);
      }
      if (c.link != nullptr) {
        ASSERT_EQ(symlink(c.link, (dir / "m1.jpg").c_str()), 0);
        expected["m1.jpg"] = std::string("symlink:") + c.link;
      }
      const ino_t before = InodeOf(dir / c.file);
      OutputPlan plan{false, true};
      plan.lateNames = late;
      TemporaryFile temporary = Written(dir / "m1.jpg", plan, "picture");
      RunNames names;
      const Commit commit = CommitFile(std::move(temporary), (dir / "m1.jpg").c_str(), plan, names);
      EXPECT_FALSE(commit.error.Failed());
      EXPECT_EQ(commit.unchanged, c.unchanged);
      EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
      expected[c.file] = FileOf("picture");
      EXPECT_EQ(TreeDifference(expected, ReadTree(dir.Path())), "");
      if (c.unchanged) {
        EXPECT_EQ(InodeOf(dir / c.file), before) << "the file was written again";
      }
    }
  }
  SetMostUnnamedFiles(0);
}

// A listing run keeps no bytes: it tells the file that would stand
// unchanged by the digest of what it would write, against the files on
// disk and those it listed earlier in the run.
TEST(KeptFileTest, AListingRunTellsTheSameBytesByTheirDigest) {
  struct Case {
    const char* label;
    const char* onDisk;   // at m1.jpg before the run, if anything
    const char* earlier;  // listed under m1.jpg earlier in the run, if anything
    const char* file;
    bool unchanged;
  } cases[] = {
      {"nothing there", nullptr, nullptr, "m1.jpg", false},
      {"the same bytes on disk", "picture", nullptr, "m1.jpg", true},
      {"other bytes on disk", "pictuRe", nullptr, "m1_2.jpg", false},
      {"the same bytes listed earlier", nullptr, "picture", "m1.jpg", true},
      {"other bytes listed earlier", nullptr, "pictuRe", "m1_2.jpg", false},
      {"the same bytes on disk, other bytes listed beside them", "picture", "pictuRe", "m1.jpg", true},
  };
  const OutputPlan listing{true, true};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string name = dir / "m1.jpg";
    if (c.onDisk != nullptr) {
      Put(name, c.onDisk);
    }
    const Tree before = ReadTree(dir.Path());
    RunNames names;
    if (c.earlier != nullptr) {
      // Where a file stood, the earlier one took a name of its own.
      const char* earlierName = c.onDisk != nullptr ? "m1_2.jpg" : "m1.jpg";
      const Commit first = CommitFile(Written(name, listing, c.earlier), name.c_str(), listing, names);
      ASSERT_STREQ(first.file.CStr(), (dir / earlierName).c_str());
    }
    const Commit commit = CommitFile(Written(name, listing, "picture"), name.c_str(), listing, names);
    EXPECT_FALSE(commit.error.Failed());
    EXPECT_EQ(commit.unchanged, c.unchanged);
    EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
    EXPECT_EQ(TreeDifference(before, ReadTree(dir.Path())), "") << "a listing run wrote";
  }
}

}  // namespace
