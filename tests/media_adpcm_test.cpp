// ADPCM sounds decoded into WAV, checked against ffmpeg's decoding of the
// same data in a movie. Any bits make a valid ADPCM stream, so pseudo-random
// data behind a chosen code size reaches every code, step index and clamp;
// ffmpeg's own encoder gives 4-bit data of a real sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "media/Media.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// `bytes` pseudo-random bytes whose first two bits ask for codes of `bits` bits.
Bytes AdpcmData(int bits, std::size_t bytes, std::uint32_t seed) {
  Bytes data = RandomBytes(bytes, seed);
  if (!data.empty()) {
    data[0] = static_cast<std::uint8_t>((bits - 2) << 6 | (data[0] & 0x3F));
  }
  return data;
}

std::uint8_t AdpcmInfo(bool stereo) { return static_cast<std::uint8_t>(0x1E | (stereo ? 1 : 0)); }

// The samples of a 16-bit PCM WAV file as its own header places them; empty
// when the header does not describe that file.
Bytes WavSamples(const Bytes& file, int channels) {
  auto le32 = [&](std::size_t at) {
    return std::uint32_t{file[at]} | std::uint32_t{file[at + 1]} << 8 | std::uint32_t{file[at + 2]} << 16 |
           std::uint32_t{file[at + 3]} << 24;
  };
  const Bytes fmt = {'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(channels), 0};
  if (file.size() < 44 || le32(4) != file.size() - 8 ||
      !std::equal(fmt.begin(), fmt.end(), file.begin() + 12) || file[34] != 16 ||
      le32(40) + 44 != file.size()) {
    return {};
  }
  return Bytes(file.begin() + 44, file.end());
}

Bytes Head(const Bytes& b, std::size_t n) {
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

// A DefineSound gives exactly SampleCount samples, which may end within a
// packet, at its end, or at the next packet's header sample; they must be
// the first ones of ffmpeg's decoding of all the data.
TEST(AdpcmSound, DefineSoundAgainstFfmpegAtEveryCodeSize) {
  struct Case {
    int bits;
    bool stereo;
    std::size_t bytes;
    std::uint32_t sampleCount;
  } const cases[] = {
      {2, false, 3000, 9000}, {3, false, 5000, 4097}, {4, false, 5000, 4096}, {5, false, 9000, 13000},
      {2, true, 6000, 8292},  {3, true, 7000, 5000},  {4, true, 9000, 8193},  {5, true, 12000, 9000},
      {4, false, 100, 1},     {5, true, 100, 4},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + (c.stereo ? " stereo " : " mono ") + std::to_string(c.sampleCount));
    const Bytes data = AdpcmData(c.bits, c.bytes, static_cast<std::uint32_t>(c.bits * 10 + c.stereo));
    const MediaResult result = WriteSound(dir / "a.wav", AdpcmInfo(c.stereo), c.sampleCount, data);
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    EXPECT_EQ(result.samples, c.sampleCount);
    const std::size_t channels = c.stereo ? 2 : 1;
    const Bytes ours = DecodeAudio(dir / "a.wav");
    ASSERT_EQ(ours.size(), c.sampleCount * 2 * channels);
    EXPECT_EQ(WavSamples(ReadFile(dir / "a.wav"), static_cast<int>(channels)), ours);
    WriteFile(dir / "m.swf", DefineSoundMovie(AdpcmInfo(c.stereo), c.sampleCount, data));
    const Bytes theirs = DecodeAudio(dir / "m.swf");
    ASSERT_GT(theirs.size(), ours.size());
    EXPECT_EQ(Head(theirs, ours.size()), ours);
  }
}

// Each block has its own code size and packets and gives every whole code.
TEST(AdpcmSound, StreamBlocksAgainstFfmpegAtEveryCodeSize) {
  TempDir dir;
  for (bool stereo : {false, true}) {
    SCOPED_TRACE(stereo);
    std::vector<Bytes> blocks;
    const std::size_t sizes[] = {5000, 7, 2100, 5, 9000, 3000, 12000, 1};
    std::uint32_t seed = 1;
    for (std::size_t size : sizes) {
      blocks.push_back(AdpcmData(static_cast<int>(2 + seed % 4), size, seed));
      ++seed;
    }
    const MediaResult result = WriteStream(dir / "s.wav", AdpcmInfo(stereo), blocks);
    WriteFile(dir / "m.swf", SoundStreamMovie(AdpcmInfo(stereo), blocks));
    const Bytes ours = DecodeAudio(dir / "s.wav");
    EXPECT_EQ(ours, DecodeAudio(dir / "m.swf"));
    EXPECT_EQ(result.samples * 2 * (stereo ? 2 : 1), ours.size());
    // 5 bytes hold a mono header (24 bits) but not a stereo one (46 bits); 1 byte holds neither.
    EXPECT_EQ(result.problem, MediaProblem::kBlocksDamaged);
    EXPECT_EQ(result.firstCause, MediaProblem::kAdpcmTooShort);
    EXPECT_EQ(result.count, stereo ? 2u : 1u);
    EXPECT_EQ(result.first, stereo ? 3u : 7u);
  }
}

// Sample counts worked out by hand from the layout: 2 bits of code size,
// 22 bits of header per channel, then whole codes per channel.
TEST(AdpcmSound, SamplesInShortData) {
  struct Case {
    int bits;
    bool stereo;
    std::size_t bytes;
    std::uint64_t samples;
    MediaProblem problem;
  } const cases[] = {
      {4, false, 0, 0, MediaProblem::kAdpcmTooShort},
      {4, false, 2, 0, MediaProblem::kAdpcmTooShort},
      {4, false, 3, 1, MediaProblem::kAdpcmShortOfCount},
      {4, false, 4, 3, MediaProblem::kAdpcmShortOfCount},
      {2, false, 4, 5, MediaProblem::kAdpcmShortOfCount},
      {5, true, 5, 0, MediaProblem::kAdpcmTooShort},
      {5, true, 6, 1, MediaProblem::kAdpcmShortOfCount},
      {5, true, 8, 2, MediaProblem::kAdpcmShortOfCount},
      {3, false, 1541, 4096, MediaProblem::kAdpcmShortOfCount},
      {3, false, 1542, 4098, MediaProblem::kAdpcmShortOfCount},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, bytes " + std::to_string(c.bytes));
    const MediaResult result =
        WriteSound(dir / "a.wav", AdpcmInfo(c.stereo), 100000, AdpcmData(c.bits, c.bytes, 3));
    EXPECT_EQ(result.problem, c.problem);
    EXPECT_EQ(result.samples, c.samples);
    EXPECT_EQ(result.expected, 100000u);
    EXPECT_EQ(WavSamples(ReadFile(dir / "a.wav"), c.stereo ? 2 : 1).size(), c.samples * (c.stereo ? 4 : 2));
  }
}

// Cut at every length, the samples written are the first ones of the whole
// data, and the WAV's sizes agree with them.
TEST(AdpcmSound, EveryCutLength) {
  TempDir dir;
  const Bytes data = AdpcmData(3, 1700, 9);
  ASSERT_EQ(WriteSound(dir / "whole.wav", AdpcmInfo(true), 2000, data).problem, MediaProblem::kNone);
  const Bytes whole = WavSamples(ReadFile(dir / "whole.wav"), 2);
  ASSERT_EQ(whole.size(), 2000u * 4);
  std::uint64_t before = 0;
  for (std::size_t cut = 0; cut < data.size(); ++cut) {
    SCOPED_TRACE(cut);
    const MediaResult result = WriteSound(dir / "cut.wav", AdpcmInfo(true), 2000, Head(data, cut));
    const Bytes samples = WavSamples(ReadFile(dir / "cut.wav"), 2);
    ASSERT_EQ(samples.size(), result.samples * 4);
    ASSERT_EQ(samples, Head(whole, samples.size()));
    ASSERT_GE(result.samples, before);
    before = result.samples;
    if (result.samples < 2000) {
      ASSERT_EQ(result.problem, cut < 6 ? MediaProblem::kAdpcmTooShort : MediaProblem::kAdpcmShortOfCount);
    } else {
      ASSERT_EQ(result.problem, MediaProblem::kNone);
    }
  }
  EXPECT_EQ(before, 2000u);
}

// Data that a cut tag held keeps its whole codes, as many as the layout
// gives (46 bits for the first stereo sample, then 6 a sample): cut short,
// unless all of SampleCount's samples came before the cut.
TEST(AdpcmSound, EveryCutOfATagCutShortKeepsTheWholeCodes) {
  TempDir dir;
  const Bytes data = AdpcmData(3, 1700, 9);
  ASSERT_EQ(WriteSound(dir / "whole.wav", AdpcmInfo(true), 2000, data).problem, MediaProblem::kNone);
  const Bytes whole = WavSamples(ReadFile(dir / "whole.wav"), 2);
  for (std::size_t cut = 0; cut < data.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::uint64_t bits = cut * 8;
    const std::uint64_t samples = bits < 46 ? 0 : std::min<std::uint64_t>(2000, 1 + (bits - 46) / 6);
    const MediaResult result = WriteSound(dir / "cut.wav", AdpcmInfo(true), 2000, Head(data, cut), true);
    ASSERT_EQ(result.samples, samples);
    ASSERT_EQ(result.problem, samples < 2000 ? MediaProblem::kTagCut : MediaProblem::kNone);
    ASSERT_EQ(WavSamples(ReadFile(dir / "cut.wav"), 2), Head(whole, samples * 4));
  }
}

// ffmpeg's own encoder: 4-bit packets of a real sound, one to a block.
TEST(AdpcmSound, FfmpegEncodedStream) {
  TempDir dir;
  for (const char* channels : {"1", "2"}) {
    SCOPED_TRACE(channels);
    const std::vector<std::string> encode = {"-f",   "lavfi",    "-i",  "sine=frequency=330:duration=1",
                                             "-ar",  "22050",    "-ac", channels,
                                             "-c:a", "adpcm_swf"};
    std::vector<std::string> data = encode;
    data.insert(data.end(), {"-map", "0", "-f", "data", "-y", dir / "packets"});
    ASSERT_EQ(RunTool("ffmpeg", data), 0);
    std::vector<std::string> sizes = encode;
    sizes.insert(sizes.end(), {"-f", "framemd5", "-y", dir / "sizes"});
    ASSERT_EQ(RunTool("ffmpeg", sizes), 0);
    const Bytes packets = ReadFile(dir / "packets");
    const Bytes sizeText = ReadFile(dir / "sizes");
    std::istringstream lines(std::string(sizeText.begin(), sizeText.end()));
    std::vector<Bytes> blocks;
    std::size_t at = 0;
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty() || line[0] == '#') {
        continue;
      }
      std::istringstream cells(line);
      std::string cell;
      for (int i = 0; i < 5; ++i) {
        std::getline(cells, cell, ',');
      }
      const std::size_t size = std::stoul(cell);
      blocks.emplace_back(packets.begin() + static_cast<std::ptrdiff_t>(at),
                          packets.begin() + static_cast<std::ptrdiff_t>(at + size));
      at += size;
    }
    ASSERT_EQ(at, packets.size());
    ASSERT_GE(blocks.size(), 5u);
    const std::uint8_t info = AdpcmInfo(channels[0] == '2') & 0xFB;
    EXPECT_EQ(WriteStream(dir / "s.wav", info, blocks).problem, MediaProblem::kNone);
    WriteFile(dir / "m.swf", SoundStreamMovie(info, blocks));
    EXPECT_EQ(ProbeStream(dir / "s.wav", "sample_rate"), "22050");
    EXPECT_EQ(DecodeAudio(dir / "s.wav"), DecodeAudio(dir / "m.swf"));
  }
}

}  // namespace
