// DefineBitsLossless and DefineBitsLossless2 pictures: a small plain header,
// then one zlib stream holding an optional colour table and the rows.
#include <algorithm>
#include <array>
#include <memory>

#include "binfile/Coding.hpp"
#include "decompress/ZlibSource.hpp"
#include "pictures/Picture.hpp"
#include "pictures/PictureLimits.hpp"
#include "pictures/PngWriter.hpp"
#include "pictures/ZlibFill.hpp"

namespace {

constexpr int kColourMapped = 3;
constexpr int kRgb15 = 4;
constexpr int kRgb32 = 5;

// EncodeLosslessPng sets alpha, then ReadHeader fills in the rest. The later functions rely on its
// checks: a known format, and sides from 1 to 8191. tableEntries stays 0 unless the format is
// colour-mapped.
struct Layout {
  int format = 0;
  bool alpha = false;  // version 2: RGBA out, premultiplied colours in
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t tableEntries = 0;
};

// Format 4 is accepted only without alpha, so version 2 data that names it is refused as unknown.
bool FormatKnown(int format, bool alpha) {
  return format == kColourMapped || format == kRgb32 || (format == kRgb15 && !alpha);
}

// Rows are stored padded to whole 32-bit words.
std::uint32_t StoredRowBytes(const Layout& layout) {
  // Adding 3 and clearing the low two bits rounds up to a multiple of 4. For a width of 5, a
  // colour-mapped row takes 8 bytes and a 15-bit row 12 instead of 10; a 32-bit row, 20, needs no
  // rounding.
  switch (layout.format) {
    case kColourMapped:
      return (layout.width + 3U) & ~3U;
    case kRgb15:
      return (2U * layout.width + 3U) & ~3U;
    default:
      return 4U * layout.width;
  }
}

std::uint32_t PngRowBytes(const Layout& layout) { return layout.width * (layout.alpha ? 4U : 3U); }

// Rounded to nearest; a colour above its alpha (which premultiplied data
// cannot hold) is clamped.
std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
  // The division below would be by zero. A colour premultiplied by 0 keeps nothing to restore, so
  // black is given.
  if (alpha == 0) {
    return 0;
  }
  // Adding half of alpha makes the integer division round to nearest. Colour 64 at alpha 128 gives
  // (16320 + 64) / 128 = 128; colour 200 at alpha 100 gives 510, which the clamp brings to 255.
  const unsigned value = (unsigned{colour} * 255U + alpha / 2U) / alpha;
  return static_cast<std::uint8_t>(std::min(value, 255U));
}

// 5 bits to 8 with the top bits repeated below, so that 31 gives 255.
std::uint8_t Expand5(unsigned value) { return static_cast<std::uint8_t>(value << 3 | value >> 2); }

// Format, width, height and, for colour-mapped pictures, the table size.
PictureProblem ReadHeader(ByteSource& data, Layout& layout, PictureResult& result) {
  std::uint8_t fields[4];
  if (data.Read(fields, 1).count < 1) {
    return PictureProblem::kDataCutShort;
  }
  layout.format = fields[0];
  result.format = layout.format;
  // The size is read even for an unknown format, so that it can be told.
  const bool sized = data.Read(fields, 4).count == 4;
  if (sized) {
    layout.width = DecodeFixed16(fields);
    layout.height = DecodeFixed16(fields + 2);
    result.width = static_cast<int>(layout.width);
    result.height = static_cast<int>(layout.height);
  }
  // Tested before sized, so data that ends inside the size of an unknown format is reported as the
  // unknown format, not as cut short.
  if (!FormatKnown(layout.format, layout.alpha)) {
    return PictureProblem::kUnknownFormat;
  }
  if (!sized) {
    return PictureProblem::kDataCutShort;
  }
  const PictureProblem size = SizeProblem(layout.width, layout.height);
  if (size != PictureProblem::kNone) {
    return size;
  }
  if (layout.format == kColourMapped) {
    if (data.Read(fields, 1).count < 1) {
      return PictureProblem::kDataCutShort;
    }
    // The byte holds the last index, not the count: 0 means 1 entry and 255 means 256, the most
    // that ColourTable's arrays hold.
    layout.tableEntries = std::uint32_t{fields[0]} + 1U;
  }
  return PictureProblem::kNone;
}

// Every entry as RGBA, already un-premultiplied; opaque for version 1.
class ColourTable {
 public:
  PictureProblem Read(ZlibSource& stream, std::uint32_t entries, bool alpha) {
    entries_ = entries;
    const std::uint32_t entryBytes = alpha ? 4U : 3U;
    std::array<std::uint8_t, 256 * 4> stored{};
    // A failed Fill does not stop the loop, which then converts whatever stored holds; the caller
    // drops the table on any result but kNone.
    const PictureProblem result = Fill(stream, stored.data(), entries * entryBytes);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* entry = &stored[i * entryBytes];
      const std::uint8_t a = alpha ? entry[3] : 255;
      std::uint8_t* rgba = &rgba_[i * 4];
      rgba[0] = alpha ? Unpremultiply(entry[0], a) : entry[0];
      rgba[1] = alpha ? Unpremultiply(entry[1], a) : entry[1];
      rgba[2] = alpha ? Unpremultiply(entry[2], a) : entry[2];
      rgba[3] = a;
    }
    return result;
  }
  std::uint32_t Entries() const { return entries_; }
  const std::uint8_t* Entry(std::uint8_t index) const { return &rgba_[std::size_t{index} * 4]; }

 private:
  std::array<std::uint8_t, 256 * 4> rgba_{};
  std::uint32_t entries_ = 0;
};

// False at the first index past the table; padding bytes are never looked at.
bool ConvertIndexedRow(const std::uint8_t* stored, const Layout& layout, const ColourTable& table,
                       std::uint8_t* out) {
  const std::size_t channels = layout.alpha ? 4 : 3;
  for (std::uint32_t x = 0; x < layout.width; ++x) {
    const std::uint8_t index = stored[x];
    if (index >= table.Entries()) {
      return false;
    }
    // Version 1 copies three of the four bytes, leaving out the opaque alpha that its RGB output
    // has no place for.
    std::copy_n(table.Entry(index), channels, out + x * channels);
  }
  return true;
}

// Big-endian 16-bit pixels: a reserved bit, then 5 bits each of red, green, blue.
void ConvertRgb15Row(const std::uint8_t* stored, std::uint32_t width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const unsigned pixel = DecodeBigEndian16(stored + 2 * x);
    // Shifts bind tighter than the mask, which also drops the reserved bit. 0x7C00 gives red 31,
    // thus 255, and green and blue 0.
    out[3 * x] = Expand5(pixel >> 10 & 31U);
    out[3 * x + 1] = Expand5(pixel >> 5 & 31U);
    out[3 * x + 2] = Expand5(pixel & 31U);
  }
}

// A reserved byte, then red, green, blue.
void ConvertXrgbRow(const std::uint8_t* stored, std::uint32_t width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x) {
    std::copy_n(stored + 4 * x + 1, 3, out + 3 * x);
  }
}

// Alpha, then premultiplied red, green, blue.
void ConvertArgbRow(const std::uint8_t* stored, std::uint32_t width, std::uint8_t* out) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::uint8_t* pixel = stored + 4 * x;
    const std::uint8_t alpha = pixel[0];
    std::uint8_t* rgba = out + 4 * x;
    rgba[0] = Unpremultiply(pixel[1], alpha);
    rgba[1] = Unpremultiply(pixel[2], alpha);
    rgba[2] = Unpremultiply(pixel[3], alpha);
    rgba[3] = alpha;
  }
}

// Only a colour-mapped row can fail. The default stands for the 32-bit format, as ReadHeader lets
// no other one through.
bool ConvertRow(const std::uint8_t* stored, const Layout& layout, const ColourTable& table,
                std::uint8_t* out) {
  switch (layout.format) {
    case kColourMapped:
      return ConvertIndexedRow(stored, layout, table, out);
    case kRgb15:
      ConvertRgb15Row(stored, layout.width, out);
      return true;
    default:
      (layout.alpha ? ConvertArgbRow : ConvertXrgbRow)(stored, layout.width, out);
      return true;
  }
}

PictureProblem WriteRows(ZlibSource& stream, const Layout& layout, const ColourTable& table, PngWriter& png,
                         BinaryFile& output) {
  // Padding counts in the bytes read, so that each Fill starts at the beginning of a row.
  const std::uint32_t storedBytes = StoredRowBytes(layout);
  const std::unique_ptr<std::uint8_t[]> stored(new std::uint8_t[storedBytes]);
  const std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[PngRowBytes(layout)]);
  for (std::uint32_t y = 0; y < layout.height; ++y) {
    const PictureProblem filled = Fill(stream, stored.get(), storedBytes);
    if (filled != PictureProblem::kNone) {
      return filled;
    }
    if (!ConvertRow(stored.get(), layout, table, out.get())) {
      return PictureProblem::kIndexPastTable;
    }
    // WriteRow tells of libpng's failures only; a failed write to the file shows in WriteFailed(),
    // so both are asked.
    if (!png.WriteRow(out.get()) || output.WriteFailed()) {
      return PictureProblem::kWriteFailed;
    }
  }
  // The PNG's closing chunk is written only after this check, so a picture whose checksum is found
  // wrong is left without it.
  const PictureProblem ended = CheckEnd(stream);
  if (ended != PictureProblem::kNone) {
    return ended;
  }
  return png.Finish() && !output.WriteFailed() ? PictureProblem::kNone : PictureProblem::kWriteFailed;
}

PictureProblem EncodePixels(ByteSource& data, const Layout& layout, BinaryFile& output) {
  // One stream serves both the table and the rows, so the table must be read first to leave the
  // stream at the first row.
  ZlibSource stream(data);
  ColourTable table;
  if (layout.format == kColourMapped) {
    const PictureProblem filled = table.Read(stream, layout.tableEntries, layout.alpha);
    if (filled != PictureProblem::kNone) {
      return filled;
    }
  }
  // Started after the table, so that a bad table is reported with nothing written to output.
  PngWriter png(output);
  if (!png.Start(layout.width, layout.height, layout.alpha)) {
    return PictureProblem::kWriteFailed;
  }
  return WriteRows(stream, layout, table, png, output);
}

}  // namespace

PictureResult EncodeLosslessPng(ByteSource& data, int version, BinaryFile& output) {
  PictureResult result;
  Layout layout;
  // Must be set before ReadHeader, which accepts or refuses a format by it.
  layout.alpha = version == 2;
  result.problem = ReadHeader(data, layout, result);
  if (result.problem == PictureProblem::kNone) {
    result.problem = EncodePixels(data, layout, output);
  }
  return result;
}
