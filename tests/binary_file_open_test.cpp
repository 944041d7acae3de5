// Opening, closing and the status of each step, the closed object, and the
// completion of file names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/BinaryFileFixture.hpp"

namespace {

using swftest::Bytes;
using swftest::FileExists;
using swftest::ReadFile;
using swftest::WriteFile;
using BinaryFileOpenTest = swftest::BinaryFileTest;

TEST_F(BinaryFileOpenTest, NewObjectIsOk) { EXPECT_EQ(file_.Status(), FileOk); }

// Pins each code to its number and the type to one byte, so reordering the enumerators or widening
// the type fails here. The value 1 is skipped between FileOk and FileOpenError.
TEST_F(BinaryFileOpenTest, StatusCodesHaveTheirValues) {
  EXPECT_EQ(FileOk, 0);
  EXPECT_EQ(FileOpenError, 2);
  EXPECT_EQ(FileAlreadyOpen, 3);
  EXPECT_EQ(FileReadError, 4);
  EXPECT_EQ(FileWriteError, 5);
  EXPECT_EQ(FileSeekError, 6);
  EXPECT_EQ(FileCloseError, 7);
  EXPECT_EQ(sizeof(FileStatus), 1U);
}

// The close writes what is still buffered; when that fails, so does the close.
TEST_F(BinaryFileOpenTest, ACloseThatFailsIsFileCloseError) {
  // On Linux this device accepts an open but refuses every write that reaches it with ENOSPC,
  // which gives a full disk on demand. Systems without it skip the test.
  if (access("/dev/full", W_OK) != 0) {
    GTEST_SKIP() << "no /dev/full here";
  }
  file_.OpenWrite("/dev/full");
  ASSERT_EQ(file_.Status(), FileOk);
  const std::uint8_t bytes[] = {1, 2, 3};
  // Three bytes fit in the buffer, so nothing has reached the device yet and both checks below
  // still see success. The error can only show once the buffer is flushed.
  file_.WriteBytes(bytes, sizeof bytes);
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_FALSE(file_.WriteFailed());
  file_.Close();
  EXPECT_EQ(file_.Status(), FileCloseError);
  EXPECT_EQ(file_.SystemError(), ENOSPC);
  file_.Close();
  EXPECT_EQ(file_.Status(), FileOpenError);  // closed all the same
}

TEST_F(BinaryFileOpenTest, FailedOpenLeavesTheObjectClosedAndReusable) {
  // The missing file must leave nothing half open: if the object still counted as open, the next
  // OpenRead would give FileAlreadyOpen instead of FileOk.
  file_.OpenRead(PathOf("missing"));
  EXPECT_EQ(file_.Status(), FileOpenError);
  WriteFile(dir_ / "present", {0x41});
  file_.OpenRead(PathOf("present"));
  EXPECT_EQ(file_.Status(), FileOk);
  EXPECT_EQ(file_.ReadByte(), 0x41);
}

TEST_F(BinaryFileOpenTest, SecondOpenIsRefusedAndKeepsTheFirstFile) {
  OpenWith({1, 2, 3});
  // Reading one byte first moves the position to 1. The later read of 2 then proves that the
  // refused opens neither replaced the file nor rewound it.
  EXPECT_EQ(file_.ReadByte(), 1);
  WriteFile(dir_ / "other", {9, 9});
  file_.OpenRead(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  // An open for writing empties an existing file, so the refusal has to come before the path is
  // touched. The two 9 bytes checked at the end show that it does.
  file_.OpenWrite(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  EXPECT_EQ(file_.ReadByte(), 2);
  EXPECT_EQ(ReadFile(dir_ / "other"), (Bytes{9, 9}));
}

TEST_F(BinaryFileOpenTest, CloseTwiceAndCloseOfNewObject) {
  OpenWith({1});
  file_.Close();
  EXPECT_EQ(file_.Status(), FileOk);
  // Only the first Close has a file to close. A second one, like a Close on an object that was
  // never opened, reports FileOpenError.
  file_.Close();
  EXPECT_EQ(file_.Status(), FileOpenError);
  BinaryFile fresh;
  fresh.Close();
  EXPECT_EQ(fresh.Status(), FileOpenError);
}

TEST_F(BinaryFileOpenTest, OpenWriteEmptiesAnExistingFile) {
  WriteFile(dir_ / "out", {1, 2, 3, 4});
  {
    // The inner scope ends before ReadFile runs. Without it the byte 7 could still sit in the
    // buffer and the file would look empty.
    BinaryFile out;
    out.OpenWrite(PathOf("out"));
    ASSERT_EQ(out.Status(), FileOk);
    out.WriteByte(7);
  }  // destruction closes the file
  EXPECT_EQ(ReadFile(dir_ / "out"), (Bytes{7}));
}

TEST_F(BinaryFileOpenTest, OpenAppendKeepsContentsAndAddsAtTheEnd) {
  struct Case {
    const char* label;
    bool exists;
    Bytes before;
    Bytes after;
  } cases[] = {
      {"existing file", true, {1, 2, 3}, {1, 2, 3, 0x0D, 0x0A}},
      {"existing empty file", true, {}, {0x0D, 0x0A}},
      {"missing file", false, {}, {0x0D, 0x0A}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir_ / "append";
    // All cases share one path, so the file of the previous case must go first. Otherwise the
    // missing file case would find old contents. Removing a path that does not exist is not an
    // error.
    std::filesystem::remove(path);
    if (c.exists) {
      WriteFile(path, c.before);
    }
    {
      BinaryFile f;
      f.OpenAppend(String(path.c_str()));
      ASSERT_EQ(f.Status(), FileOk);
      f.WriteByte(0x0D);
      f.WriteByte(0x0A);
      EXPECT_EQ(f.Status(), FileOk);
    }
    EXPECT_EQ(ReadFile(path), c.after);
  }
}

TEST_F(BinaryFileOpenTest, OpenAppendAlsoReads) {
  WriteFile(dir_ / "append", {0x41, 0x42});
  BinaryFile f;
  f.OpenAppend(PathOf("append"));
  ASSERT_EQ(f.Status(), FileOk);
  // Size and a read at position 1 both work without a second open, so append mode gives access to
  // the bytes that were there before.
  EXPECT_EQ(f.Size(), 2U);
  f.SetPos(1);
  EXPECT_EQ(f.ReadByte(), 0x42);
  EXPECT_EQ(f.Status(), FileOk);
}

TEST_F(BinaryFileOpenTest, OpenAppendFailures) {
  BinaryFile f;
  f.OpenAppend(PathOf("no-such-folder/append"));
  EXPECT_EQ(f.Status(), FileOpenError);
  EXPECT_FALSE(FileExists(dir_ / "no-such-folder"));
  // Tell serves as a probe here: on an open file it would succeed, so FileSeekError shows that the
  // failed append left the object closed.
  f.Tell();
  EXPECT_EQ(f.Status(), FileSeekError);  // still closed

  OpenWith({7, 8});
  WriteFile(dir_ / "other", {9});
  file_.OpenAppend(PathOf("other"));
  EXPECT_EQ(file_.Status(), FileAlreadyOpen);
  EXPECT_EQ(file_.ReadByte(), 7);  // the first file, from where it was
}

TEST_F(BinaryFileOpenTest, ClosedObjectFailsEveryStepWithoutCrashing) {
  BinaryFile closed;
  EXPECT_EQ(closed.ReadByte(), 0xFF);
  EXPECT_EQ(closed.Status(), FileReadError);
  EXPECT_EQ(closed.ReadWord(), 0xFFFF);
  EXPECT_EQ(closed.ReadDWord(), 0xFFFFFFFFU);
  std::uint32_t code = 0, length = 0;
  // The header starts with a word, which reads as 0xFFFF. Its upper ten bits give the code 1023,
  // and its lower six bits are 63, which calls for a 32-bit length, read as 0xFFFFFFFF.
  closed.ReadTagHeader(code, length);
  EXPECT_EQ(code, 1023U);
  EXPECT_EQ(length, 0xFFFFFFFFU);
  closed.WriteByte(1);
  EXPECT_EQ(closed.Status(), FileWriteError);
  closed.WriteWord(1);
  EXPECT_EQ(closed.Status(), FileWriteError);
  closed.Skip(1);
  EXPECT_EQ(closed.Status(), FileSeekError);
}

TEST_F(BinaryFileOpenTest, ClosedObject) {
  struct Case {
    const char* label;
    // Each step receives a closed object and may check its own return value. The loop compares
    // only the status left behind.
    std::function<void(BinaryFile&)> step;
    FileStatus status;
  } cases[] = {
      {"Tell", [](BinaryFile& f) { EXPECT_EQ(f.Tell(), 0xFFFFFFFFU); }, FileSeekError},
      {"SetPos", [](BinaryFile& f) { f.SetPos(0); }, FileSeekError},
      {"Size", [](BinaryFile& f) { EXPECT_EQ(f.Size(), 0xFFFFFFFFU); }, FileSeekError},
      {"ReadRGB",
       [](BinaryFile& f) {
         std::uint8_t red = 0, green = 0, blue = 0;
         f.ReadRGB(red, green, blue);
         EXPECT_EQ(red, 0xFF);
         EXPECT_EQ(green, 0xFF);
         EXPECT_EQ(blue, 0xFF);
       },
       FileReadError},
      {"ReadZString", [](BinaryFile& f) { EXPECT_EQ(std::string(f.ReadZString().CStr()), ""); },
       FileReadError},
      {"WriteDWord", [](BinaryFile& f) { f.WriteDWord(1); }, FileWriteError},
      {"WriteRGB", [](BinaryFile& f) { f.WriteRGB(1, 2, 3); }, FileWriteError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile f;
    f.Close();  // FileOpenError, so that the step is seen to set its own status
    c.step(f);
    EXPECT_EQ(f.Status(), c.status);
  }
}

// The expected names fit a comparison of the last four characters of the name, or all of a shorter
// name, with a dot plus the extension. So "x.c" with "c" compares "x.c" to ".c" and grows to
// "x.c.c", while ".c" matches and stays. A five-character ".jpeg" can never match four characters,
// so it is added again.
TEST(ForceExtensionTest, AddsTheExtensionUnlessTheNameEndsSo) {
  struct Case {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"movie", "swf", "movie.swf"},
      {"MOVIE.SWF", "swf", "MOVIE.SWF"},
      {"Movie.Swf", "SWF", "Movie.Swf"},
      {"pic", "JPG", "pic.JPG"},
      {"x.c", "c", "x.c.c"},
      {"a.jpeg", "jpeg", "a.jpeg.jpeg"},
      {"a", "", "a."},
      {".c", "c", ".c"},
      {".", "", "."},
      {"", "swf", ".swf"},
      {"", "", "."},
      {".swf", "swf", ".swf"},
      {"movieswf", "swf", "movieswf.swf"},
      {"movie.swf.bak", "swf", "movie.swf.bak.swf"},
      {"dir.swf/movie", "swf", "dir.swf/movie.swf"},
      {"pic.\xC4\xC4\xC4", "\xE4\xE4\xE4", "pic.\xC4\xC4\xC4.\xE4\xE4\xE4"},  // ASCII case only
      {"pic.\xC4\xC4\xC4", "\xC4\xC4\xC4", "pic.\xC4\xC4\xC4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.name + "' + '" + c.ext + "'");
    const String name(c.name);
    const String ext(c.ext);
    EXPECT_EQ(std::string(BinaryFile::ForceExtension(name, ext).CStr()), c.expected);
    // Both arguments must come out unchanged, since the result is a separate string.
    EXPECT_EQ(std::string(name.CStr()), c.name);
    EXPECT_EQ(std::string(ext.CStr()), c.ext);
  }
}

}  // namespace
