// DefineBitsJPEG3 and DefineBitsJPEG4 pictures: JPEG streams made with
// libjpeg and alpha made here, run through the library and read back with
// libpng. The colours must be libjpeg's own decoding of the same stream, the
// alpha the bytes that went in.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

// jpeglib.h needs FILE and size_t declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include "binfile/BinaryFile.hpp"
#include "pictures/Picture.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/PngFiles.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Builds JPEG streams and zlib-packed alpha in memory, passes them through EncodeJpegAlphaPng by
// way of files in a temporary folder, and examines the PNG or the problem that comes back. Good
// pictures go from EncodeKind and MakeAlpha through RunJpegAlpha to ExpectRgbaPng, with
// ExpectedRgba working out the pixels separately. The tests for bad input damage or cut one of the
// two streams and leave the other whole, so the reported problem can be traced to one cause.
// Several also run the undamaged data, to show that the damage made the difference.
enum class Kind { kColour, kGray, kProgressive, kGrayProgressive };

// A JPEG of `picture` as libjpeg writes it; gray ones take the green channel.
Bytes EncodeKind(const Picture& picture, Kind kind, int quality = 85) {
  if (kind == Kind::kColour) {
    return EncodeJpeg(picture, quality).complete;
  }
  const bool gray = kind == Kind::kGray || kind == Kind::kGrayProgressive;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  // The error manager has to be in place before jpeg_create_compress, which already reports
  // through it. The standard one ends the process on a fatal error.
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // Starting from null makes jpeg_mem_dest allocate the buffer itself.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width);
  cinfo.image_height = static_cast<JDIMENSION>(picture.height);
  cinfo.input_components = gray ? 1 : 3;
  cinfo.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the colour space set just above, and they would overwrite a quality or
  // progression chosen earlier.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Plain colour returned at the top, so every kind here except kGray is progressive.
  if (kind != Kind::kGray) {
    jpeg_simple_progression(&cinfo);
  }
  jpeg_start_compress(&cinfo, TRUE);
  // The row is three bytes a pixel wide even for gray, because its size is also the stride into
  // the source picture. Gray uses only the first third of it.
  Bytes row(static_cast<std::size_t>(picture.width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::size_t start = static_cast<std::size_t>(cinfo.next_scanline) * row.size();
    for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x) {
      if (gray) {
        row[x] = picture.rgb[start + 3 * x + 1];
      } else {
        std::copy_n(&picture.rgb[start + 3 * x], 3, &row[3 * x]);
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer's address and size are final only after jpeg_finish_compress. jpeg_destroy_compress
  // does not release this buffer, so it is copied and then freed by hand.
  Bytes stream(buffer, buffer + size);
  std::free(buffer);
  return stream;
}

// Alpha that differs from pixel to pixel and row to row.
Bytes MakeAlpha(int width, int height) {
  Bytes alpha;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The sum wraps at 256: at x = 36, y = 22 it is 252 + 286 + 2 = 540, stored as 28.
      alpha.push_back(static_cast<std::uint8_t>(x * 7 + y * 13 + (x * y) % 5));
    }
  }
  return alpha;
}

// The colours as libjpeg decodes them, with `alpha` after each pixel.
Bytes ExpectedRgba(const Bytes& jpeg, const Bytes& alpha) {
  const Decoded decoded = DecodeJpeg(jpeg);
  EXPECT_TRUE(decoded.ok) << decoded.error;
  Bytes rgba;
  // Stops at the shorter of the two, so a failed decoding gives too few pixels and a mismatch
  // instead of a read past the end.
  for (std::size_t i = 0; i < alpha.size() && 3 * i + 2 < decoded.picture.rgb.size(); ++i) {
    rgba.insert(rgba.end(), decoded.picture.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i),
                decoded.picture.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i + 3));
    rgba.push_back(alpha[i]);
  }
  return rgba;
}

// `file` and `png` stay empty when the caller names the output path. `alphaRead` is counted
// through the MemorySource and shows how much of the alpha stream was asked for.
struct Outcome {
  PictureResult result;
  Bytes file;
  DecodedPng png;
  std::size_t alphaRead = 0;
};

// `junk` bytes come before the JPEG in its file and are skipped first.
Outcome RunJpegAlpha(const Bytes& jpeg, const Bytes& alphaStream, const Bytes& junk = {},
                     const std::string& outputPath = "") {
  TempDir dir;
  WriteFile(dir / "picture.jpg", Concat({junk, jpeg}));
  const std::string path = outputPath.empty() ? dir / "picture.png" : outputPath;
  Outcome outcome;
  {
    // The block ends the life of both files before the result is read back.
    BinaryFile input;
    input.OpenRead((dir / "picture.jpg").c_str());
    EXPECT_EQ(input.Status(), FileOk);
    // Leaves the input standing at the first byte of the JPEG, which is where the encoder has to
    // begin.
    input.Skip(static_cast<std::int32_t>(junk.size()));
    BinaryFile output;
    output.OpenWrite(path.c_str());
    EXPECT_EQ(output.Status(), FileOk);
    MemorySource alpha(alphaStream, outcome.alphaRead);
    outcome.result = EncodeJpegAlphaPng(input, alpha, output);
    // Closing writes out what is still buffered; read any earlier, the PNG could be incomplete.
    output.Close();
  }
  // An output path given by a caller may be a device such as /dev/full, which yields zero bytes
  // without end when read.
  if (outputPath.empty()) {
    outcome.file = ReadFile(path);
    outcome.png = DecodePng(outcome.file);
  }
  return outcome;
}

void ExpectRgbaPng(const Outcome& got, int width, int height, const Bytes& pixels) {
  // Nothing below means much after a failure, so the helper stops here. That ends the helper only,
  // and the calling test goes on.
  ASSERT_EQ(got.result.problem, PictureProblem::kNone) << static_cast<int>(got.result.problem);
  EXPECT_EQ(got.result.width, width);
  EXPECT_EQ(got.result.height, height);
  ASSERT_TRUE(got.png.ok) << got.png.error;
  EXPECT_FALSE(got.png.warned);
  EXPECT_EQ(got.png.width, width);
  EXPECT_EQ(got.png.height, height);
  EXPECT_EQ(got.png.colorType, PNG_COLOR_TYPE_RGB_ALPHA);
  EXPECT_EQ(got.png.bitDepth, 8);
  EXPECT_FALSE(got.png.interlaced);
  EXPECT_EQ(got.png.pixels, pixels);
}

// The offset of the first frame header (SOF0 to SOF2), or 0.
std::size_t FrameHeader(const Bytes& jpeg) {
  // Starts after the two bytes of the start-of-image marker. That also leaves 0 free to mean that
  // no header was found.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t marker = jpeg[at + 1];
    if (marker >= 0xC0 && marker <= 0xC2) {
      return at;
    }
    const std::size_t high = jpeg[at + 2];
    const std::size_t low = jpeg[at + 3];
    // The length is big-endian and counts its own two bytes but not the marker's. A segment at
    // offset 2 with length 00 10 is 16 bytes long, so the next one is at 2 + 2 + 16 = 20.
    at += 2 + (high << 8 | low);
  }
  return 0;
}

// The same stream with another size in its frame header.
Bytes WithSize(Bytes jpeg, int width, int height) {
  const std::size_t frame = FrameHeader(jpeg);
  EXPECT_NE(frame, 0U);
  // After the marker (2 bytes), length (2) and precision (1) come the height at 5 and the width at
  // 7, high byte first. A width of 8191 is stored as 1F FF. The coded image data stays as it was.
  jpeg[frame + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[frame + 6] = static_cast<std::uint8_t>(height & 0xFF);
  jpeg[frame + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[frame + 8] = static_cast<std::uint8_t>(width & 0xFF);
  return jpeg;
}

// --- good pictures ----------------------------------------------------------

TEST(JpegAlphaPictures, ColoursAsDecodedWithTheirAlpha) {
  // Sizes such as 37 x 23 are no multiple of 8, so the blocks at the right and bottom edges are
  // only partly used.
  struct Case {
    const char* label;
    int width;
    int height;
    Kind kind;
    int quality;
  } cases[] = {
      {"colour, odd size", 37, 23, Kind::kColour, 85},
      {"colour, quality 100", 16, 16, Kind::kColour, 100},
      {"colour, one pixel", 1, 1, Kind::kColour, 85},
      {"grayscale", 30, 17, Kind::kGray, 90},
      {"progressive", 40, 30, Kind::kProgressive, 75},
      {"grayscale progressive", 9, 31, Kind::kGrayProgressive, 75},
  };
  for (const Case& c : cases) {
    const Bytes jpeg = EncodeKind(TestPicture(c.width, c.height, 3), c.kind, c.quality);
    const Bytes alpha = MakeAlpha(c.width, c.height);
    const Bytes expected = ExpectedRgba(jpeg, alpha);
    {
      SCOPED_TRACE(c.label);
      const Outcome got = RunJpegAlpha(jpeg, Zlib(alpha));
      ExpectRgbaPng(got, c.width, c.height, expected);
      // A gray JPEG still gives an RGBA file, so red, green and blue must be equal in each group
      // of four bytes.
      if (c.kind == Kind::kGray && got.png.ok) {
        for (std::size_t i = 0; i + 3 < got.png.pixels.size(); i += 4) {
          EXPECT_EQ(got.png.pixels[i], got.png.pixels[i + 1]);
          EXPECT_EQ(got.png.pixels[i], got.png.pixels[i + 2]);
        }
      }
    }
  }
}

TEST(JpegAlphaPictures, TheJpegIsReadFromTheFilesPosition) {
  const Bytes jpeg = EncodeKind(TestPicture(20, 10, 1), Kind::kColour);
  const Bytes alpha = MakeAlpha(20, 10);
  ExpectRgbaPng(RunJpegAlpha(jpeg, Zlib(alpha), Text("junk!")), 20, 10, ExpectedRgba(jpeg, alpha));
}

TEST(JpegAlphaPictures, AlphaAfterTheLastRowIsIgnored) {
  const Bytes jpeg = EncodeKind(TestPicture(8, 4, 2), Kind::kColour);
  const Bytes alpha = MakeAlpha(8, 4);
  const Bytes expected = ExpectedRgba(jpeg, alpha);
  // The first row holds 8 more alpha values inside the stream, one row too many. The second has 50
  // bytes after the stream's end, which are not part of it.
  struct Case {
    const char* label;
    Bytes stream;
  } cases[] = {
      {"a further row", Zlib(Concat({alpha, Repeat(1, 8)}))},
      {"bytes after the stream", Concat({Zlib(alpha), Pattern(50)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ExpectRgbaPng(RunJpegAlpha(jpeg, c.stream), 8, 4, expected);
  }
}

// --- bad alpha --------------------------------------------------------------

TEST(JpegAlphaPictures, AlphaShorterThanThePicture) {
  const Bytes jpeg = EncodeKind(TestPicture(12, 5, 4), Kind::kColour);
  const Bytes alpha = MakeAlpha(12, 5);
  const Bytes whole = Zlib(alpha);
  // The picture needs 12 x 5 = 60 alpha bytes, and the rows supply 0, 0, 12, 59 and 60. The last
  // one decodes in full but lacks a byte of the checksum, which still counts as cut short.
  struct Case {
    const char* label;
    Bytes stream;
  } cases[] = {
      {"no alpha data", {}},
      {"an empty stream", Zlib({})},
      {"one row", Zlib(Bytes(alpha.begin(), alpha.begin() + 12))},
      {"all but one byte", Zlib(Bytes(alpha.begin(), alpha.end() - 1))},
      {"the checksum cut off", Bytes(whole.begin(), whole.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunJpegAlpha(jpeg, c.stream).result.problem, PictureProblem::kAlphaCutShort);
  }
}

TEST(JpegAlphaPictures, DamagedAlpha) {
  const Bytes jpeg = EncodeKind(TestPicture(12, 5, 4), Kind::kColour);
  const Bytes good = Zlib(MakeAlpha(12, 5));
  Bytes badHeader = good;
  // The two header bytes, read as one number, must be divisible by 31. Flipping this bit changes
  // that number by 4096, which is no multiple of 31, so the check fails.
  badHeader[0] ^= 0x10;
  // In the second stream 78 01 is a valid header. The low three bits of 07 then announce a last
  // block of type 3, which deflate reserves.
  struct Case {
    const char* label;
    Bytes stream;
  } cases[] = {
      {"header", badHeader},
      {"reserved block type", {0x78, 0x01, 0x07, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunJpegAlpha(jpeg, c.stream).result.problem, PictureProblem::kDamagedData);
  }
}

// Alpha rows that decode whole prove nothing until the stream's end is
// reached: damage or a wrong checksum past the last row is damage.
TEST(JpegAlphaPictures, DamageAfterTheLastRow) {
  const Bytes jpeg = EncodeKind(TestPicture(12, 5, 4), Kind::kColour);
  const Bytes alpha = MakeAlpha(12, 5);
  const Bytes more = Concat({alpha, Pattern(5000)});
  for (const DamagedStream& c : DamagedPastTheData(alpha, more)) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunJpegAlpha(jpeg, c.stream).result.problem, PictureProblem::kDamagedData);
  }
  // The same long data without damage is accepted, so the failures above come from the damage and
  // not from the 5000 further bytes.
  ExpectRgbaPng(RunJpegAlpha(jpeg, Zlib(more)), 12, 5, ExpectedRgba(jpeg, alpha));
}

TEST(JpegAlphaPictures, EveryCutOfTheAlphaEndsCleanly) {
  const Bytes jpeg = EncodeKind(TestPicture(6, 5, 4), Kind::kColour);
  const Bytes alpha = MakeAlpha(6, 5);
  const Bytes expected = ExpectedRgba(jpeg, alpha);
  const Bytes stream = Zlib(alpha);
  // Covers each proper prefix, from no bytes to all but the last. A cut must be told as missing
  // data, not as damage, wherever it falls.
  for (std::size_t length = 0; length < stream.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    const Outcome got =
        RunJpegAlpha(jpeg, Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(got.result.problem, PictureProblem::kAlphaCutShort) << static_cast<int>(got.result.problem);
  }
  ExpectRgbaPng(RunJpegAlpha(jpeg, stream), 6, 5, expected);
}

// --- bad JPEG data ----------------------------------------------------------

TEST(JpegAlphaPictures, JpegsThatLibjpegRejects) {
  const JpegStreams streams = EncodeJpeg(TestPicture(16, 16, 5), 80);
  const Bytes& jpeg = streams.complete;
  // An end-of-image marker in the middle of the entropy-coded data: libjpeg
  // only warns, and fills the rest in.
  Bytes earlyEnd = jpeg;
  earlyEnd[earlyEnd.size() - 40] = 0xFF;
  earlyEnd[earlyEnd.size() - 39] = 0xD9;
  // Several of these make libjpeg warn and carry on with filled-in pixels, for instance a missing
  // end marker. Such a picture counts as undecodable here all the same.
  struct Case {
    const char* label;
    Bytes stream;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", Text("\x89PNG\r\n\x1a\n and then some")},
      {"start of image only", {0xFF, 0xD8}},
      {"tables only", streams.tables},
      {"image without its tables", streams.image},
      {"end-of-image marker missing", Bytes(jpeg.begin(), jpeg.end() - 2)},
      {"an early end-of-image marker", earlyEnd},
      {"height 0", WithSize(jpeg, 16, 0)},
  };
  // The alpha is whole and fits 16 x 16, so it cannot be the reason for a failure.
  const Bytes alpha = Zlib(MakeAlpha(16, 16));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(RunJpegAlpha(c.stream, alpha).result.problem, PictureProblem::kJpegUndecodable);
  }
}

TEST(JpegAlphaPictures, EveryCutOfTheJpegIsUndecodable) {
  const Bytes jpeg = EncodeKind(TestPicture(16, 8, 6), Kind::kColour, 50);
  const Bytes alpha = Zlib(MakeAlpha(16, 8));
  // Even the longest cut, which lacks only the last byte of the end-of-image marker, has to be
  // refused.
  for (std::size_t length = 0; length < jpeg.size(); ++length) {
    SCOPED_TRACE("first " + std::to_string(length) + " bytes");
    EXPECT_EQ(RunJpegAlpha(Bytes(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(length)), alpha)
                  .result.problem,
              PictureProblem::kJpegUndecodable);
  }
  EXPECT_EQ(RunJpegAlpha(jpeg, alpha).result.problem, PictureProblem::kNone);
}

TEST(JpegAlphaPictures, SizesPlayersRefuseAreNotDecoded) {
  const Bytes jpeg = EncodeKind(TestPicture(16, 16, 5), Kind::kColour);
  // The first two rows have few pixels and are refused for a side of 8192. 4096 x 4096 is
  // 16,777,216 pixels and 8191 x 2049 is 16,783,359, so these are refused for their area although
  // both sides are below 8192.
  struct Case {
    int width;
    int height;
  } cases[] = {{8192, 8},
               {8, 8192},
               {4096, 4096},
               {8191, 2049},
               {65500, 65500},
               // Past what libjpeg itself takes.
               {65535, 8},
               {8, 65501}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Only the header claims the large size, the data is still that of a 16 x 16 picture. The
    // empty alpha would give another problem if it were reached before the size check.
    const Outcome got = RunJpegAlpha(WithSize(jpeg, c.width, c.height), {});
    EXPECT_EQ(got.result.problem, PictureProblem::kTooLarge);
    EXPECT_EQ(got.result.width, c.width);
    EXPECT_EQ(got.result.height, c.height);
    EXPECT_TRUE(got.file.empty());
    EXPECT_EQ(got.alphaRead, 0U);
  }
}

// A progressive JPEG is held whole by libjpeg: past its memory, it is refused
// before anything is written.
TEST(JpegAlphaPictures, ProgressiveJpegTooLargeToHoldIsRefused) {
  // 2,250,000 pixels are well under the sizes refused above, so what stops this picture is the
  // memory for its coefficients: at two bytes each, about 4.5 MB.
  const Bytes jpeg = EncodeKind(TestPicture(1500, 1500, 2), Kind::kGrayProgressive, 50);
  const Outcome got = RunJpegAlpha(jpeg, Zlib(MakeAlpha(1500, 1500)));
  EXPECT_EQ(got.result.problem, PictureProblem::kTooLarge);
  EXPECT_EQ(got.result.width, 1500);
  EXPECT_EQ(got.result.height, 1500);
  EXPECT_TRUE(got.file.empty());
}

// --- output -----------------------------------------------------------------

TEST(JpegAlphaPictures, AFullDiskIsAWriteFailure) {
  const Bytes jpeg = EncodeKind(TestPicture(512, 512, 8), Kind::kColour);
  // Noise, so that the PNG is larger than the output's buffer.
  Bytes alpha;
  std::uint32_t seed = 99;
  for (int i = 0; i < 512 * 512; ++i) {
    // The unsigned product wraps at 32 bits by design. The top byte is taken because the low bits
    // of such a generator repeat after short periods.
    seed = seed * 1103515245U + 12345U;
    alpha.push_back(static_cast<std::uint8_t>(seed >> 24));
  }
  const Bytes stream = Zlib(alpha);
  // Writes to /dev/full fail as they would on a disk with no space left.
  const Outcome got = RunJpegAlpha(jpeg, stream, {}, "/dev/full");
  EXPECT_EQ(got.result.problem, PictureProblem::kWriteFailed);
  // Some alpha must be left unread, which shows that the encoder stops at a failed write instead
  // of working through the whole picture.
  EXPECT_LT(got.alphaRead, stream.size());
}

}  // namespace
