// The temporary-file protocol in process: a file is written under a hidden
// name of its own and takes its final name only at the commit, which never
// opens, follows or replaces anything but a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "output/Commit.hpp"
#include "output/OutputFile.hpp"
#include "output/Temporaries.hpp"
#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

// gtest's words for a FileError that differs.
void PrintTo(const FileError& error, std::ostream* out) {
  *out << "{errno " << error.systemError << ", refusal " << static_cast<int>(error.refusal) << "}";
}

namespace {

using namespace swftest;

// Checks how output goes from an opened OutputFile through Finish and Release to CommitFile, using
// real folders and then whole runs of the program. Most tests walk a table: an Occupant puts
// something at the final name before or after the open, and the reported error, the name taken and
// the whole folder tree are compared with the row. Because the whole tree is compared, a leftover
// temporary file fails a row as surely as a wrong result does. RunNames carries the names already
// given out from one commit to the next, so sharing one object makes two commits part of the same
// run.
const FileError kNotRegularFile{0, Refusal::kNotRegularFile};

// "file:" and the text, as ReadTree gives a regular file.
std::string FileOf(const std::string& text) { return "file:" + text; }

// Writes `text` through an OutputFile opened for `name`; the temporary file
// it leaves, or "" when it could not open.
std::string WriteTemporary(const std::string& name, const OutputPlan& plan, const std::string& text,
                           FileError& reason, bool refuseNow = false) {
  // The steps have a fixed order: Open, write, Finish, then Release. An OutputFile destroyed
  // before its Release takes its temporary file away with it.
  OutputFile file;
  // With `refuseNow` set, Open itself turns down a name whose occupant may not be replaced.
  // Without it that refusal is left to the commit, and the open succeeds.
  if (!file.Open(name.c_str(), plan, reason, refuseNow)) {
    return "";
  }
  file.File().WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                         static_cast<std::uint32_t>(text.size()));
  // A failed Finish is recorded without ending the helper, so the caller still gets a name back.
  EXPECT_TRUE(file.Finish(reason)) << reason.systemError;
  // The count holds for a listing plan too, where the bytes are counted though no file reaches the
  // folder.
  EXPECT_EQ(file.Bytes(), text.size());
  // The first Release takes the temporary file out of the OutputFile, the second takes the bare
  // name out of that. From here no object owns the file, so the caller has to wrap the name in a
  // new TemporaryFile to commit or discard it.
  return file.Release().Release().CStr();
}

// The process id keeps two processes apart and the number after it keeps two calls in one process
// apart. The dot that hides the file goes in front of the last path component, so
// "/a.b/c/movie23.png" keeps its folder "/a.b/c/" untouched.
TEST(TemporaryNameTest, HiddenInTheSameFolderAndUniqueToTheProcess) {
  const std::string pid = std::to_string(getpid());
  struct Case {
    const char* finalName;
    std::string prefix;
  } cases[] = {
      {"out/m1.jpg", "out/.m1.jpg.zorbx-" + pid + "-"},
      {"m1.jpg", ".m1.jpg.zorbx-" + pid + "-"},
      {"/a.b/c/movie23.png", "/a.b/c/.movie23.png.zorbx-" + pid + "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finalName);
    const std::string first = TemporaryName(c.finalName).CStr();
    const std::string second = TemporaryName(c.finalName).CStr();
    // A reverse search that may start only at position 0 finds the prefix just when the string
    // begins with it.
    ASSERT_EQ(first.rfind(c.prefix, 0), 0U) << first;
    ASSERT_EQ(second.rfind(c.prefix, 0), 0U) << second;
    EXPECT_NE(first, second);
    // What follows the prefix must be a plain decimal number, at least one digit long.
    const std::string number = first.substr(c.prefix.size());
    EXPECT_FALSE(number.empty());
    EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << number;
  }
}

// The cleanup after a signal looks for temporary files in these folders
// only: they must be every folder a file was made in, the current one too.
TEST(TemporariesTest, TheFoldersAreThoseFilesWereMadeIn) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((dir / "b").c_str(), 0777), 0);
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The folders under test are relative, and "" means the current one, so the process has to stand
  // inside the temporary folder while the files are made.
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  Temporaries temporaries;
  // Six files go into three folders. TemporaryName gives a new name at each call, so the repeated
  // "a/" and "" do not collide, and the repeats must not show up twice in the result.
  for (const char* folder : {"", "a/", "a/", "b/", "", "a/"}) {
    BinaryFile file;
    EXPECT_TRUE(temporaries.Create(TemporaryName(Format("%sm1.jpg", String(folder))), folder, file))
        << folder;
  }
  const std::set<std::string> folders = temporaries.Folders();
  // The old working directory is restored before the comparison, so a mismatch does not leave
  // later tests running in a folder that is about to go.
  ASSERT_EQ(chdir(here), 0);
  EXPECT_EQ(folders, (std::set<std::string>{"", "a/", "b/"}));
}

// The final name has 250 + 4 = 254 characters, which fits the usual limit of 255. The extra dot,
// ".zorbx-", process id and number would push the temporary name past it, so TemporaryName has to
// shorten what it takes from the final name.
TEST(TemporaryNameTest, ALongNameStillMakesAFileName) {
  TempDir dir;
  const std::string name = dir / (std::string(250, 'x') + ".jpg");
  const std::string temporary = TemporaryName(name.c_str()).CStr();
  ASSERT_EQ(temporary.rfind(dir.Path() + "/.", 0), 0U);
  // Taking off the folder and one slash leaves the length of the last component, which is what the
  // file system limits.
  EXPECT_LE(temporary.size() - dir.Path().size() - 1, 255U);
  FileError reason;
  OutputFile file;
  // Opening for real shows that the file system accepts the name that is used, beyond the length
  // computed above.
  EXPECT_TRUE(file.Open(name.c_str(), OutputPlan{}, reason)) << reason.systemError;
}

// What may stand at a file's final name, made at `path` inside `dir`.
using Occupant = std::function<void(const TempDir& dir, const std::string& path)>;

// The case in which the name is free, for rows that need no occupant.
void Nothing(const TempDir&, const std::string&) {}
// The second hard link tells replacing from overwriting: writing into the old file would change
// link.jpg as well, while putting a new file at the name leaves it reading "old". An ASSERT here
// ends only this helper, not the test that called it.
void RegularFile(const TempDir& dir, const std::string& path) {
  WriteFile(path, Text("old"));
  ASSERT_EQ(link(path.c_str(), (dir / "link.jpg").c_str()), 0);
}
// The target is relative to the link's own folder. If a commit followed the link, target.jpg would
// read "new" in the tree afterwards.
void LinkToFile(const TempDir& dir, const std::string& path) {
  WriteFile(dir / "target.jpg", Text("old"));
  ASSERT_EQ(symlink("target.jpg", path.c_str()), 0);
}
// A check that follows links would report this name as missing and take it for free, although a
// link stands there.
void DanglingLink(const TempDir&, const std::string& path) {
  ASSERT_EQ(symlink("nowhere.jpg", path.c_str()), 0);
}
// Following this link would find a folder and give EISDIR, so the expected ELOOP shows that the
// link itself is looked at.
void LinkToFolder(const TempDir& dir, const std::string& path) {
  ASSERT_EQ(mkdir((dir / "sub").c_str(), 0777), 0);
  ASSERT_EQ(symlink("sub", path.c_str()), 0);
}
// The file inside makes any change to the folder's contents visible in the tree.
void Folder(const TempDir&, const std::string& path) {
  ASSERT_EQ(mkdir(path.c_str(), 0777), 0);
  WriteFile(path + "/inside", Text("old"));
}
// Opening a FIFO for writing blocks until a reader comes, so code that opened the occupant would
// hang here.
void Fifo(const TempDir&, const std::string& path) { MakeFifo(path); }
void Socket(const TempDir&, const std::string& path) { MakeSocket(path); }
// With m1.jpg and m1_2.jpg both taken, the first free numbered name is m1_3.jpg. The second name
// is fixed, so `path` has to end in m1.jpg.
void TwoTaken(const TempDir& dir, const std::string& path) {
  WriteFile(path, Text("old"));
  WriteFile(dir / "m1_2.jpg", Text("old 2"));
}

TEST(NameRefusedTest, OnlyNothingOrARegularFileMayBeReplaced) {
  // A number in the `reason` column is an errno, and 0 means the name is accepted. kNotRegularFile
  // stands for occupants that are refused without an errno of their own.
  struct Case {
    const char* label;
    Occupant makeOccupant;
    FileError reason;
  } cases[] = {
      {"nothing", Nothing, 0},
      {"a regular file with a second link", RegularFile, 0},
      {"a symbolic link to a file", LinkToFile, ELOOP},
      {"a dangling symbolic link", DanglingLink, ELOOP},
      {"a symbolic link to a folder", LinkToFolder, ELOOP},
      {"a folder", Folder, EISDIR},
      {"a FIFO", Fifo, kNotRegularFile},
      {"a socket", Socket, kNotRegularFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    c.makeOccupant(dir, dir / "m1.jpg");
    EXPECT_EQ(NameRefused((dir / "m1.jpg").c_str()), c.reason);
  }
  // A character device is refused like a FIFO or socket. The name is only examined here, nothing
  // is written to it.
  EXPECT_EQ(NameRefused("/dev/null"), kNotRegularFile);
}

// Each row runs twice in fresh folders. First the open is told to refuse at once and must report
// `openReason` itself; then the open lets everything pass and the commit must give the same
// reason. The tree is compared after the second pass only.
TEST(CommitFileTest, WhatStandsAtTheNameDecidesWhereTheFileGoes) {
  // The first member of the plan is listing (-l) and the second is keeping existing files (-n).
  const OutputPlan real{false, false};
  const OutputPlan keep{false, true};
  const OutputPlan list{true, false};
  const OutputPlan listKeep{true, true};
  // `file` is null in the rows that are refused, and those rows never read it.
  struct Case {
    const char* label;
    Occupant makeOccupant;
    OutputPlan plan;
    FileError openReason;  // none: it opens
    const char* file;      // the name it takes
    Tree tree;             // the folder afterwards
  } cases[] = {
      {"nothing", Nothing, real, 0, "m1.jpg", {{"m1.jpg", FileOf("new")}}},
      {"a regular file: replaced, its other link keeps the old bytes",
       RegularFile,
       real,
       0,
       "m1.jpg",
       {{"m1.jpg", FileOf("new")}, {"link.jpg", FileOf("old")}}},
      {"a symbolic link to a file",
       LinkToFile,
       real,
       ELOOP,
       nullptr,
       {{"m1.jpg", "symlink:target.jpg"}, {"target.jpg", FileOf("old")}}},
      {"a dangling symbolic link", DanglingLink, real, ELOOP, nullptr, {{"m1.jpg", "symlink:nowhere.jpg"}}},
      {"a folder", Folder, real, EISDIR, nullptr, {{"m1.jpg", "folder"}, {"m1.jpg/inside", FileOf("old")}}},
      {"a FIFO", Fifo, real, kNotRegularFile, nullptr, {{"m1.jpg", "fifo"}}},
      {"a socket", Socket, real, kNotRegularFile, nullptr, {{"m1.jpg", "socket"}}},
      {"-n, a regular file",
       RegularFile,
       keep,
       0,
       "m1_2.jpg",
       {{"m1.jpg", FileOf("old")}, {"link.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, a dangling symbolic link",
       DanglingLink,
       keep,
       0,
       "m1_2.jpg",
       {{"m1.jpg", "symlink:nowhere.jpg"}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, a FIFO", Fifo, keep, 0, "m1_2.jpg", {{"m1.jpg", "fifo"}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, a folder",
       Folder,
       keep,
       0,
       "m1_2.jpg",
       {{"m1.jpg", "folder"}, {"m1.jpg/inside", FileOf("old")}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, two names taken",
       TwoTaken,
       keep,
       0,
       "m1_3.jpg",
       {{"m1.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("old 2")}, {"m1_3.jpg", FileOf("new")}}},
      {"-l, nothing", Nothing, list, 0, "m1.jpg", {}},
      {"-l, a regular file",
       RegularFile,
       list,
       0,
       "m1.jpg",
       {{"m1.jpg", FileOf("old")}, {"link.jpg", FileOf("old")}}},
      {"-l, a symbolic link",
       LinkToFile,
       list,
       ELOOP,
       nullptr,
       {{"m1.jpg", "symlink:target.jpg"}, {"target.jpg", FileOf("old")}}},
      {"-l -n, two names taken",
       TwoTaken,
       listKeep,
       0,
       "m1_3.jpg",
       {{"m1.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("old 2")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    {
      // A name refused at once, before anything is written.
      TempDir dir;
      const std::string name = dir / "m1.jpg";
      c.makeOccupant(dir, name);
      FileError reason;
      const std::string temporary = WriteTemporary(name, c.plan, "new", reason, true);
      EXPECT_EQ(reason, c.openReason);
      // A name that opened was released by the helper, so its file has to be removed by hand. The
      // name is empty where the open was refused or the plan only lists.
      TemporaryFile(temporary.c_str()).Discard();
    }
    // Otherwise the commit refuses it, and nothing of the new file is left.
    TempDir dir;
    const std::string name = dir / "m1.jpg";
    c.makeOccupant(dir, name);
    FileError reason;
    // `refuseNow` stays false, so even a name with a folder or link on it opens, and the occupant
    // is met at the commit.
    const std::string temporary = WriteTemporary(name, c.plan, "new", reason);
    ASSERT_FALSE(reason.Failed());
    if (c.openReason.Failed()) {
      RunNames names;
      const Commit commit = CommitFile(TemporaryFile(temporary.c_str()), name.c_str(), c.plan, names);
      EXPECT_EQ(commit.error, c.openReason);
    } else {
      if (c.plan.list) {
        // A listing run makes no temporary file, and CommitFile is then given an empty name. It
        // still works out which final name the file would have had.
        EXPECT_EQ(temporary, "");
      } else {
        // ReadTree's keys are relative to the folder, so the folder's path and one slash are cut
        // from the temporary name before the lookup.
        EXPECT_EQ(ReadTree(dir.Path()).count(temporary.substr(dir.Path().size() + 1)), 1U) << temporary;
      }
      RunNames names;
      const Commit commit = CommitFile(TemporaryFile(temporary.c_str()), name.c_str(), c.plan, names);
      EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
      EXPECT_FALSE(commit.error.Failed());
      // False even where a regular file was replaced: `replaced` speaks of names written earlier
      // in the same run, and this RunNames starts empty.
      EXPECT_FALSE(commit.replaced);
    }
    // The expected tree has no temporary name in it, so one left behind by a refused commit would
    // appear as a difference.
    EXPECT_EQ(TreeDifference(c.tree, ReadTree(dir.Path())), "");
  }
}

// A file written with no name, where nothing stood at its name when it was
// opened, meets at its commit what came to stand there meanwhile: it is
// linked where nothing stands, replaces a regular file, is refused by
// anything else, and with -n takes the first free name. Nothing else is
// left in the folder, a temporary name least of all.
TEST(CommitFileTest, AFileOfNoNameMeetsWhatCameToStandAtItsName) {
  const OutputPlan real{false, false};
  const OutputPlan keep{false, true};
  struct Case {
    const char* label;
    Occupant makeOccupant;
    OutputPlan plan;
    FileError reason;  // why the commit refuses it
    const char* file;  // the name it takes
    Tree tree;         // the folder afterwards
  } cases[] = {
      {"nothing", Nothing, real, 0, "m1.jpg", {{"m1.jpg", FileOf("new")}}},
      {"a regular file: replaced, its other link keeps the old bytes",
       RegularFile,
       real,
       0,
       "m1.jpg",
       {{"m1.jpg", FileOf("new")}, {"link.jpg", FileOf("old")}}},
      {"a symbolic link to a file",
       LinkToFile,
       real,
       ELOOP,
       "m1.jpg",
       {{"m1.jpg", "symlink:target.jpg"}, {"target.jpg", FileOf("old")}}},
      {"a dangling symbolic link", DanglingLink, real, ELOOP, "m1.jpg", {{"m1.jpg", "symlink:nowhere.jpg"}}},
      {"a folder", Folder, real, EISDIR, "m1.jpg", {{"m1.jpg", "folder"}, {"m1.jpg/inside", FileOf("old")}}},
      {"a FIFO", Fifo, real, kNotRegularFile, "m1.jpg", {{"m1.jpg", "fifo"}}},
      {"-n, a regular file",
       RegularFile,
       keep,
       0,
       "m1_2.jpg",
       {{"m1.jpg", FileOf("old")}, {"link.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, a FIFO", Fifo, keep, 0, "m1_2.jpg", {{"m1.jpg", "fifo"}, {"m1_2.jpg", FileOf("new")}}},
      {"-n, two names taken",
       TwoTaken,
       keep,
       0,
       "m1_3.jpg",
       {{"m1.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("old 2")}, {"m1_3.jpg", FileOf("new")}}},
  };
  // Allows files that have no name until their commit. The setting outlives an OutputFile, so it
  // is put back to 0 after the loop for the tests that expect a visible temporary file.
  SetMostUnnamedFiles(16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string name = dir / "m1.jpg";
    OutputFile file;
    FileError reason;
    // The folder is still empty here, which is the condition for a file to be opened without a
    // name.
    ASSERT_TRUE(file.Open(name.c_str(), c.plan, reason)) << reason.systemError;
    file.File().WriteBytes(reinterpret_cast<const std::uint8_t*>("new"), 3);
    ASSERT_TRUE(file.Finish(reason)) << reason.systemError;
    TemporaryFile temporary = file.Release();
    // The file can be reached only through its descriptor, and 0 is a valid one.
    EXPECT_GE(temporary.Descriptor(), 0);
    EXPECT_EQ(ReadTree(dir.Path()).size(), 0U) << "the file has a name before its commit";
    // The occupant comes only now, between the writing and the commit, so just the commit can
    // notice it.
    c.makeOccupant(dir, name);
    RunNames names;
    // The object itself is moved in. A new TemporaryFile cannot be built from a name, as other
    // tests do, because this file has none.
    const Commit commit = CommitFile(std::move(temporary), name.c_str(), c.plan, names);
    EXPECT_EQ(commit.error, c.reason);
    // A refused commit still gives the name it was meant for, so a message can say which file
    // failed.
    EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
    EXPECT_EQ(TreeDifference(c.tree, ReadTree(dir.Path())), "");
  }
  SetMostUnnamedFiles(0);
}

// The two listing rows leave the folder empty, yet the second commit still reports a replacement,
// or moves on to m1_2.jpg with -n. Those answers can only come from the names remembered in
// RunNames, not from the disk.
TEST(CommitFileTest, ANameWrittenEarlierInTheRunIsReplacedOrKept) {
  struct Case {
    const char* label;
    OutputPlan plan;
    const char* secondFile;
    bool replaced;
    Tree tree;
  } cases[] = {
      {"replaced", {false, false}, "m1.jpg", true, {{"m1.jpg", FileOf("second")}}},
      {"-n", {false, true}, "m1_2.jpg", false, {{"m1.jpg", FileOf("first")}, {"m1_2.jpg", FileOf("second")}}},
      {"-l", {true, false}, "m1.jpg", true, {}},
      {"-l -n", {true, true}, "m1_2.jpg", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string name = dir / "m1.jpg";
    // One object serves both commits; with one for each, the second commit would not know of the
    // first.
    RunNames names;
    FileError reason;
    const std::string first = WriteTemporary(name, c.plan, "first", reason);
    // Both temporary files exist before either is committed, so their names must differ although
    // the final name is the same.
    const std::string second = WriteTemporary(name, c.plan, "second", reason);
    const Commit one = CommitFile(TemporaryFile(first.c_str()), name.c_str(), c.plan, names);
    const Commit two = CommitFile(TemporaryFile(second.c_str()), name.c_str(), c.plan, names);
    EXPECT_STREQ(one.file.CStr(), name.c_str());
    EXPECT_FALSE(one.replaced);
    EXPECT_STREQ(two.file.CStr(), (dir / c.secondFile).c_str());
    EXPECT_FALSE(two.error.Failed());
    EXPECT_EQ(two.replaced, c.replaced);
    EXPECT_EQ(TreeDifference(c.tree, ReadTree(dir.Path())), "");
  }
}

// Here the temporary file has a name of its own in the folder, unlike the unnamed files above. The
// folder is empty at the open, and the occupant arrives before the commit.
TEST(CommitFileTest, WhatCameToTheNameAfterTheOpenIsStillLeftAlone) {
  struct Case {
    const char* label;
    Occupant makeOccupant;
    OutputPlan plan;
    FileError reason;
    const char* file;
    Tree tree;
  } cases[] = {
      {"a folder",
       Folder,
       {false, false},
       EISDIR,
       "m1.jpg",
       {{"m1.jpg", "folder"}, {"m1.jpg/inside", FileOf("old")}}},
      {"a dangling symbolic link",
       DanglingLink,
       {false, false},
       ELOOP,
       "m1.jpg",
       {{"m1.jpg", "symlink:nowhere.jpg"}}},
      {"a FIFO", Fifo, {false, false}, kNotRegularFile, "m1.jpg", {{"m1.jpg", "fifo"}}},
      {"-n, a regular file",
       RegularFile,
       {false, true},
       0,
       "m1_2.jpg",
       {{"m1.jpg", FileOf("old")}, {"link.jpg", FileOf("old")}, {"m1_2.jpg", FileOf("new")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const std::string name = dir / "m1.jpg";
    FileError reason;
    const std::string temporary = WriteTemporary(name, c.plan, "new", reason);
    ASSERT_FALSE(reason.Failed());
    c.makeOccupant(dir, name);
    RunNames names;
    const Commit commit = CommitFile(TemporaryFile(temporary.c_str()), name.c_str(), c.plan, names);
    EXPECT_EQ(commit.error, c.reason);
    EXPECT_STREQ(commit.file.CStr(), (dir / c.file).c_str());
    EXPECT_EQ(TreeDifference(c.tree, ReadTree(dir.Path())), "");
  }
}

// The number goes before the last dot of the file name: m1.tar.jpg becomes m1.tar_2.jpg. The
// folder is called a.b so that a search over the whole path would find its dot, and m1, which has
// no extension, must still become a.b/m1_2.
TEST(CommitFileTest, NumberedNamesKeepTheExtensionOfTheFileAlone) {
  struct Case {
    const char* folder;
    const char* wanted;
    const char* second;
  } cases[] = {
      {"a.b", "m1.tar.jpg", "m1.tar_2.jpg"},
      {"a.b", "m1", "m1_2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    TempDir dir;
    ASSERT_EQ(mkdir((dir / c.folder).c_str(), 0777), 0);
    // The `/` of TempDir binds before the `+`, so the folder is joined first and the rest is
    // appended as text.
    const std::string name = dir / c.folder + "/" + c.wanted;
    // The wanted name has to be taken, or -n would have no reason to number the new file.
    WriteFile(name, Text("old"));
    FileError reason;
    const OutputPlan keep{false, true};
    const std::string temporary = WriteTemporary(name, keep, "new", reason);
    RunNames names;
    const Commit commit = CommitFile(TemporaryFile(temporary.c_str()), name.c_str(), keep, names);
    EXPECT_STREQ(commit.file.CStr(), (dir / c.folder + "/" + c.second).c_str());
  }
}

TEST(OutputFileTest, AFileNobodyTookLeavesNothing) {
  struct Case {
    const char* label;
    // What is done to the open file before it goes out of scope.
    std::function<void(OutputFile&)> end;
  } cases[] = {
      {"destroyed while open", [](OutputFile&) {}},
      {"destroyed after Finish",
       [](OutputFile& file) {
         FileError reason;
         EXPECT_TRUE(file.Finish(reason));
       }},
      {"discarded", [](OutputFile& file) { file.Discard(); }},
      {"released and removed",
       [](OutputFile& file) {
         FileError reason;
         EXPECT_TRUE(file.Finish(reason));
         file.Release().Discard();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    {
      // The inner block makes the destructor run before the folder is read.
      OutputFile file;
      FileError reason;
      ASSERT_TRUE(file.Open((dir / "m1.jpg").c_str(), OutputPlan{}, reason));
      file.File().WriteByte(1);
      // Exactly the temporary file is there, which proves that there was something to clean up.
      EXPECT_EQ(ReadTree(dir.Path()).size(), 1U);
      c.end(file);
    }
    EXPECT_EQ(TreeDifference({}, ReadTree(dir.Path())), "");
  }
}

// The same form for binary content. Building from iterators keeps zero bytes, which a C string
// would end at.
std::string FileOf(const Bytes& bytes) { return "file:" + std::string(bytes.begin(), bytes.end()); }

// The program never opens what stands at a picture's name: a FIFO there
// would hold a run that opened it until the timeout.
TEST(ThingsInTheWayTest, EachKindAtAPicturesNameIsReplacedOrLeftAsItIs) {
  // The first argument has to agree with the one given to PictureMovie below, and the second is
  // the picture's place in the movie, counted from 0.
  const Bytes first = StoredPicture(1, 0);
  const Bytes second = StoredPicture(1, 1);
  // A refused picture costs only itself: its line is followed by the error, and the run goes on to
  // write movie2.jpg.
  const std::string refused = "DefineBits2 -> movie1.jpg\nError creating file.\nDefineBits2 -> movie2.jpg\n";
  struct Case {
    const char* label;
    Occupant makeOccupant;
    std::string lines;
    std::string errors;
    int exitStatus;
    Tree left;  // besides movie.swf and movie2.jpg
  } cases[] = {
      {"a regular file with a second link",
       RegularFile,
       "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie2.jpg\n",
       "",
       0,
       {{"movie1.jpg", FileOf(first)}, {"link.jpg", FileOf("old")}}},
      {"a symbolic link to a file",
       LinkToFile,
       refused,
       "zorbx: movie1.jpg: a symbolic link, which is not followed\n",
       1,
       {{"movie1.jpg", "symlink:target.jpg"}, {"target.jpg", FileOf("old")}}},
      {"a dangling symbolic link",
       DanglingLink,
       refused,
       "zorbx: movie1.jpg: a symbolic link, which is not followed\n",
       1,
       {{"movie1.jpg", "symlink:nowhere.jpg"}}},
      {"a FIFO",
       Fifo,
       refused,
       "zorbx: movie1.jpg: not a regular file, which is not replaced\n",
       1,
       {{"movie1.jpg", "fifo"}}},
      {"a socket",
       Socket,
       refused,
       "zorbx: movie1.jpg: not a regular file, which is not replaced\n",
       1,
       {{"movie1.jpg", "socket"}}},
      {"a folder",
       Folder,
       refused,
       "zorbx: movie1.jpg: Is a directory\n",
       1,
       {{"movie1.jpg", "folder"}, {"movie1.jpg/inside", FileOf("old")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    const Bytes movie = PictureMovie(1, {1, 2});
    WriteFile(dir / "movie.swf", movie);
    c.makeOccupant(dir, dir / "movie1.jpg");
    RunOptions options;
    // Bounds a run that hangs on the FIFO, which then shows up as a signal instead of stalling the
    // tests.
    options.timeoutSeconds = 60;
    const RunResult run = RunZorbxProgram(dir.Path(), {"movie"}, options);
    ASSERT_EQ(run.signal, 0) << "the run did not end by itself";
    EXPECT_EQ(WalkLines(run.output), c.lines);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    Tree left = c.left;
    // The movie and the second picture are there in every row, so they are added here and the
    // table holds just what differs.
    left["movie.swf"] = FileOf(movie);
    left["movie2.jpg"] = FileOf(second);
    EXPECT_EQ(TreeDifference(left, ReadTree(dir.Path())), "");
  }
}

// Temporary names of each process's own: two runs that write the same
// names into one folder at once never take each other's files away. With
// -n, the second file of a name holds the first one's bytes, and is kept
// as it stands, whichever process comes to the name second.
TEST(TwoProcessesTest, WritingTheSameNamesIntoOneFolderAtOnce) {
  // Many pictures and five rounds for each mode give the two runs many chances to reach the same
  // name at the same moment.
  constexpr int kPictures = 2000;
  const Bytes movie = PictureMovie(4, Ids(1, kPictures), 300);
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "-n" : "replacing");
    for (int round = 0; round < 5; ++round) {
      TempDir dir;
      WriteFile(dir / "movie.swf", movie);
      std::vector<std::string> arguments = {"-o", "out", "movie"};
      if (keep) {
        arguments.insert(arguments.begin(), "-n");
      }
      RunOptions first;
      first.report = ReportTarget::kFile;
      // Each process reports into a file of its own beside the out folder, so the reports stay out
      // of the tree compared below.
      first.reportPath = dir / "first.txt";
      RunOptions second = first;
      second.reportPath = dir / "second.txt";
      ZorbxProcess one(dir.Path(), arguments, first);
      ZorbxProcess two(dir.Path(), arguments, second);
      // Both processes are constructed before the first Wait, so neither has to finish before the
      // other begins.
      const RunResult ran[] = {one.Wait(), two.Wait()};
      for (const RunResult& run : ran) {
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.errors, "");
      }
      // One tree serves both modes. Replacing puts the same bytes back, and with -n an identical
      // file is kept, so no movie1_2.jpg may appear.
      Tree expected;
      for (int i = 0; i < kPictures; ++i) {
        const std::string picture = FileOf(StoredPicture(4, static_cast<std::size_t>(i), 300));
        // Ids begin at 1 and indexes at 0, so the picture at index 0 is movie1.jpg.
        const std::string base = "movie" + std::to_string(i + 1);
        expected[base + ".jpg"] = picture;
      }
      EXPECT_EQ(TreeDifference(expected, ReadTree(dir / "out")), "");
      if (keep) {
        // Each report names every file.
        std::multiset<std::string> named;
        for (const char* report : {"first.txt", "second.txt"}) {
          const Bytes text = ReadFile(dir / report);
          std::istringstream lines(std::string(text.begin(), text.end()));
          std::string line;
          while (std::getline(lines, line)) {
            if (line.rfind("DefineBits2 -> out/", 0) == 0) {
              // "DefineBits2 -> out/" is 19 characters long, so what is left is the bare name,
              // such as movie1.jpg.
              named.insert(line.substr(19));
            }
          }
        }
        std::multiset<std::string> files;
        for (const auto& entry : expected) {
          // Each name goes in twice, once for each process: 2000 pictures make 4000 entries. The
          // multiset keeps count, so a line that is missing or doubled is noticed.
          files.insert(entry.first);
          files.insert(entry.first);
        }
        // Comparing inside EXPECT_TRUE keeps a failure to two counts instead of printing thousands
        // of names.
        EXPECT_TRUE(named == files) << named.size() << " lines for " << files.size() << " files";
      }
    }
  }
}

}  // namespace
