/*
 * Builds SWF test input in memory as plain byte vectors. Small helpers make little-endian words,
 * filler data, bit-packed rectangles, tag headers and image tag bodies, and SwfBuilder strings
 * them together. Its setters store header fields and return the builder for chaining, while the
 * tag methods all append through Raw, so tags stand in the order of the calls. Build puts the
 * header in front of them, and can be called again after more tags are added.
 */
#include "tests/support/SwfBuilder.hpp"

#include <algorithm>
#include <stdexcept>

namespace swftest {

Bytes Word(std::uint16_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
}

Bytes DWord(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF),
          static_cast<std::uint8_t>((v >> 16) & 0xFF), static_cast<std::uint8_t>(v >> 24)};
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

Bytes Repeat(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// A negative tableSize leaves the size byte out altogether, while 0 still writes one.
Bytes LosslessData(int format, int width, int height, const Bytes& stream, int tableSize) {
  Bytes data = Concat({{static_cast<std::uint8_t>(format)},
                       Word(static_cast<std::uint16_t>(width)),
                       Word(static_cast<std::uint16_t>(height))});
  if (tableSize >= 0) {
    data.push_back(static_cast<std::uint8_t>(tableSize));
  }
  return Concat({data, stream});
}

Bytes Jpeg3Data(const Bytes& image, const Bytes& alpha, bool deblocking) {
  // Word writes the low byte first, so 0x0100 becomes 00 01. The length in front counts only the
  // image, neither these two bytes nor the alpha data.
  const Bytes deblock = deblocking ? Word(0x0100) : Bytes{};
  return Concat({DWord(static_cast<std::uint32_t>(image.size())), deblock, image, alpha});
}

Bytes Counting(int n) {
  Bytes bytes;
  for (int i = 0; i < n; ++i) {
    bytes.push_back(static_cast<std::uint8_t>(i));
  }
  return bytes;
}

Bytes Noise(std::size_t n, std::uint32_t seed) {
  Bytes bytes(n);
  for (std::uint8_t& b : bytes) {
    // The product wraps modulo 2^32, so a given seed yields the same bytes on every platform. The
    // top byte is taken because the low bits of such a generator repeat after short periods.
    seed = seed * 1103515245U + 12345U;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

Bytes Pattern(std::size_t n) {
  Bytes bytes(n);
  for (std::size_t i = 0; i < n; ++i) {
    // 251 is prime, so the pattern does not line up with power-of-two blocks: bytes 0 and 256 hold
    // 0 and 5.
    bytes[i] = static_cast<std::uint8_t>(i % 251);
  }
  return bytes;
}

namespace {

// Finds the smallest two's complement width that holds v: 0 and -1 need 1 bit, 1 needs 2, and
// 11000 needs 15. The bounds are 64-bit because 1 << 31 does not fit in an int.
int SignedBitsFor(std::int32_t v) {
  int bits = 1;
  while (bits < 32 && (v < -(std::int64_t{1} << (bits - 1)) || v >= (std::int64_t{1} << (bits - 1)))) {
    ++bits;
  }
  return bits;
}

class BitWriter {
 public:
  // Writes the low `bits` bits of value, highest first, carrying on within a partly filled byte.
  // Bits not reached in the last byte stay zero, which pads it.
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ == 0) {
        bytes_.push_back(0);
      }
      if ((value >> i) & 1U) {
        bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (0x80U >> used_));
      }
      used_ = (used_ + 1) % 8;
    }
  }
  Bytes Take() { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

}  // namespace

// Takes the half-open range [from, to). The caller must keep from <= to <= b.size(), as nothing is
// checked here.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

bool IsPrefix(const Bytes& part, const Bytes& whole) {
  // The size test must come first, since std::equal reads part.size() bytes from whole.
  return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

// All four fields share the width of the widest. For 0, 11000, 0, 8000 that is 15 bits, so 5 + 4 *
// 15 = 65 bits fill 9 bytes.
Bytes Rect(std::int32_t xmin, std::int32_t xmax, std::int32_t ymin, std::int32_t ymax) {
  int nbits = 0;
  for (const std::int32_t v : {xmin, xmax, ymin, ymax}) {
    const int bits = SignedBitsFor(v);
    nbits = bits > nbits ? bits : nbits;
  }
  // The width itself is stored in 5 bits, so 32 would be cut to 0.
  if (nbits > 31) {
    throw std::invalid_argument("a RECT field holds at most 31 bits");
  }
  BitWriter writer;
  writer.Put(static_cast<std::uint32_t>(nbits), 5);
  for (const std::int32_t v : {xmin, xmax, ymin, ymax}) {
    writer.Put(static_cast<std::uint32_t>(v), nbits);
  }
  return writer.Take();
}

Bytes TagHeader(std::uint16_t code, std::uint32_t length) {
  // 63 in the low six bits marks a long header, so 62 is the greatest length the short form can
  // hold. Code 9 with length 3 gives 0x0243, written 43 02.
  if (length >= 63) {
    return LongTagHeader(code, length);
  }
  return Word(static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) << 6 | length));
}

Bytes LongTagHeader(std::uint16_t code, std::uint32_t length) {
  return Concat(
      {Word(static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) << 6 | 0x3F)), DWord(length)});
}

Bytes ImageBody(std::uint16_t id, const Bytes& data) { return Concat({Word(id), data}); }

const Bytes kTinyTables = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB, 0xFF, 0xD9};
const Bytes kTinyImage = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x01, 0xFF,
                          0xDA, 0x00, 0x02, 0x11, 0x22, 0x33, 0xFF, 0xD9};

SwfBuilder& SwfBuilder::Signature(const std::string& signature) {
  signature_ = signature;
  return *this;
}

SwfBuilder& SwfBuilder::Version(std::uint8_t version) {
  version_ = version;
  return *this;
}

SwfBuilder& SwfBuilder::FileLength(std::uint32_t length) {
  // A separate flag lets a test set any length, 0 included, in place of the computed one.
  fileLengthSet_ = true;
  fileLength_ = length;
  return *this;
}

SwfBuilder& SwfBuilder::FrameArea(std::int32_t xmin, std::int32_t ymin, std::int32_t xmax,
                                  std::int32_t ymax) {
  // Pixels become twips, 20 to each. Rect takes both x values before the y values, unlike this
  // method's own parameters.
  rect_ = Rect(xmin * 20, xmax * 20, ymin * 20, ymax * 20);
  return *this;
}

SwfBuilder& SwfBuilder::FrameRect(const Bytes& rect) {
  rect_ = rect;
  return *this;
}

SwfBuilder& SwfBuilder::FrameRate(std::uint8_t fraction, std::uint8_t whole) {
  rateFraction_ = fraction;
  rate_ = whole;
  return *this;
}

SwfBuilder& SwfBuilder::FrameCount(std::uint16_t count) {
  frameCount_ = count;
  return *this;
}

SwfBuilder& SwfBuilder::Tag(std::uint16_t code, const Bytes& body) {
  return Raw(Concat({TagHeader(code, static_cast<std::uint32_t>(body.size())), body}));
}

SwfBuilder& SwfBuilder::LongTag(std::uint16_t code, const Bytes& body) {
  return Raw(Concat({LongTagHeader(code, static_cast<std::uint32_t>(body.size())), body}));
}

SwfBuilder& SwfBuilder::Raw(const Bytes& bytes) {
  tags_.insert(tags_.end(), bytes.begin(), bytes.end());
  return *this;
}

// Code 0 with length 0 is the End tag. Build does not add it, so a caller who wants one must call
// this last.
SwfBuilder& SwfBuilder::End() { return Raw(Word(0)); }

Bytes SwfBuilder::HeaderBytes(std::uint32_t fileLength) const {
  return Concat({Text(signature_), Bytes{version_}, DWord(fileLength), rect_, Bytes{rateFraction_, rate_},
                 Word(frameCount_)});
}

// The length field always takes four bytes, so 0 serves as well as the real value, which itself
// depends on this size.
std::size_t SwfBuilder::HeaderSize() const { return HeaderBytes(0).size(); }

Bytes SwfBuilder::Build() const {
  const auto total = static_cast<std::uint32_t>(HeaderSize() + tags_.size());
  return Concat({HeaderBytes(fileLengthSet_ ? fileLength_ : total), tags_});
}

}  // namespace swftest
