// Joining the two JPEG streams of a DefineBitsJPEG2 tag: a tables stream
// and an image stream become one stream; anything else passes unchanged,
// and nothing past the tag is read.
#include <gtest/gtest.h>

#include <string>

#include "binfile/BinaryFile.hpp"
#include "walk/JpegJoin.hpp"
#include "walk/TagData.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const Bytes kTables = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x11, 0x22, 0xFF, 0xD9};
const Bytes kImage = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x33, 0xFF, 0xDA, 0x00, 0x02, 0x44, 0xFF, 0xD9};
const Bytes kSingle = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x55, 0xFF, 0xDA, 0x00, 0x02, 0x66, 0xFF, 0xD9};
// What follows every tag in the input: the next tag's bytes.
const Bytes kNextTag = {0xEE, 0xEE, 0xEE};

struct Joined {
  Bytes output;
  bool nextTagFollows = false;  // the input stands at the next tag's first byte
};

// Joins the first `length` bytes of `input` as one tag; `input` may hold
// fewer, as a movie cut inside the tag does.
Joined Join(const Bytes& input, std::uint32_t length) {
  TempDir dir;
  std::size_t position = 0;
  MemorySource memory(input, position);
  BinaryFile file;
  file.OpenSource(memory);
  BinaryFile output;
  output.OpenWrite(String((dir / "joined").c_str()));
  TagData tag(file, length);
  JoinJpegStreams(tag, output);
  output.Close();
  EXPECT_EQ(output.Status(), FileOk);
  tag.SkipRest();
  Joined joined{ReadFile(dir / "joined")};
  joined.nextTagFollows = file.ReadByte() == kNextTag[0] && file.Status() == FileOk;
  return joined;
}

TEST(JpegJoinTest, Layouts) {
  struct Case {
    const char* label;
    Bytes tag;
    Bytes joined;
  } cases[] = {
      {"tables, then an image", Concat({kTables, kImage}), {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x11,
                                                            0x22, 0xFF, 0xC0, 0x00, 0x03, 0x33, 0xFF,
                                                            0xDA, 0x00, 0x02, 0x44, 0xFF, 0xD9}},
      {"an end and a start of image before one stream", Concat({{0xFF, 0xD9, 0xFF, 0xD8}, kSingle}), kSingle},
      {"one stream", kSingle, kSingle},
      {"PNG data",
       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xFF, 0xD9, 0xFF, 0xD8},
       {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0xFF, 0xD9, 0xFF, 0xD8}},
      {"GIF data",
       {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xD9, 0xFF, 0xD8},
       {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xD9, 0xFF, 0xD8}},
      {"a segment of length 2",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA, 0xBB},
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xAA, 0xBB}},
      {"a segment of length 1",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA},
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA}},
      {"a segment of length 0",
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA},
       {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA}},
      {"a segment longer than the tag",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x20, 0x11, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x20, 0x11, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA}},
      {"a segment that ends with the tag",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x11, 0x22},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x11, 0x22}},
      {"a segment length cut by the tag's end",
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00},
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00}},
      {"an end of image at the tag's very end", kTables, kTables},
      {"an end of image and one byte", Concat({kTables, {0xFF}}), Concat({kTables, {0xFF}})},
      {"an end of image and two bytes",
       Concat({kTables, {0xFF, 0xD8}}),
       {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x11, 0x22}},
      {"two starts of image",
       {0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x55, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA},
       {0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x03, 0x55, 0xAA}},
      {"a start of scan among the tables",
       {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA},
       {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xD9, 0xFF, 0xD8, 0xAA}},
      {"a byte that is no marker",
       {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xD9, 0xFF, 0xD8},
       {0xFF, 0xD8, 0x12, 0x34, 0xFF, 0xD9, 0xFF, 0xD8}},
      {"one byte", {0xFF}, {0xFF}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Joined joined = Join(Concat({c.tag, kNextTag}), static_cast<std::uint32_t>(c.tag.size()));
    EXPECT_EQ(joined.output, c.joined);
    EXPECT_TRUE(joined.nextTagFollows);
  }
}

// A tag cut after each of its bytes, by its own length (the next tag
// follows) or by the end of the input (the tag claims all of it): joined
// once the image's start-of-image marker is there, else as stored.
TEST(JpegJoinTest, EveryCutOfATablesAndImageTag) {
  const Bytes tag = Concat({kTables, kImage});
  for (std::size_t cut = 0; cut <= tag.size(); ++cut) {
    const Bytes stored(tag.begin(), tag.begin() + static_cast<std::ptrdiff_t>(cut));
    const std::size_t joinedFrom = kTables.size() + 2;  // after the image's start-of-image marker
    const Bytes expected =
        cut < joinedFrom
            ? stored
            : Concat({Bytes(kTables.begin(), kTables.end() - 2),
                      Bytes(stored.begin() + static_cast<std::ptrdiff_t>(joinedFrom), stored.end())});
    {
      SCOPED_TRACE("a tag of " + std::to_string(cut) + " bytes");
      const Joined joined = Join(Concat({stored, kNextTag}), static_cast<std::uint32_t>(cut));
      EXPECT_EQ(joined.output, expected);
      EXPECT_TRUE(joined.nextTagFollows);
    }
    {
      SCOPED_TRACE("input cut after " + std::to_string(cut) + " bytes");
      EXPECT_EQ(Join(stored, static_cast<std::uint32_t>(tag.size())).output, expected);
    }
  }
}

}  // namespace
