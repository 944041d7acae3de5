// Writes the demo movie: two DefineBits pictures sharing one JPEGTables tag,
// DefineBitsJPEG2 pictures in both stored layouts, and a DefineBitsJPEG3
// picture with its alpha channel, all real JPEG data.
//   make_demo demo/demo.swf
#include <cstdio>

#include "tests/support/JpegStreams.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;

// The alpha channel as a zlib stream of one stored block: fully opaque.
Bytes OpaqueAlpha(std::size_t pixels) {
  const Bytes alpha(pixels, 0xFF);
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t v : alpha) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  const std::uint32_t adler = b << 16 | a;
  const auto length = static_cast<std::uint16_t>(pixels);
  return swftest::Concat({{0x78, 0x01, 0x01},
                          swftest::Word(length),
                          swftest::Word(static_cast<std::uint16_t>(~length)),
                          alpha,
                          {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                           static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)}});
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "use: make_demo OUTPUT.swf\n");
    return 2;
  }
  using swftest::ImageBody;
  // Both DefineBits pictures must share the tables, so they come from one encoder setting.
  const auto first = swftest::EncodeJpeg(swftest::TestPicture(160, 120, 1), 80);
  const auto second = swftest::EncodeJpeg(swftest::TestPicture(160, 120, 2), 80);
  const auto third = swftest::EncodeJpeg(swftest::TestPicture(200, 150, 3), 85);
  const auto fourth = swftest::EncodeJpeg(swftest::TestPicture(120, 90, 4), 75);
  const auto fifth = swftest::EncodeJpeg(swftest::TestPicture(64, 64, 5), 90);

  const Bytes jpeg3 = swftest::Concat({swftest::DWord(static_cast<std::uint32_t>(fifth.complete.size())),
                                       fifth.complete, OpaqueAlpha(64 * 64)});
  const Bytes movie =
      swftest::SwfBuilder()
          .Version(6)
          .FrameArea(0, 0, 550, 400)
          .FrameRate(0, 12)
          .FrameCount(1)
          .Tag(swftest::kSetBackgroundColor, {0xFF, 0xFF, 0xFF})
          .Tag(swftest::kJpegTables, first.tables)
          .Tag(swftest::kDefineBits, ImageBody(1, first.image))
          .Tag(swftest::kDefineBits, ImageBody(2, second.image))
          .Tag(swftest::kDefineBitsJpeg2, ImageBody(3, swftest::Concat({third.tables, third.image})))
          .Tag(swftest::kDefineBitsJpeg2,
               ImageBody(4, swftest::Concat({{0xFF, 0xD9, 0xFF, 0xD8}, fourth.complete})))
          .Tag(swftest::kDefineBitsJpeg3, ImageBody(5, jpeg3))
          .Tag(swftest::kShowFrame, {})
          .End()
          .Build();
  swftest::WriteFile(argv[1], movie);
  return 0;
}
