// A decoder layered on an open file: it gets the bytes that the file had
// already read ahead before the rest, and the file then reads only forward.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "decompress/ZlibSource.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

std::unique_ptr<ByteSource> ZlibLayer(ByteSource& rest) { return std::make_unique<ZlibSource>(rest); }

// The read-ahead is 64 KiB from the file's start: `lead` bytes before the
// header put its end at each offset of the zlib stream, from none of the
// stream read ahead to all of it.
TEST(BinaryFileLayerTest, BytesReadAheadGoToTheDecoderFirst) {
  constexpr std::size_t kReadAhead = 64 * 1024;
  const Bytes decoded = Noise(1000);
  const Bytes stream = Zlib(decoded);
  const Bytes header = Text("HEADER!!");
  const Bytes after = Text("after the stream");
  TempDir dir;
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    const std::size_t lead = kReadAhead - header.size() - split;
    const Bytes file = Concat({Noise(lead, 2), header, stream, after});
    WriteFile(dir / "movie", file);
    struct Case {
      const char* label;
      bool given;  // through OpenSource instead of the file itself
    } cases[] = {{"opened file", false}, {"given source", true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(split) + " bytes of the stream read ahead");
      std::size_t position = 0;
      MemorySource memory(file, position);
      BinaryFile input;
      if (c.given) {
        input.OpenSource(memory);
      } else {
        input.OpenRead(String((dir / "movie").c_str()));
      }
      ASSERT_EQ(input.Status(), FileOk);
      Bytes skipped(lead + header.size());
      ASSERT_EQ(input.ReadBytes(skipped.data(), static_cast<std::uint32_t>(skipped.size())), skipped.size());
      ASSERT_EQ(Bytes(skipped.end() - static_cast<std::ptrdiff_t>(header.size()), skipped.end()), header);
      input.ReadThrough(ZlibLayer);
      ASSERT_EQ(input.Status(), FileOk);
      Bytes got(decoded.size() + 10);
      const ReadResult read = input.Read(got.data(), got.size());
      EXPECT_EQ(read.error, 0);
      got.resize(read.count);
      EXPECT_EQ(got, decoded);
      input.ReadByte();
      EXPECT_EQ(input.Status(), FileReadError);
      EXPECT_FALSE(input.ReadFailed());
    }
  }
}

TEST(BinaryFileLayerTest, ALayeredFileHasNoPositions) {
  const Bytes decoded = Pattern(1000);
  const Bytes file = Concat({Text("HEAD"), Zlib(decoded)});
  TempDir dir;
  WriteFile(dir / "movie", file);
  struct Case {
    const char* label;
    void (*step)(BinaryFile&);
  } cases[] = {
      {"Tell", [](BinaryFile& f) { EXPECT_EQ(f.Tell(), 0xFFFFFFFFU); }},
      {"SetPos", [](BinaryFile& f) { f.SetPos(0); }},
      {"Size", [](BinaryFile& f) { EXPECT_EQ(f.Size(), 0xFFFFFFFFU); }},
      {"Skip back", [](BinaryFile& f) { f.Skip(-1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    BinaryFile input;
    input.OpenRead(String((dir / "movie").c_str()));
    EXPECT_EQ(input.ReadDWord(), 0x44414548U);
    input.ReadThrough(ZlibLayer);
    EXPECT_EQ(input.ReadByte(), decoded[0]);
    EXPECT_EQ(input.ReadByte(), decoded[1]);
    c.step(input);
    EXPECT_EQ(input.Status(), FileSeekError);
    EXPECT_EQ(input.ReadByte(), decoded[2]);  // reading goes on where it was
    input.Skip(500);
    EXPECT_EQ(input.ReadByte(), decoded[503]);
  }
}

TEST(BinaryFileLayerTest, ALayerThatGivesNoSourceClosesTheFile) {
  TempDir dir;
  WriteFile(dir / "movie", Pattern(100));
  BinaryFile input;
  input.OpenRead(String((dir / "movie").c_str()));
  input.ReadByte();
  errno = 0;
  input.ReadThrough([](ByteSource&) -> std::unique_ptr<ByteSource> {
    errno = ENOMEM;
    return nullptr;
  });
  EXPECT_EQ(input.Status(), FileOpenError);
  EXPECT_EQ(input.SystemError(), ENOMEM);
  input.ReadByte();
  EXPECT_EQ(input.Status(), FileReadError);
  input.Close();
  EXPECT_EQ(input.Status(), FileOpenError);  // already closed

  BinaryFile closed;
  closed.ReadThrough(ZlibLayer);
  EXPECT_EQ(closed.Status(), FileOpenError);
}

}  // namespace
