#include "media/Speex.hpp"

#include "binfile/BitReader.hpp"

namespace {

// Bits of each narrowband mode's frame, the wideband bit and the mode number
// included; modes 9 to 12 are not defined.
constexpr std::uint64_t kNarrowbandBits[9] = {5, 43, 119, 160, 220, 300, 364, 492, 79};
// Bits of each wideband layer, its flag bit and mode number included.
constexpr std::uint64_t kWidebandBits[5] = {4, 36, 112, 192, 352};
// The bits of an in-band request's data, by its 4-bit code.
constexpr std::uint64_t kRequestBits[16] = {1, 1, 4, 4, 4, 4, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64};

constexpr unsigned kTerminator = 15;
constexpr unsigned kRequest = 14;
constexpr unsigned kUserRequest = 13;
constexpr unsigned kLastMode = 8;

}  // namespace

std::size_t SpeexFrameLength(const std::uint8_t* bytes, std::size_t n) {
  BitReader bits(bytes, n);
  for (;;) {
    if (!bits.Have(5) || bits.Take(1) != 0) {
      return 0;
    }
    const unsigned mode = bits.Take(4);
    if (mode == kRequest || mode == kUserRequest) {
      if (!bits.Have(4)) {
        return 0;
      }
      const unsigned code = bits.Take(4);
      bits.Pass(mode == kRequest ? kRequestBits[code] : 5 + 8 * std::uint64_t{code});
      continue;
    }
    if (mode == kTerminator || mode > kLastMode) {
      return 0;
    }
    bits.Pass(kNarrowbandBits[mode] - 5);
    break;
  }
  if (bits.Have(4) && bits.Peek(1) == 1) {
    const unsigned mode = bits.Take(4) & 7;
    if (mode >= sizeof kWidebandBits / sizeof kWidebandBits[0]) {
      return 0;
    }
    bits.Pass(kWidebandBits[mode] - 4);
  }
  if (!bits.Have(0)) {
    return 0;
  }
  const unsigned padding = static_cast<unsigned>((8 - bits.At() % 8) % 8);
  if (padding > 0 && bits.Take(padding) != (1u << (padding - 1)) - 1) {
    return 0;
  }
  return static_cast<std::size_t>(bits.At() / 8);
}
