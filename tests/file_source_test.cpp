// Reading an open file as a byte source: regular files seek, pipes and FIFOs
// are read through, and a skip of N followed by a read gives byte N on every
// kind. Standard input is read through a descriptor of the reader's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "binfile/BinaryFile.hpp"
#include "binfile/FileSource.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Opens the same noise as a regular file, a pipe or a FIFO, reads and skips through it, and
// compares what comes back with slices of the bytes written. One helper owns the opened stream and
// its writer, and another puts a descriptor in place of standard input and restores it at the end
// of its scope. The later tests run the same checks one level up, through BinaryFile's status and
// position calls, and the last one reads fixed ranges by position from one shared descriptor.
enum class Kind { kRegular, kPipe, kFifo };

const char* Label(Kind kind) {
  switch (kind) {
    case Kind::kRegular:
      return "regular file";
    case Kind::kPipe:
      return "pipe";
    case Kind::kFifo:
      return "FIFO";
  }
  return "";
}

// A stdio file of `bytes`, of one kind, with whatever writes into it.
class OpenedFile {
 public:
  // Each call reuses the name "data", so the old file goes first: mkfifo fails on a name that
  // exists, and the first FIFO run would find the regular file there. If the FIFO cannot be made,
  // the failure is recorded and file_ stays null.
  OpenedFile(Kind kind, const Bytes& bytes, const TempDir& dir) {
    const std::string path = dir / "data";
    unlink(path.c_str());
    switch (kind) {
      case Kind::kRegular:
        WriteFile(path, bytes);
        file_ = std::fopen(path.c_str(), "rb");
        break;
      case Kind::kPipe:
        feeder_ = std::make_unique<Feeder>(bytes);
        // The stream owns the descriptor from here on, so the fclose in the destructor closes it
        // too.
        file_ = fdopen(feeder_->TakeReadEnd(), "rb");
        break;
      case Kind::kFifo:
        if (mkfifo(path.c_str(), 0600) != 0) {
          ADD_FAILURE() << "no FIFO";
          return;
        }
        // The feeder must exist before the fopen below, which blocks on a FIFO until something
        // opens it for writing.
        feeder_ = std::make_unique<Feeder>(bytes, path);
        file_ = std::fopen(path.c_str(), "rb");
        break;
    }
    EXPECT_NE(file_, nullptr);
  }
  // This body runs before the members are destroyed, so the reading end closes while feeder_ still
  // exists. With its last reader gone, a write blocked on a full pipe ends with an error instead
  // of waiting.
  ~OpenedFile() {
    if (file_ != nullptr) {
      std::fclose(file_);
    }
  }
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;

  std::FILE* Get() const { return file_; }

 private:
  // Stays null for a regular file, which needs no writer.
  std::unique_ptr<Feeder> feeder_;
  std::FILE* file_ = nullptr;
};

// Makes a single Read call, not a loop, and cuts the result to the count returned, so a short read
// shows as a shorter vector. The error is overwritten by each call, with 0 when there was none.
Bytes ReadSome(ByteSource& source, std::size_t n, int& error) {
  Bytes got(n);
  const ReadResult result = source.Read(got.data(), n);
  got.resize(result.count);
  error = result.error;
  return got;
}

constexpr Kind kKinds[] = {Kind::kRegular, Kind::kPipe, Kind::kFifo};

TEST(FileSourceTest, ASkipOfNThenAReadGivesByteN) {
  // Long enough for the furthest read, which ends at 3 + 100000 + 8 = 100011, and more than a
  // Linux pipe holds by default, so the data cannot all sit in the pipe at once.
  const Bytes data = Noise(150000);
  // Around the stdio buffer and the skip's own read block.
  const std::uint64_t skips[] = {0, 1, 511, 512, 513, 16383, 16384, 16385, 65533, 65536, 65537, 100000};
  TempDir dir;
  for (const Kind kind : kKinds) {
    for (const std::uint64_t skip : skips) {
      SCOPED_TRACE(std::string(Label(kind)) + ", skip " + std::to_string(skip));
      const OpenedFile file(kind, data, dir);
      FileSource source(file.Get());
      EXPECT_EQ(source.Seekable(), kind == Kind::kRegular);
      int error = -1;
      // These three bytes move the start of the skip off zero: after a skip of 65533 the next read
      // begins at 3 + 65533 = 65536.
      EXPECT_EQ(ReadSome(source, 3, error), Slice(data, 0, 3));
      EXPECT_EQ(source.Skip(skip), 0);
      EXPECT_EQ(ReadSome(source, 8, error), Slice(data, 3 + skip, 3 + skip + 8));
      EXPECT_EQ(error, 0);
    }
  }
}

TEST(FileSourceTest, SkippingPastTheEndIsNoFailureAndTheNextReadIsTheEnd) {
  const Bytes data = Noise(70000);
  // With 3 of the 70000 bytes already read, the first skip lands exactly on the end and the second
  // one byte past it. The last does not fit 32 bits: cut to 32 it would be 0, and the read would
  // return data.
  const std::uint64_t skips[] = {data.size() - 3, data.size() - 2, data.size() + 65536,
                                 std::uint64_t{1} << 32};
  TempDir dir;
  for (const Kind kind : kKinds) {
    for (const std::uint64_t skip : skips) {
      SCOPED_TRACE(std::string(Label(kind)) + ", skip " + std::to_string(skip) + " after 3 bytes");
      const OpenedFile file(kind, data, dir);
      FileSource source(file.Get());
      int error = -1;
      ReadSome(source, 3, error);
      EXPECT_EQ(source.Skip(skip), 0);
      EXPECT_EQ(ReadSome(source, 10, error), Bytes{});
      EXPECT_EQ(error, 0);
    }
  }
}

TEST(FileSourceTest, AFolderFailsEveryReadAndSkipWithItsReason) {
  TempDir dir;
  struct Case {
    const char* label;
    bool skipFirst;
  } cases[] = {{"read first", false}, {"skip first", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Linux lets a folder be opened for reading, so the error appears only once something reads
    // from it.
    std::FILE* folder = std::fopen(dir.Path().c_str(), "rb");
    ASSERT_NE(folder, nullptr);
    FileSource source(folder);
    EXPECT_FALSE(source.Seekable());
    int error = 0;
    // Both orders are tried so that neither call depends on the other having met the error first.
    if (c.skipFirst) {
      EXPECT_EQ(source.Skip(5), EISDIR);
    } else {
      EXPECT_EQ(ReadSome(source, 10, error), Bytes{});
      EXPECT_EQ(error, EISDIR);
    }
    EXPECT_EQ(ReadSome(source, 10, error), Bytes{});
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(source.Skip(5), EISDIR);
    std::fclose(folder);
  }

  // Through BinaryFile the open still succeeds. The failed skip sets the seek status, and the read
  // failure and the system's reason stay available beside it.
  BinaryFile file;
  file.OpenRead(String(dir.Path().c_str()));
  ASSERT_EQ(file.Status(), FileOk);
  file.SkipForward(5);
  EXPECT_EQ(file.Status(), FileSeekError);
  EXPECT_TRUE(file.ReadFailed());
  EXPECT_EQ(file.SystemError(), EISDIR);
}

// A FIFO cannot seek: a skip must read through it, or every later read
// comes from the wrong place.
TEST(FileSourceTest, BinaryFileOverAFifoSkipsByReadingThrough) {
  const Bytes data = Noise(150000);
  TempDir dir;
  const std::string path = dir / "fifo";
  for (const std::int32_t skip : {1, 100, 512, 513, 70000}) {
    SCOPED_TRACE("skip " + std::to_string(skip));
    unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Comes before the open, which needs a writer, and is declared before file so that it is
    // destroyed after it.
    const Feeder feeder(data, path);
    BinaryFile file;
    file.OpenRead(String(path.c_str()));
    ASSERT_EQ(file.Status(), FileOk);
    EXPECT_EQ(file.ReadByte(), data[0]);
    EXPECT_EQ(file.ReadByte(), data[1]);
    file.Skip(skip);
    EXPECT_EQ(file.Status(), FileOk);
    // Two bytes are already read, so a skip of 512 must lead to data[514].
    EXPECT_EQ(file.ReadByte(), data[2 + static_cast<std::size_t>(skip)]);
    EXPECT_EQ(file.ReadByte(), data[3 + static_cast<std::size_t>(skip)]);
  }
}

// Standard input taken from `fd` for the object's life, then given back.
class StandardInputFrom {
 public:
  // Takes ownership of fd and closes it once descriptor 0 refers to the same open file. fd must
  // not be descriptor 0 itself, or that close would leave standard input shut.
  explicit StandardInputFrom(int fd) : saved_(dup(STDIN_FILENO)) {
    EXPECT_GE(saved_, 0);
    EXPECT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
    close(fd);
  }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  StandardInputFrom(const StandardInputFrom&) = delete;
  StandardInputFrom& operator=(const StandardInputFrom&) = delete;

 private:
  int saved_;
};

bool StandardInputOpen() { return fcntl(STDIN_FILENO, F_GETFD) != -1; }

TEST(FileSourceTest, StandardInputFromAPipeReadsForwardOnly) {
  const Bytes data = Noise(200000);
  for (const std::uint64_t skip : {0U, 1000U, 65533U, 65534U, 70000U, 150000U}) {
    SCOPED_TRACE("skip " + std::to_string(skip));
    Feeder feeder(data);
    // Declared after the feeder, so standard input is restored, which closes this reading end,
    // before the feeder is destroyed.
    const StandardInputFrom input(feeder.TakeReadEnd());
    BinaryFile file;
    file.OpenStandardInput();
    ASSERT_EQ(file.Status(), FileOk);
    EXPECT_EQ(file.ReadByte(), data[0]);
    EXPECT_EQ(file.ReadByte(), data[1]);
    EXPECT_EQ(file.ReadByte(), data[2]);
    file.SkipForward(skip);
    EXPECT_EQ(file.Status(), FileOk);
    EXPECT_EQ(file.ReadByte(), data[3 + skip]);
    // A pipe has no position: Tell returns all ones and sets the seek status, which Close then
    // clears.
    EXPECT_EQ(file.Tell(), 0xFFFFFFFFU);
    EXPECT_EQ(file.Status(), FileSeekError);
    file.Close();
    EXPECT_EQ(file.Status(), FileOk);
    EXPECT_TRUE(StandardInputOpen());
  }
}

TEST(FileSourceTest, StandardInputFromARegularFileHasPositions) {
  const Bytes data = Noise(100000);
  TempDir dir;
  WriteFile(dir / "data", data);
  const int fd = open((dir / "data").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(lseek(fd, 10, SEEK_SET), 10);  // what was read of it before
  const StandardInputFrom input(fd);
  BinaryFile file;
  file.OpenStandardInput();
  ASSERT_EQ(file.Status(), FileOk);
  // The position counts from the start of the file, not from where the reader took over.
  EXPECT_EQ(file.Tell(), 10U);
  EXPECT_EQ(file.ReadByte(), data[10]);
  EXPECT_EQ(file.Tell(), 11U);
  file.SetPos(90000);
  EXPECT_EQ(file.ReadByte(), data[90000]);
  EXPECT_EQ(file.Size(), 100000U);
  // The read at 90000 left the position at 90001, and 90001 - 1001 = 89000. This also shows that
  // Size did not move it.
  file.Skip(-1001);
  EXPECT_EQ(file.ReadByte(), data[89000]);
  EXPECT_EQ(file.Status(), FileOk);
  file.Close();
  EXPECT_TRUE(StandardInputOpen());
  std::uint8_t byte = 0;
  // pread takes its own offset, so this checks that descriptor 0 still refers to this file
  // wherever the reading stopped.
  EXPECT_EQ(pread(STDIN_FILENO, &byte, 1, 5), 1);
  EXPECT_EQ(byte, data[5]);
}

}  // namespace

namespace {

// A range of a file read by position, apart from anything else that reads
// the descriptor: it gives its bytes and not one more, however it is read.
TEST(RangeSourceTest, GivesItsBytesAndNoMore) {
  const Bytes file = Noise(1000, 3);
  struct Step {
    bool skip;  // else a read
    std::size_t n;
  };
  struct Case {
    const char* label;
    std::uint64_t offset;
    std::uint64_t length;
    std::vector<Step> steps;
    std::size_t from;   // where in the file the bytes read begin
    std::size_t count;  // how many the reads give in all
  } cases[] = {
      {"one read larger than the range", 100, 50, {{false, 4096}}, 100, 50},
      {"reads of a few bytes each", 10, 7, {{false, 3}, {false, 3}, {false, 3}, {false, 3}}, 10, 7},
      {"a skip inside the range, then a read past it", 0, 20, {{true, 5}, {false, 100}}, 5, 15},
      {"a skip past the range leaves nothing", 0, 20, {{true, 50}, {false, 10}}, 20, 0},
      {"the file ends first", 990, 100, {{false, 200}}, 990, 10},
      {"an empty range", 500, 0, {{false, 10}}, 500, 0},
  };
  TempDir dir;
  WriteFile(dir / "f", file);
  const int fd = open((dir / "f").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RangeSource range(fd, c.offset, c.length);
    Bytes got;
    // Reads of 3 from a range of 7 give 3, 3, 1 and 0 bytes. A skip adds nothing to got, so
    // skipping 5 of 20 moves the expected start to 5 and leaves 15.
    for (const Step& step : c.steps) {
      if (step.skip) {
        EXPECT_EQ(range.Skip(step.n), 0);
        continue;
      }
      // The block may be larger than what is left of the range, so only the counted bytes are
      // kept; the filler would show up in got if the count were too high.
      Bytes block(step.n, 0xEE);
      const ReadResult read = range.Read(block.data(), block.size());
      EXPECT_FALSE(read.Failed());
      got.insert(got.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(read.count));
    }
    EXPECT_EQ(got, Slice(file, c.from, c.from + c.count));
  }
  close(fd);
}

}  // namespace
