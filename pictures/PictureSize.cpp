#include "pictures/PictureSize.hpp"

#include <algorithm>

#include "binfile/Coding.hpp"
#include "pictures/JpegReader.hpp"

namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::uint8_t kGifSignature[] = {'G', 'I', 'F', '8'};

// The signature, the IHDR chunk's length and type, then its width and height.
constexpr std::uint32_t kPngHead = 24;
// The signature and version, then the logical screen's width and height.
constexpr std::uint32_t kGifHead = 10;

}  // namespace

PixelSize ReadPixelSize(BinaryFile& file) {
  const std::uint32_t start = file.Tell();
  std::uint8_t head[kPngHead] = {};
  const std::size_t got = file.ReadBytes(head, sizeof head);
  PixelSize size;
  if (got >= kPngHead && std::equal(std::begin(kPngSignature), std::end(kPngSignature), head)) {
    size = {DecodeBigEndian32(head + 16), DecodeBigEndian32(head + 20)};
  } else if (got >= kGifHead && std::equal(std::begin(kGifSignature), std::end(kGifSignature), head)) {
    size = {DecodeFixed16(head + 6), DecodeFixed16(head + 8)};
  } else {
    file.SetPos(start);
    JpegReader reader(file);
    if (reader.ReadHeader() == PictureProblem::kNone) {
      size = {reader.Width(), reader.Height()};
    }
  }
  file.SetPos(start);
  return size;
}
