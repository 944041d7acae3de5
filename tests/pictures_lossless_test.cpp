// DefineBitsLossless and DefineBitsLossless2 pictures made here, compressed
// with zlib's own compress(), run through the library and read back with
// libpng: every pixel must be the one that went in.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "binfile/BinaryFile.hpp"
#include "pictures/Picture.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/PngFiles.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// What one run leaves behind: the encoder's own report, the raw bytes of the file and those bytes
// decoded. The raw bytes are kept so that a refusal can be told from a file that was started and
// then abandoned.
struct Outcome {
  PictureResult result;
  Bytes file;
  DecodedPng png;
};

// Encodes the tag data into a temporary file, closes it, then reads it back. The decode runs
// whatever the encoder reported, so for a refused picture it is given an empty file; look at
// result.problem before trusting png.
Outcome RunLossless(const Bytes& data, int version) {
  TempDir dir;
  const std::string path = dir / "picture.png";
  Outcome outcome;
  // MemorySource counts its progress in this variable. Nothing reads it here, but
  // AFullDiskIsAWriteFailure uses the same argument to see how far the encoder got.
  std::size_t position = 0;
  {
    BinaryFile output;
    output.OpenWrite(path.c_str());
    // EXPECT and not ASSERT, because gtest's fatal checks can only be used in functions that
    // return void.
    EXPECT_EQ(output.Status(), FileOk);
    MemorySource source(data, position);
    outcome.result = EncodeLosslessPng(source, version, output);
    // The output is buffered, so it must be closed before ReadFile below, or the end of the PNG
    // could be missing from what is read.
    output.Close();
  }
  // The bytes are copied into memory while the temporary directory still exists; it is destroyed
  // when this function returns.
  outcome.file = ReadFile(path);
  outcome.png = DecodePng(outcome.file);
  return outcome;
}

// A well-formed 8-bit PNG of that size and channel count holding `pixels`.
void ExpectPng(const Outcome& got, int width, int height, int channels, const Bytes& pixels) {
  // A failed ASSERT leaves only this helper, not the test that called it, so a loop over cases
  // goes on to its next case. The checks below it would be meaningless without a decoded picture.
  ASSERT_EQ(got.result.problem, PictureProblem::kNone) << static_cast<int>(got.result.problem);
  ASSERT_TRUE(got.png.ok) << got.png.error;
  EXPECT_FALSE(got.png.warned);
  EXPECT_EQ(got.png.width, width);
  EXPECT_EQ(got.png.height, height);
  EXPECT_EQ(got.png.channels, channels);
  // Colour-mapped pictures are expected as plain RGB or RGBA too, not as PNG palette images. Any
  // channel count other than 4 is taken to mean RGB.
  EXPECT_EQ(got.png.colorType, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
  EXPECT_EQ(got.png.bitDepth, 8);
  EXPECT_FALSE(got.png.interlaced);
  EXPECT_EQ(got.png.pixels, pixels);
}

// Rows of `rowBytes` each, padded with `fill` to a multiple of 4 bytes.
Bytes PaddedRows(const Bytes& unpadded, std::size_t rowBytes, std::uint8_t fill) {
  Bytes rows;
  // The input must hold whole rows: a remainder would make the end iterator run past the data. A
  // rowBytes of 0 would never end the loop.
  for (std::size_t start = 0; start < unpadded.size(); start += rowBytes) {
    rows.insert(rows.end(), unpadded.begin() + static_cast<std::ptrdiff_t>(start),
                unpadded.begin() + static_cast<std::ptrdiff_t>(start + rowBytes));
    // Testing the total size is enough, since each row starts at a multiple of 4. A row of 3 bytes
    // gets one fill byte, a row of 5 gets three and a row of 4 gets none.
    while (rows.size() % 4 != 0) {
      rows.push_back(fill);
    }
  }
  return rows;
}

// What a colour-mapped picture should look like: each index's table entry.
Bytes LookUp(const Bytes& indices, const Bytes& table, std::size_t entryBytes) {
  Bytes pixels;
  for (const std::uint8_t index : indices) {
    // With 3-byte entries, index 2 starts at byte 6. There is no range check, so the caller must
    // pass only indices that the table holds.
    const auto entry = table.begin() + static_cast<std::ptrdiff_t>(index * entryBytes);
    pixels.insert(pixels.end(), entry, entry + static_cast<std::ptrdiff_t>(entryBytes));
  }
  return pixels;
}

// --- good pictures ----------------------------------------------------------

TEST(LosslessPictures, ColourMappedVersion1WithPaddedRows) {
  Bytes bigTable;
  Bytes everyIndex;
  for (int i = 0; i < 256; ++i) {
    // Red alone differs in all 256 entries, so a lookup that lands on the wrong entry changes the
    // picture. Blue wraps in the cast: entry 37 gives 259, stored as 3.
    bigTable.insert(bigTable.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                     static_cast<std::uint8_t>(i * 7)});
  }
  for (int i = 0; i < 15 * 18; ++i) {
    // 11 has no factor in common with 256, so the first 256 of these 270 pixels use each index
    // exactly once.
    everyIndex.push_back(static_cast<std::uint8_t>((i * 11) % 256));
  }
  struct Case {
    const char* label;
    int width;
    int height;
    Bytes table;  // R, G, B per entry
    // Holds width x height indices without padding; PaddedRows adds that when the stream is built.
    Bytes indices;
  } cases[] = {
      {"one entry, width 3", 3, 2, {10, 20, 30}, {0, 0, 0, 0, 0, 0}},
      {"two entries, width 1", 1, 3, {1, 2, 3, 250, 251, 252}, {1, 0, 1}},
      {"two entries, width 5", 5, 2, {1, 2, 3, 250, 251, 252}, {0, 1, 1, 0, 1, 1, 1, 0, 0, 0}},
      {"two entries, width 4 (no padding)", 4, 2, {1, 2, 3, 250, 251, 252}, {0, 1, 1, 0, 1, 0, 0, 1}},
      {"256 entries, width 15", 15, 18, bigTable, everyIndex},
  };
  for (const Case& c : cases) {
    // Padding of 0xFF would be an index past every table but the largest.
    const Bytes stream =
        Zlib(Concat({c.table, PaddedRows(c.indices, static_cast<std::size_t>(c.width), 0xFF)}));
    // The table lies at the front of the same compressed stream as the rows. Its size is passed as
    // one less than the count, so 256 entries go in as 255 and still fit a byte.
    const int entries = static_cast<int>(c.table.size() / 3);
    SCOPED_TRACE(c.label);
    const Outcome got = RunLossless(LosslessData(3, c.width, c.height, stream, entries - 1), 1);
    EXPECT_EQ(got.result.format, 3);
    EXPECT_EQ(got.result.width, c.width);
    EXPECT_EQ(got.result.height, c.height);
    ExpectPng(got, c.width, c.height, 3, LookUp(c.indices, c.table, 3));
  }
}

// Premultiplied stored colours with the un-premultiplied colours they stand
// for, rounded to nearest and clamped.
struct Premultiplied {
  // With alpha 0 there is no colour to recover and no division to be done, so the output is black
  // whatever was stored, as the row with 77, 200, 255 shows.
  std::uint8_t alpha;
  // May be larger than alpha, which true premultiplied data never has: 200 under alpha 128 would
  // come to about 398 and is clamped to 255.
  std::uint8_t red, green, blue;           // as stored
  // Each is stored * 255 / alpha. For alpha 128, 64 gives 127.5 and is rounded up to 128, while 90
  // gives 179.3 and becomes 179.
  std::uint8_t outRed, outGreen, outBlue;  // as written
} const kPremultiplied[] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 77, 200, 255, 0, 0, 0},
    {1, 0, 1, 2, 0, 255, 255},
    {2, 1, 2, 0, 128, 255, 0},
    {3, 1, 2, 3, 85, 170, 255},
    {128, 0, 1, 3, 0, 2, 6},
    {128, 64, 127, 128, 128, 253, 255},
    {128, 200, 255, 90, 255, 255, 179},
    {200, 150, 0, 199, 191, 0, 254},
    {255, 0, 1, 100, 0, 1, 100},
    {255, 254, 255, 7, 254, 255, 7},
};

TEST(LosslessPictures, ColourMappedVersion2UnpremultipliesItsTable) {
  Bytes table;     // R, G, B, A as stored
  Bytes expected;  // R, G, B, A as written
  for (const Premultiplied& p : kPremultiplied) {
    // Alpha comes last in a version 2 table entry, unlike the 32-bit pixels of format 5, where it
    // comes first.
    table.insert(table.end(), {p.red, p.green, p.blue, p.alpha});
    expected.insert(expected.end(), {p.outRed, p.outGreen, p.outBlue, p.alpha});
  }
  const std::uint8_t entries = static_cast<std::uint8_t>(std::size(kPremultiplied));
  Bytes indices;
  for (int i = 0; i < 7 * 3; ++i) {
    // 5 and the 11 entries have no common factor, so the first 11 of the 21 pixels already visit
    // the whole table.
    indices.push_back(static_cast<std::uint8_t>((i * 5) % entries));
  }
  // Rows of 7 get one padding byte. Its 0xFF is far past the last index, 10, so treating it as a
  // pixel would be reported as a problem.
  const Bytes stream = Zlib(Concat({table, PaddedRows(indices, 7, 0xFF)}));
  ExpectPng(RunLossless(LosslessData(3, 7, 3, stream, entries - 1), 2), 7, 3, 4,
            LookUp(indices, expected, 4));
}

TEST(LosslessPictures, Rgb15ExpandsFiveBitsToEight) {
  struct Pixel {
    // The top bit is unused and the rest is five bits each of red, green and blue. 0x2A83 and
    // 0xAA83 differ only in that top bit and must give the same colour.
    std::uint16_t stored;  // big-endian in the stream
    // Five bits become eight by repeating the top three at the bottom: 20 gives 160 + 5 = 165.
    // This is not the same as scaling by 255 / 31 and rounding, which would turn 3 into 25 where
    // 24 is expected here.
    std::uint8_t red, green, blue;
  } const pixels[] = {
      {0x0000, 0, 0, 0},     {0x7FFF, 255, 255, 255}, {0x8000, 0, 0, 0},   {0xFFFF, 255, 255, 255},
      {0x7C00, 255, 0, 0},   {0x03E0, 0, 255, 0},     {0x001F, 0, 0, 255}, {0x0421, 8, 8, 8},
      {0x4000, 132, 0, 0},   {0x01E0, 0, 123, 0},     {0x0002, 0, 0, 16},  {0x001E, 0, 0, 247},
      {0x2A83, 82, 165, 24}, {0xAA83, 82, 165, 24},   {0x0001, 0, 0, 8},
  };
  // Odd widths need two bytes of padding per row, and width 2 needs none, so both kinds of row are
  // covered.
  for (const int width : {1, 2, 3, 5}) {
    // Rounded up so that all 15 colours are used at each width. Width 2 gives 8 rows, and the
    // sixteenth pixel starts the list again.
    const int height = (static_cast<int>(std::size(pixels)) + width - 1) / width;
    Bytes stored;
    Bytes expected;
    for (int i = 0; i < width * height; ++i) {
      const Pixel& p = pixels[static_cast<std::size_t>(i) % std::size(pixels)];
      stored.insert(stored.end(),
                    {static_cast<std::uint8_t>(p.stored >> 8), static_cast<std::uint8_t>(p.stored)});
      expected.insert(expected.end(), {p.red, p.green, p.blue});
    }
    // Padding of all ones, so that reading it as a pixel shows as white.
    const Bytes stream = Zlib(PaddedRows(stored, static_cast<std::size_t>(2 * width), 0xFF));
    SCOPED_TRACE("width " + std::to_string(width));
    ExpectPng(RunLossless(LosslessData(4, width, height, stream), 1), width, height, 3, expected);
  }
}

TEST(LosslessPictures, Rgb32Version1SkipsTheReservedByte) {
  // Four-byte pixels keep rows aligned at any width, which is why the rows below are compressed
  // without padding.
  for (const int width : {1, 3, 6}) {
    const int height = 4;
    Bytes stored;
    Bytes expected;
    for (int i = 0; i < width * height; ++i) {
      const auto red = static_cast<std::uint8_t>(i * 37 + 1);
      const auto green = static_cast<std::uint8_t>(255 - i * 3);
      const auto blue = static_cast<std::uint8_t>(i * 101);
      // The reserved byte changes from pixel to pixel and is never 0 or 255, so using it as a
      // colour or as alpha would show.
      stored.insert(stored.end(), {static_cast<std::uint8_t>(0x5A + i), red, green, blue});
      expected.insert(expected.end(), {red, green, blue});
    }
    const Bytes stream = Zlib(stored);
    SCOPED_TRACE("width " + std::to_string(width));
    ExpectPng(RunLossless(LosslessData(5, width, height, stream), 1), width, height, 3, expected);
  }
}

TEST(LosslessPictures, Argb32Version2Unpremultiplies) {
  Bytes stored;    // A, R, G, B
  Bytes expected;  // R, G, B, A
  for (const Premultiplied& p : kPremultiplied) {
    // The same colours as in the table test, but with alpha stored first; the output order stays
    // R, G, B, A.
    stored.insert(stored.end(), {p.alpha, p.red, p.green, p.blue});
    expected.insert(expected.end(), {p.outRed, p.outGreen, p.outBlue, p.alpha});
  }
  const int width = static_cast<int>(std::size(kPremultiplied));
  // The same row twice, so a second row that starts at the wrong offset gives different pixels.
  const Bytes stream = Zlib(Concat({stored, stored}));
  ExpectPng(RunLossless(LosslessData(5, width, 2, stream), 2), width, 2, 4, Concat({expected, expected}));
}

// Surplus data is accepted only as long as it is intact: DamageAfterTheLastRow holds the other
// half of this rule.
TEST(LosslessPictures, WhatFollowsTheLastRowIsIgnored) {
  const Bytes pixels = {0, 10, 20, 30, 0, 40, 50, 60};  // two reserved-byte RGB pixels
  const Bytes expected = {10, 20, 30, 40, 50, 60};
  struct Case {
    const char* label;
    Bytes data;
  } cases[] = {
      {"a further row in the stream", LosslessData(5, 2, 1, Zlib(Concat({pixels, pixels})))},
      {"bytes after the stream", LosslessData(5, 2, 1, Concat({Zlib(pixels), Pattern(100)}))},
      // Longer than is inflated in search of the checksum.
      {"a long tail in the stream", LosslessData(5, 2, 1, Zlib(Concat({pixels, Pattern(600000)})))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectPng(RunLossless(c.data, 1), 2, 1, 3, expected);
  }
}

TEST(LosslessPictures, AllowedExtremesAreWritten) {
  struct Case {
    int width;
    // 8191 is the longest side accepted; SizesPlayersRefuseAreNotDecoded checks that 8192 is
    // refused in either direction.
    int height;
  } cases[] = {{8191, 1}, {1, 8191}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::size_t count = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    Bytes stored;
    Bytes expected;
    for (std::size_t i = 0; i < count; ++i) {
      // A period of 253 does not line up with blocks of 256 or other powers of two, so pixels
      // moved by a whole block would not match.
      const auto value = static_cast<std::uint8_t>(i % 253);
      stored.insert(stored.end(), {0, value, static_cast<std::uint8_t>(255 - value), 7});
      expected.insert(expected.end(), {value, static_cast<std::uint8_t>(255 - value), 7});
    }
    ExpectPng(RunLossless(LosslessData(5, c.width, c.height, Zlib(stored)), 1), c.width, c.height, 3,
              expected);
  }
}

// --- bad data ---------------------------------------------------------------

// Nothing must have been written for a picture that is not decoded.
void ExpectRefused(const Outcome& got, PictureProblem problem) {
  EXPECT_EQ(got.result.problem, problem) << static_cast<int>(got.result.problem);
  // RunLossless has already opened the file, so an empty one means the encoder refused before
  // writing even the PNG signature.
  EXPECT_TRUE(got.file.empty());
}

TEST(LosslessPictures, UnknownFormatsAreNotDecoded) {
  const Bytes stream = Zlib(Repeat(0, 64));
  for (int version = 1; version <= 2; ++version) {
    for (int format = 0; format < 256; ++format) {
      // Format 4, the 15-bit one, is known only in version 1; in version 2 it must be refused like
      // any other unknown number.
      if (format == 3 || format == 5 || (format == 4 && version == 1)) {
        continue;
      }
      SCOPED_TRACE("version " + std::to_string(version) + ", format " + std::to_string(format));
      // 300 needs both bytes of the width field, so a reader that took only the low byte would
      // report 44.
      const Outcome got = RunLossless(LosslessData(format, 300, 2, stream), version);
      ExpectRefused(got, PictureProblem::kUnknownFormat);
      EXPECT_EQ(got.result.format, format);
      EXPECT_EQ(got.result.width, 300);
      EXPECT_EQ(got.result.height, 2);
    }
  }
  // Cut after the format byte: the format still tells.
  const Outcome cut = RunLossless({7, 1}, 1);
  // The unknown format takes precedence over the missing bytes. A known format cut inside its
  // header is reported as kDataCutShort instead, as StreamsThatEndEarly checks.
  ExpectRefused(cut, PictureProblem::kUnknownFormat);
  EXPECT_EQ(cut.result.format, 7);
  // Only one of the width's two bytes is there, so no partial value may be reported.
  EXPECT_EQ(cut.result.width, 0);
}

TEST(LosslessPictures, SizesPlayersRefuseAreNotDecoded) {
  struct Case {
    int width;
    int height;
    // There is a limit on the pixel count besides the one on each side: 4096 x 4096 is refused at
    // 16777216 pixels although both sides are allowed. A side of 0 is reported as kNoPixels, not
    // as a size that is too large.
    PictureProblem problem;
  } cases[] = {
      {8192, 1, PictureProblem::kTooLarge},      {1, 8192, PictureProblem::kTooLarge},
      {4096, 4096, PictureProblem::kTooLarge},   {8191, 2049, PictureProblem::kTooLarge},
      {65535, 65535, PictureProblem::kTooLarge}, {0, 5, PictureProblem::kNoPixels},
      {5, 0, PictureProblem::kNoPixels},         {0, 0, PictureProblem::kNoPixels},
  };
  for (const Case& c : cases) {
    // Format 3 would normally go on with its table size, which is absent here, so the dimensions
    // have to be judged before that byte is read.
    for (const int format : {3, 5}) {
      SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", format " +
                   std::to_string(format));
      // No data after the header: none may be needed.
      const Outcome got = RunLossless(LosslessData(format, c.width, c.height, {}), 2);
      ExpectRefused(got, c.problem);
      // The dimensions are reported even for a refused picture, so that the caller can say what
      // was wrong with it.
      EXPECT_EQ(got.result.width, c.width);
      EXPECT_EQ(got.result.height, c.height);
    }
  }
}

TEST(LosslessPictures, IndexPastTheTable) {
  struct Case {
    const char* label;
    int entries;
    // An index is valid when it is below the entry count: with 255 entries, 254 is the last good
    // one. With 256 entries no byte can be out of range.
    Bytes indices;  // 3 x 2 pixels
    PictureProblem problem;
  } cases[] = {
      {"1 entry, index 1", 1, {0, 0, 0, 0, 1, 0}, PictureProblem::kIndexPastTable},
      {"2 entries, index 2 last", 2, {0, 1, 0, 1, 0, 2}, PictureProblem::kIndexPastTable},
      {"255 entries, index 255 first", 255, {255, 0, 0, 0, 0, 0}, PictureProblem::kIndexPastTable},
      {"255 entries, index 254", 255, {254, 0, 0, 0, 0, 254}, PictureProblem::kNone},
      {"256 entries, index 255", 256, {255, 0, 0, 0, 0, 255}, PictureProblem::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes table = Repeat(9, static_cast<std::size_t>(c.entries) * 3);
    // Padding with 0, a valid index in every table, leaves the pixels themselves as the only
    // possible cause of a problem.
    const Bytes data =
        LosslessData(3, 3, 2, Zlib(Concat({table, PaddedRows(c.indices, 3, 0)})), c.entries - 1);
    EXPECT_EQ(RunLossless(data, 1).result.problem, c.problem);
  }
}

TEST(LosslessPictures, DamagedStreams) {
  const Bytes pixels = Repeat(0x40, 4 * 4 * 3);
  const Bytes good = Zlib(pixels);
  Bytes badHeader = good;
  // The two zlib header bytes, read as one big-endian number, must be a multiple of 31. Changing
  // the lowest bit moves that number by one and breaks the check.
  badHeader[1] ^= 1;
  struct Case {
    const char* label;
    // The handmade streams have valid two-byte headers, so the fault is met after them. In 0x07
    // the block type bits are 3, which deflate reserves; the stored block gives length 5, but its
    // complement is 0 instead of 0xFFFA; 0xBB sets the dictionary flag.
    Bytes stream;
  } cases[] = {
      {"header check", badHeader},
      {"not zlib at all", Text("GIF89a, and more of it")},
      {"reserved block type", {0x78, 0x01, 0x07, 0x00}},
      {"stored block lengths that disagree", {0x78, 0x01, 0x01, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5}},
      {"a preset dictionary", {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Most of these are also too short for the picture, yet the answer must be damage and not
    // kDataCutShort: more bytes would not repair them.
    EXPECT_EQ(RunLossless(LosslessData(5, 4, 3, c.stream), 1).result.problem, PictureProblem::kDamagedData);
  }
}

// Rows that decode whole prove nothing until the stream's end is reached:
// damage or a wrong checksum past the last row, right after it or after
// more decoded bytes, is damage.
TEST(LosslessPictures, DamageAfterTheLastRow) {
  const Bytes rows = {0, 10, 20, 30, 0, 40, 50, 60, 0, 1, 2, 3, 0, 4, 5, 6};  // 2 x 2 reserved-byte RGB
  // With 5000 further bytes behind the rows, the damage can lie well beyond the point where the
  // last pixel was decoded.
  const Bytes more = Concat({rows, Pattern(5000)});
  for (const DamagedStream& c : DamagedPastTheData(rows, more)) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunLossless(LosslessData(5, 2, 2, c.stream), 1).result.problem, PictureProblem::kDamagedData);
  }
  // The undamaged long stream still decodes, so the failures above come from the damage and not
  // from the extra bytes.
  ExpectPng(RunLossless(LosslessData(5, 2, 2, Zlib(more)), 1), 2, 2, 3,
            {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5, 6});
}

TEST(LosslessPictures, StreamsThatEndEarly) {
  const Bytes table = {1, 2, 3, 4, 5, 6};
  const Bytes rows = PaddedRows({0, 1, 1, 0, 1, 0}, 3, 0);  // 3 x 2
  const Bytes whole = Zlib(Concat({table, rows}));
  struct Case {
    const char* label;
    // Several of these are complete zlib streams with correct checksums that merely hold too
    // little. Without the last padding byte there are 13 bytes instead of 14, which counts as cut
    // short although all six pixels are present.
    Bytes data;
  } cases[] = {
      {"empty stream", LosslessData(3, 3, 2, Zlib({}), 1)},
      {"table cut short", LosslessData(3, 3, 2, Zlib({1, 2, 3, 4}), 1)},
      {"table only", LosslessData(3, 3, 2, Zlib(table), 1)},
      {"last row without its padding",
       LosslessData(3, 3, 2, Zlib(Concat({table, Bytes(rows.begin(), rows.end() - 1)})), 1)},
      {"the checksum cut off", LosslessData(3, 3, 2, Bytes(whole.begin(), whole.end() - 4), 1)},
      {"no table size", LosslessData(3, 3, 2, {})},
      {"header without its height", {5, 4, 0, 3}},
      {"nothing at all", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunLossless(c.data, 1).result.problem, PictureProblem::kDataCutShort);
  }
}

// Every cut of the tag's data, even one that keeps every row, is a problem.
TEST(LosslessPictures, EveryCutOfATagEndsCleanly) {
  Bytes argb;
  for (int i = 0; i < 3 * 3; ++i) {
    // Alpha 255 leaves the colours unchanged, so the expected pixels are the stored ones with
    // alpha moved to the end.
    argb.insert(argb.end(), {255, static_cast<std::uint8_t>(i * 20), 7, static_cast<std::uint8_t>(200 - i)});
  }
  struct Case {
    const char* label;
    int version;
    Bytes data;
    int width, height, channels;
    Bytes expected;
  } cases[] = {
      {"colour-mapped",
       1,
       LosslessData(3, 3, 2, Zlib(Concat({{1, 2, 3, 4, 5, 6}, PaddedRows({0, 1, 1, 0, 1, 0}, 3, 0)})), 1),
       3,
       2,
       3,
       {1, 2, 3, 4, 5, 6, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3}},
      {"15-bit",
       1,
       LosslessData(4, 1, 2, Zlib({0x7C, 0x00, 0, 0, 0x00, 0x1F, 0, 0})),
       1,
       2,
       3,
       {255, 0, 0, 0, 0, 255}},
      {"ARGB", 2, LosslessData(5, 3, 3, Zlib(argb)), 3, 3, 4, {0,   7,   200, 255, 20,  7,   199, 255, 40,
                                                               7,   198, 255, 60,  7,   197, 255, 80,  7,
                                                               196, 255, 100, 7,   195, 255, 120, 7,   194,
                                                               255, 140, 7,   193, 255, 160, 7,   192, 255}},
  };
  for (const Case& c : cases) {
    // Starts with no bytes at all and stops one short of the full size, so the longest cut lacks
    // only the last byte of the checksum.
    for (std::size_t length = 0; length < c.data.size(); ++length) {
      SCOPED_TRACE(std::string(c.label) + ", first " + std::to_string(length) + " bytes");
      const Outcome got =
          RunLossless(Bytes(c.data.begin(), c.data.begin() + static_cast<std::ptrdiff_t>(length)), c.version);
      EXPECT_EQ(got.result.problem, PictureProblem::kDataCutShort) << static_cast<int>(got.result.problem);
    }
    SCOPED_TRACE(c.label);
    // The uncut data must decode, which shows that the cut alone caused each failure above.
    ExpectPng(RunLossless(c.data, c.version), c.width, c.height, c.channels, c.expected);
  }
}

// Any one bit flipped in the stream: a problem, or the right picture.
TEST(LosslessPictures, EveryBitFlipIsCaughtOrHarmless) {
  Bytes argb;
  for (int i = 0; i < 5 * 4; ++i) {
    // The largest value is 19 * 13 = 247, so nothing wraps, and red stays at or below alpha as
    // premultiplied colour should.
    argb.insert(argb.end(), {static_cast<std::uint8_t>(i * 13), static_cast<std::uint8_t>(i * 13 / 2), 3, 0});
  }
  const Bytes stream = Zlib(argb);
  // The flips are compared with what the unflipped stream decodes to, so this test needs no
  // expected colours of its own.
  const Outcome reference = RunLossless(LosslessData(5, 5, 4, stream), 2);
  ASSERT_EQ(reference.result.problem, PictureProblem::kNone);
  for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
    SCOPED_TRACE("bit " + std::to_string(bit));
    Bytes flipped = stream;
    // Counts from the lowest bit of each byte: bit 10 is bit 2 of byte 1.
    flipped[bit / 8] ^= static_cast<std::uint8_t>(1U << (bit % 8));
    const Outcome got = RunLossless(LosslessData(5, 5, 4, flipped), 2);
    // A flip can be harmless, for instance in the unused bits that fill up the last deflate byte
    // before the checksum.
    if (got.result.problem == PictureProblem::kNone) {
      ExpectPng(got, 5, 4, 4, reference.png.pixels);
    } else {
      // Both answers are possible, since a changed length or code can make the stream invalid or
      // make it run out before its end is reached.
      EXPECT_TRUE(got.result.problem == PictureProblem::kDamagedData ||
                  got.result.problem == PictureProblem::kDataCutShort)
          << static_cast<int>(got.result.problem);
    }
  }
}

// --- output -----------------------------------------------------------------

TEST(LosslessPictures, AFullDiskIsAWriteFailure) {
  // Noise, so that the PNG is larger than the output's buffer.
  Bytes stored;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 256 * 256; ++i) {
    // A fixed seed gives the same noise on each run, and unsigned overflow wraps by definition.
    // The lowest byte is left out below because the low bits of such a generator repeat after a
    // short period.
    seed = seed * 1103515245U + 12345U;
    stored.insert(stored.end(),
                  {0, static_cast<std::uint8_t>(seed >> 24), static_cast<std::uint8_t>(seed >> 16),
                   static_cast<std::uint8_t>(seed >> 8)});
  }
  const Bytes data = LosslessData(5, 256, 256, Zlib(stored));
  // Kept outside the source so that it can be read after the encoder returns, which is why this
  // test does not go through RunLossless.
  std::size_t position = 0;
  BinaryFile output;
  // On Linux this device opens normally and then fails each write with "no space left", so the
  // status check below passes and the error appears only once the buffer is written out.
  output.OpenWrite("/dev/full");
  ASSERT_EQ(output.Status(), FileOk);
  MemorySource source(data, position);
  const PictureResult result = EncodeLosslessPng(source, 1, output);
  EXPECT_EQ(result.problem, PictureProblem::kWriteFailed);
  // It stopped at the failure instead of decoding on to the end.
  EXPECT_LT(position, data.size());
  output.Close();
}

}  // namespace
