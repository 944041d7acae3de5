#include "media/Mp3Frames.hpp"

#include "binfile/BitReader.hpp"

namespace {

constexpr unsigned kVersionMpeg1 = 3;
constexpr unsigned kVersionReserved = 1;
constexpr unsigned kLayer3 = 1;

// Kilobits a second by bit-rate index; 0 for free and bad.
constexpr std::uint32_t kMpeg1Rates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                           112, 128, 160, 192, 224, 256, 320, 0};
constexpr std::uint32_t kMpeg2Rates[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};

// Samples a second by sample-rate index, for MPEG 2.5, 2 and 1; 0 for reserved.
constexpr std::uint32_t kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

}  // namespace

std::size_t Mp3FrameLength(const std::uint8_t header[4]) {
  BitReader bits(header, 4);
  const std::uint32_t sync = bits.Take(11);
  const std::uint32_t version = bits.Take(2);
  const std::uint32_t layer = bits.Take(2);
  bits.Pass(1);  // the CRC flag: a CRC is within the frame's length
  const std::uint32_t rateIndex = bits.Take(4);
  const std::uint32_t sampleRateIndex = bits.Take(2);
  const std::uint32_t padding = bits.Take(1);
  if (sync != 0x7FF || version == kVersionReserved || layer != kLayer3) {
    return 0;
  }
  const std::uint32_t kbps = version == kVersionMpeg1 ? kMpeg1Rates[rateIndex] : kMpeg2Rates[rateIndex];
  const std::uint32_t sampleRate = kSampleRates[version][sampleRateIndex];
  if (kbps == 0 || sampleRate == 0) {
    return 0;
  }
  // 1152 samples a frame in MPEG 1, 576 in MPEG 2 and 2.5: bytes = samples / 8 x bits a second / rate.
  const std::uint32_t perKbps = version == kVersionMpeg1 ? 144000 : 72000;
  return std::size_t{perKbps * kbps / sampleRate + padding};
}

void Mp3FrameScanner::Take(const std::uint8_t* bytes, std::size_t n) {
  const std::uint64_t start = taken_;
  taken_ += n;
  while (!lost_) {
    while (headerBytes_ < 4 && frameEnd_ + headerBytes_ < taken_) {
      header_[headerBytes_] = bytes[frameEnd_ + headerBytes_ - start];
      ++headerBytes_;
    }
    if (headerBytes_ < 4) {
      return;
    }
    const std::size_t length = Mp3FrameLength(header_);
    if (length == 0) {
      lost_ = true;
      return;
    }
    frameStart_ = frameEnd_;
    frameEnd_ += length;
    headerBytes_ = 0;
  }
}
