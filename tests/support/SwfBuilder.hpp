// Builds SWF movies byte by byte for the tests, so that no test carries a
// binary blob. Multi-byte values are written little-endian, as the format is.
#ifndef ZORBX_TESTS_SUPPORT_SWFBUILDER_HPP
#define ZORBX_TESTS_SUPPORT_SWFBUILDER_HPP

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace swftest {

using Bytes = std::vector<std::uint8_t>;

// Tag codes as the tests write them.
enum TagCode : std::uint16_t {
  kEnd = 0,
  kShowFrame = 1,
  kDefineShape = 2,
  kDefineBits = 6,
  kJpegTables = 8,
  kSetBackgroundColor = 9,
  kDefineFont = 10,
  kDefineText = 11,
  kDefineFontInfo = 13,
  kDefineSound = 14,
  kSoundStreamHead = 18,
  kSoundStreamBlock = 19,
  kDefineBitsLossless = 20,
  kDefineBitsJpeg2 = 21,
  kDefineShape2 = 22,
  kDefineShape3 = 32,
  kDefineText2 = 33,
  kDefineBitsJpeg3 = 35,
  kDefineBitsLossless2 = 36,
  kDefineEditText = 37,
  kDefineSprite = 39,
  kSoundStreamHead2 = 45,
  kDefineMorphShape = 46,
  kDefineFont2 = 48,
  kDefineVideoStream = 60,
  kVideoFrame = 61,
  kDefineFontInfo2 = 62,
  kDefineFont3 = 75,
  kDefineShape4 = 83,
  kDefineMorphShape2 = 84,
  kDefineBinaryData = 87,
  kDefineFontName = 88,
  kDefineBitsJpeg4 = 90,
  kDefineFont4 = 91,
};

Bytes Word(std::uint16_t v);
Bytes DWord(std::uint32_t v);
Bytes Text(const std::string& text);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes Repeat(std::uint8_t value, std::size_t count);
// i % 251 for i from 0: a prime period, so that a block lost or repeated at
// a power-of-two boundary shows.
Bytes Pattern(std::size_t n);
// 0, 1, ..., n - 1 (n at most 256): every byte tells its own position.
Bytes Counting(int n);
// The bytes of `b` from `from` up to `to`.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to);
// Whether `part` is where `whole` begins.
bool IsPrefix(const Bytes& part, const Bytes& whole);
// Bytes that no compressor shrinks, the same for the same seed; a few of
// them in a row tell where in the data they stand.
Bytes Noise(std::size_t n, std::uint32_t seed = 1);

// An SWF RECT in twips, with the fewest bits that hold all four values.
Bytes Rect(std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax);

// A tag header alone: the short form for lengths up to 62, else the long one.
Bytes TagHeader(std::uint16_t code, std::uint32_t length);
// The long form whatever the length.
Bytes LongTagHeader(std::uint16_t code, std::uint32_t length);

// The body of an image tag: the character id, then its data.
Bytes ImageBody(std::uint16_t id, const Bytes& data);

// The data of a DefineBitsLossless(2) tag after its character id: format,
// width, height, for format 3 the colour table's size less one, then
// `stream` (the zlib stream of the table and the pixels).
Bytes LosslessData(int format, int width, int height, const Bytes& stream, int tableSize = -1);

// The data of a DefineBitsJPEG3 tag after its character id (with
// `deblocking`, of a DefineBitsJPEG4 tag): the image data's length, the
// image data, then `alpha`.
Bytes Jpeg3Data(const Bytes& image, const Bytes& alpha, bool deblocking = false);

// Tiny JPEG-shaped streams for the walk's tests; they follow the marker
// layout but hold no picture.
extern const Bytes kTinyTables;  // start-of-image, one DQT segment, end-of-image
extern const Bytes kTinyImage;   // start-of-image, a frame header, a scan with data, end-of-image

class SwfBuilder {
 public:
  SwfBuilder& Signature(const std::string& signature);
  SwfBuilder& Version(std::uint8_t version);
  // The header's file length; by default the length of the built movie.
  SwfBuilder& FileLength(std::uint32_t length);
  // The frame area in pixels (stored in twips, 20 to the pixel).
  SwfBuilder& FrameArea(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax, std::int32_t ymax);
  // The frame area as raw RECT bytes.
  SwfBuilder& FrameRect(const Bytes& rect);
  SwfBuilder& FrameRate(std::uint8_t fraction, std::uint8_t whole);
  SwfBuilder& FrameCount(std::uint16_t count);

  // A tag with the header form that fits its length.
  SwfBuilder& Tag(std::uint16_t code, const Bytes& body);
  SwfBuilder& LongTag(std::uint16_t code, const Bytes& body);
  SwfBuilder& Raw(const Bytes& bytes);
  SwfBuilder& End();

  Bytes Build() const;
  // The size of the header as built, that is the offset of the first tag.
  std::size_t HeaderSize() const;

 private:
  Bytes HeaderBytes(std::uint32_t fileLength) const;

  std::string signature_ = "FWS";
  std::uint8_t version_ = 6;
  bool fileLengthSet_ = false;
  std::uint32_t fileLength_ = 0;
  Bytes rect_ = Rect(0, 550 * 20, 0, 400 * 20);
  std::uint8_t rateFraction_ = 0;
  std::uint8_t rate_ = 12;
  std::uint16_t frameCount_ = 1;
  Bytes tags_;
};

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SWFBUILDER_HPP
