// DefineBitsJPEG3 and DefineBitsJPEG4 pictures: the JPEG's colours, row by
// row, with one alpha byte per pixel from a zlib stream.
#include <memory>

#include "decompress/ZlibSource.hpp"
#include "pictures/JpegReader.hpp"
#include "pictures/Picture.hpp"
#include "pictures/PictureLimits.hpp"
#include "pictures/PngWriter.hpp"
#include "pictures/ZlibFill.hpp"

namespace {

// The colours are copied as they are, not scaled by the alpha: 10 20 30 with alpha 128 becomes 10
// 20 30 128.
void MergeAlpha(const std::uint8_t* rgb, const std::uint8_t* alpha, std::uint32_t width, std::uint8_t* rgba) {
  for (std::uint32_t x = 0; x < width; ++x) {
    rgba[4 * x] = rgb[3 * x];
    rgba[4 * x + 1] = rgb[3 * x + 1];
    rgba[4 * x + 2] = rgb[3 * x + 2];
    rgba[4 * x + 3] = alpha[x];
  }
}

// Needs a reader that is decoding and a PNG already started. It holds one row of each kind at a
// time, and the first failure ends it, leaving the PNG unfinished.
PictureProblem WriteRows(JpegReader& reader, ZlibSource& alpha, PngWriter& png, BinaryFile& output) {
  const std::uint32_t width = reader.Width();
  const std::unique_ptr<std::uint8_t[]> rgb(new std::uint8_t[3 * std::size_t{width}]);
  const std::unique_ptr<std::uint8_t[]> alphaRow(new std::uint8_t[width]);
  const std::unique_ptr<std::uint8_t[]> rgba(new std::uint8_t[4 * std::size_t{width}]);
  for (std::uint32_t y = 0; y < reader.Height(); ++y) {
    if (!reader.ReadRow(rgb.get())) {
      return PictureProblem::kJpegUndecodable;
    }
    const PictureProblem filled = Fill(alpha, alphaRow.get(), width, PictureProblem::kAlphaCutShort);
    if (filled != PictureProblem::kNone) {
      return filled;
    }
    MergeAlpha(rgb.get(), alphaRow.get(), width, rgba.get());
    if (!png.WriteRow(rgba.get()) || output.WriteFailed()) {
      return PictureProblem::kWriteFailed;
    }
  }
  // Rows that all decoded are not enough: libjpeg reads on to the end of the image here, and a
  // warning on the way fails the picture too.
  if (!reader.Finish()) {
    return PictureProblem::kJpegUndecodable;
  }
  const PictureProblem ended = CheckEnd(alpha, PictureProblem::kAlphaCutShort);
  if (ended != PictureProblem::kNone) {
    return ended;
  }
  // Both are asked again, since a write may fail after the last row was handed over.
  return png.Finish() && !output.WriteFailed() ? PictureProblem::kNone : PictureProblem::kWriteFailed;
}

// Call it after a ReadHeader that succeeded. Decoding starts before the PNG does, so a JPEG that
// cannot start is reported before png.Start is reached.
PictureProblem DecodeWithAlpha(JpegReader& reader, ByteSource& alpha, BinaryFile& output) {
  const PictureProblem started = reader.StartDecoding();
  if (started != PictureProblem::kNone) {
    return started;
  }
  ZlibSource alphaStream(alpha);
  PngWriter png(output);
  if (!png.Start(reader.Width(), reader.Height(), true)) {
    return PictureProblem::kWriteFailed;
  }
  return WriteRows(reader, alphaStream, png, output);
}

}  // namespace

PictureResult EncodeJpegAlphaPng(BinaryFile& jpeg, ByteSource& alpha, BinaryFile& output) {
  PictureResult result;
  JpegReader reader(jpeg);
  result.problem = reader.ReadHeader();
  // A picture refused as too large still reports the size that the reader has; only an undecodable
  // one leaves the result's size as it was.
  if (result.problem != PictureProblem::kJpegUndecodable) {
    result.width = static_cast<int>(reader.Width());
    result.height = static_cast<int>(reader.Height());
  }
  if (result.problem == PictureProblem::kNone) {
    result.problem = SizeProblem(reader.Width(), reader.Height());
  }
  if (result.problem == PictureProblem::kNone) {
    result.problem = DecodeWithAlpha(reader, alpha, output);
  }
  return result;
}

// Gives 0 when the header cannot be decoded; a 640 by 480 picture gives 307200. No row is decoded.
std::uint64_t JpegPixels(BinaryFile& jpeg) {
  const std::uint32_t start = jpeg.Tell();
  std::uint64_t pixels = 0;
  {
    JpegReader reader(jpeg);
    if (reader.ReadHeader() != PictureProblem::kJpegUndecodable) {
      pixels = std::uint64_t{reader.Width()} * reader.Height();
    }
  }
  // The reader takes the file in blocks and so moves its position past the header; putting it back
  // lets the caller read the same JPEG again.
  jpeg.SetPos(start);
  return pixels;
}
