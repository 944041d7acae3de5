#include "media/Adpcm.hpp"

#include <algorithm>
#include <cassert>

#include "binfile/BitReader.hpp"
#include "binfile/Coding.hpp"

namespace {

constexpr int kPacketSamples = 4096;

// The bits of a source, read through one block: the bytes not yet wholly
// taken move to the front of the block before the next bytes are read.
class SourceBits {
 public:
  explicit SourceBits(ByteSource& source) : source_(source) {}
  SourceBits(const SourceBits&) = delete;
  SourceBits& operator=(const SourceBits&) = delete;

  // Whether n more bits (at most 64) are there, reading on as needed; false
  // at the end of the source and after a failure.
  bool Have(unsigned n) {
    while (!bits_.Have(n)) {
      if (!Refill()) {
        return false;
      }
    }
    return true;
  }
  // The next n bits (at most 32); only after Have(n).
  std::uint32_t Take(unsigned n) {
    assert(bits_.Have(n));
    return bits_.Take(n);
  }
  // The failure met, as the source gave it; 0 for none.
  int Error() const { return error_; }

 private:
  bool Refill() {
    if (ended_) {
      return false;
    }
    const std::uint64_t at = bits_.At();
    const std::size_t kept = size_ - static_cast<std::size_t>(at / 8);
    std::copy(block_ + size_ - kept, block_ + size_, block_);
    const std::size_t wanted = sizeof block_ - kept;
    const ReadResult got = source_.Read(block_ + kept, wanted);
    size_ = kept + got.count;
    ended_ = got.count < wanted;
    error_ = got.error;
    bits_ = BitReader(block_, size_, at % 8);
    return got.count > 0;
  }

  ByteSource& source_;
  std::uint8_t block_[16 * 1024];
  std::size_t size_ = 0;
  BitReader bits_;
  bool ended_ = false;
  int error_ = 0;
};

constexpr std::int32_t kStepSizes[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// The step index moves by these, for the code's magnitude bits.
constexpr int kIndexMoves2[2] = {-1, 2};
constexpr int kIndexMoves3[4] = {-1, -1, 2, 4};
constexpr int kIndexMoves4[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kIndexMoves5[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
constexpr const int* kIndexMoves[4] = {kIndexMoves2, kIndexMoves3, kIndexMoves4, kIndexMoves5};

struct Channel {
  std::int32_t sample = 0;
  int index = 0;
};

// The difference is the code's magnitude plus a half, in steps of step /
// 2^(bits - 2), each term truncated as the players do it.
void Step(Channel& channel, std::uint32_t code, unsigned bits) {
  const std::int32_t step = kStepSizes[channel.index];
  const std::uint32_t signBit = 1u << (bits - 1);
  std::int32_t difference = step >> (bits - 1);
  for (unsigned bit = 0; bit + 1 < bits; ++bit) {
    if ((code >> bit & 1) != 0) {
      difference += step >> (bits - 2 - bit);
    }
  }
  const std::int32_t moved =
      (code & signBit) != 0 ? channel.sample - difference : channel.sample + difference;
  channel.sample = std::clamp<std::int32_t>(moved, -32768, 32767);
  channel.index = std::clamp(channel.index + kIndexMoves[bits - 2][code & (signBit - 1)], 0, 88);
}

std::int32_t SignExtend16(std::uint32_t v) {
  return static_cast<std::int32_t>(v & 0x7FFF) - static_cast<std::int32_t>(v & 0x8000);
}

// Gathers samples into one block for the WAV file.
class SampleBlock {
 public:
  explicit SampleBlock(WavWriter& wav) : wav_(wav) {}
  ~SampleBlock() { Flush(); }
  SampleBlock(const SampleBlock&) = delete;
  SampleBlock& operator=(const SampleBlock&) = delete;

  void Add(std::int32_t sample) {
    if (used_ == sizeof bytes_) {
      Flush();
    }
    EncodeFixed16(bytes_ + used_, static_cast<std::uint16_t>(sample));
    used_ += 2;
  }
  void Flush() {
    wav_.Write(bytes_, used_);
    used_ = 0;
  }

 private:
  WavWriter& wav_;
  std::uint8_t bytes_[16 * 1024];
  std::size_t used_ = 0;
};

}  // namespace

MediaResult DecodeAdpcm(ByteSource& data, int channels, std::uint64_t limit, WavWriter& wav) {
  MediaResult outcome;
  SourceBits reader(data);
  SampleBlock out(wav);
  const unsigned count = channels == 2 ? 2 : 1;
  Channel state[2];
  bool headerMissing = !reader.Have(2);
  const unsigned bits = headerMissing ? 2 : reader.Take(2) + 2;
  while (!headerMissing && outcome.samples < limit) {
    if (!reader.Have(22 * count)) {
      headerMissing = outcome.samples == 0;
      break;
    }
    for (unsigned c = 0; c < count; ++c) {
      state[c].sample = SignExtend16(reader.Take(16));
      state[c].index = static_cast<int>(reader.Take(6));
      out.Add(state[c].sample);
    }
    ++outcome.samples;
    int inPacket = 1;
    for (; inPacket < kPacketSamples && outcome.samples < limit && reader.Have(bits * count); ++inPacket) {
      for (unsigned c = 0; c < count; ++c) {
        Step(state[c], reader.Take(bits), bits);
        out.Add(state[c].sample);
      }
      ++outcome.samples;
    }
    if (inPacket < kPacketSamples && outcome.samples < limit) {
      break;
    }
  }
  outcome.systemError = reader.Error();
  if (outcome.systemError != 0) {
    outcome.problem = MediaProblem::kReadFailed;
  } else if (headerMissing) {
    outcome.problem = MediaProblem::kAdpcmTooShort;
  }
  return outcome;
}
