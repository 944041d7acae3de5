// Sounds written as stored (PCM and G.711 into WAV, MP3 frames), each file
// read back by ffmpeg and compared with the stored samples or with ffmpeg's
// own reading of the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "media/Media.hpp"
#include "media/Mp3Frames.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

TEST(SoundFileExtension, EveryFormat) {
  // The high four bits of the byte choose the format and so the extension; the low four hold rate,
  // sample size and channels, and the rows vary them. 0x1F and 0x3E are formats 1 and 3, both
  // "wav"; 0x42, 0x52 and 0x66 are formats 4 to 6, all "flv". A null extension marks a format that
  // has none.
  struct Case {
    std::uint8_t info;
    const char* extension;
  } const cases[] = {
      {0x00, "wav"},   {0x1F, "wav"},   {0x22, "mp3"},   {0x3E, "wav"},   {0x42, "flv"},   {0x52, "flv"},
      {0x66, "flv"},   {0x72, "wav"},   {0x82, "wav"},   {0x92, nullptr}, {0xA2, nullptr}, {0xB2, "flv"},
      {0xC2, nullptr}, {0xD2, nullptr}, {0xE2, nullptr}, {0xF2, nullptr},
  };
  for (const Case& c : cases) {
    // Without the cast the byte would be streamed into the trace as a character, not as a number.
    SCOPED_TRACE(static_cast<int>(c.info));
    const char* got = SoundFileExtension(c.info);
    if (c.extension == nullptr) {
      EXPECT_EQ(got, nullptr);
    } else {
      ASSERT_NE(got, nullptr);
      EXPECT_STREQ(got, c.extension);
    }
  }
}

// Every rate, size and channel count of both uncompressed formats: ffmpeg
// must read the WAV as that format and give back the stored bytes.
TEST(PcmSound, EveryFormatRateSizeAndChannelCountAsStored) {
  struct Rate {
    int field;
    const char* hertz;
  } const rates[] = {{0, "5512"}, {1, "11025"}, {2, "22050"}, {3, "44100"}};
  struct Layout {
    bool sixteen;
    bool stereo;
    const char* codec;
    const char* raw;
    // Bytes of one sample frame, that is one sample of each channel: 16-bit stereo is 2 x 2 = 4.
    int frameBytes;
  } const layouts[] = {
      {false, false, "pcm_u8", "u8", 1},
      {false, true, "pcm_u8", "u8", 2},
      {true, false, "pcm_s16le", "s16le", 2},
      {true, true, "pcm_s16le", "s16le", 4},
  };
  TempDir dir;
  for (int format : {0, 3}) {
    for (const Rate& rate : rates) {
      for (const Layout& layout : layouts) {
        // Format in bits 4 to 7, rate in bits 2 and 3, sample size in bit 1, stereo in bit 0.
        // Format 3 at 44100 Hz, 16-bit stereo, gives 0x30 | 0x0C | 2 | 1 = 0x3F.
        const auto info = static_cast<std::uint8_t>(format << 4 | rate.field << 2 | (layout.sixteen ? 2 : 0) |
                                                    (layout.stereo ? 1 : 0));
        SCOPED_TRACE(static_cast<int>(info));
        // An odd count, so that 8-bit mono has an odd number of data bytes (1001) and the WAV
        // needs a pad byte; the comparison below fails if that byte is read as a sample.
        const std::uint32_t frames = 1001;
        const Bytes data = RandomBytes(frames * static_cast<std::size_t>(layout.frameBytes), info);
        const std::string path = dir / "sound.wav";
        const MediaResult result = WriteSound(path, info, frames, data);
        EXPECT_EQ(result.problem, MediaProblem::kNone);
        EXPECT_EQ(result.samples, frames);
        EXPECT_EQ(ProbeStream(path, "codec_name,sample_rate,channels"),
                  std::string(layout.codec) + "," + rate.hertz + "," + (layout.stereo ? "2" : "1"));
        // Decoded in the layout's own sample form, so ffmpeg converts nothing and the bytes can be
        // compared directly.
        EXPECT_EQ(DecodeAudio(path, layout.raw), data);
      }
    }
  }
}

TEST(PcmSound, DefineSoundShortOfItsSampleCountOrEndingInASample) {
  struct Case {
    std::uint8_t info;
    std::size_t bytes;
    // Counted in sample frames, not bytes. A sound is short when its whole frames are fewer than
    // this: 199 bytes of 16-bit mono hold 99 of 100, so 198 bytes are kept and the shortage is
    // told.
    std::uint32_t sampleCount;
    MediaProblem problem;
    // Whole frames beyond the sample count are kept too: 405 bytes of 16-bit stereo hold 101
    // frames where 100 were told, and 404 bytes stay.
    std::size_t keptBytes;
  } const cases[] = {
      {0x3F, 400, 100, MediaProblem::kNone, 400},
      {0x3F, 400, 101, MediaProblem::kSoundCutShort, 400},
      // Its samples all there, with a part of one more after them: that part is left out.
      {0x3F, 403, 100, MediaProblem::kNone, 400},
      {0x3E, 201, 100, MediaProblem::kNone, 200},
      {0x3E, 1401, 700, MediaProblem::kNone, 1400},
      {0x3F, 405, 100, MediaProblem::kNone, 404},
      {0x3E, 199, 100, MediaProblem::kSoundCutShort, 198},
      {0x0C, 99, 100, MediaProblem::kSoundCutShort, 99},
      {0x0C, 120, 100, MediaProblem::kNone, 120},
      {0x0C, 0, 0, MediaProblem::kNone, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const Bytes data = RandomBytes(c.bytes, 7);
    const std::string path = dir / "sound.wav";
    EXPECT_EQ(WriteSound(path, c.info, c.sampleCount, data).problem, c.problem);
    EXPECT_EQ(DecodeAudio(path, (c.info & 2) != 0 ? "s16le" : "u8"), Slice(data, 0, c.keptBytes));
  }
}

// Data that a cut tag held, cut at every length: the whole sample frames
// before the cut are written, of every layout, and no part of one.
TEST(PcmSound, EveryCutKeepsTheWholeSampleFrames) {
  struct Case {
    std::uint8_t info;
    // G.711 (0x71, 0x82) takes one byte per channel whatever the size bit says; 0x82 has that bit
    // set and still counts 1.
    std::size_t frameBytes;
  } const cases[] = {{0x3F, 4}, {0x3E, 2}, {0x30, 1}, {0x71, 2}, {0x82, 1}};
  TempDir dir;
  const std::string path = dir / "sound.wav";
  for (const Case& c : cases) {
    const Bytes data = RandomBytes(40, c.info);
    // Stops short of the full 40 bytes, since every length here has to be a real cut.
    for (std::size_t held = 0; held < data.size(); ++held) {
      SCOPED_TRACE(std::to_string(c.info) + ", " + std::to_string(held) + " bytes");
      // The last argument says that the tag was cut. The result is then kTagCut at each length,
      // also where the cut falls between two frames (8 bytes of 0x3F) and although 40 samples were
      // told, which would otherwise be kSoundCutShort.
      const MediaResult result = WriteSound(path, c.info, 40, Slice(data, 0, held), true);
      EXPECT_EQ(result.problem, MediaProblem::kTagCut);
      EXPECT_EQ(result.samples, held / c.frameBytes);
      const WavFile wav = ReadWav(ReadFile(path));
      EXPECT_TRUE(wav.valid);
      // Integer division rounds down to whole frames: 7 bytes in frames of 4 give 7 / 4 * 4 = 4.
      EXPECT_EQ(wav.samples, Slice(data, 0, held / c.frameBytes * c.frameBytes));
    }
  }
  // A cut stream keeps its blocks before the cut block, whatever was damaged before them.
  for (std::size_t held = 0; held < 10; ++held) {
    SCOPED_TRACE(std::to_string(held) + " bytes of the stream's last block");
    const Bytes first = RandomBytes(8, 1), odd = RandomBytes(7, 2), last = RandomBytes(10, 3);
    // The cut applies to the last block alone. The 7-byte block before it is damaged in its own
    // right and keeps 4 bytes, but the cut is the problem that the result names.
    const MediaResult result = WriteStream(path, 0x3F, {first, odd, Slice(last, 0, held)}, nullptr, true);
    EXPECT_EQ(result.problem, MediaProblem::kTagCut);
    // With 9 bytes held, the file has 8 + 4 + 8 = 20 bytes of samples.
    EXPECT_EQ(ReadWav(ReadFile(path)).samples,
              Concat({first, Slice(odd, 0, 4), Slice(last, 0, held / 4 * 4)}));
  }
}

// A block that ends within a sample loses that part and is told of; the
// blocks after it stay in step.
TEST(PcmSound, StreamKeepsTheBlocksAroundADamagedOne) {
  TempDir dir;
  const Bytes first = RandomBytes(4000, 1);
  const Bytes damaged = RandomBytes(7, 2);
  const Bytes last = RandomBytes(8, 3);
  std::vector<MediaProblem> each;
  const MediaResult result = WriteStream(dir / "s.wav", 0x3F, {first, damaged, Bytes{}, last}, &each);
  EXPECT_EQ(result.problem, MediaProblem::kBlocksDamaged);
  EXPECT_EQ(result.firstCause, MediaProblem::kBlockCutShort);
  EXPECT_EQ(result.count, 1u);
  // Blocks are numbered from 0, so this is the 7-byte one.
  EXPECT_EQ(result.first, 1u);
  // 4000 / 4 + 7 / 4 + 8 / 4 = 1000 + 1 + 2, in whole sample frames.
  EXPECT_EQ(result.samples, 1003u);
  // One entry for each block in order; the empty block is no damage and still has its entry.
  EXPECT_EQ(each, (std::vector<MediaProblem>{MediaProblem::kNone, MediaProblem::kBlockCutShort,
                                             MediaProblem::kNone, MediaProblem::kNone}));
  EXPECT_EQ(DecodeAudio(dir / "s.wav"), Concat({first, Slice(damaged, 0, 4), last}));
}

// G.711 is written with its own WAV format tags; ffmpeg's decoding of the
// WAV must match its decoding of the bare bytes.
TEST(G711Sound, ALawAndMuLawAsStored) {
  struct Case {
    std::uint8_t info;
    const char* codec;
    const char* rawFormat;
    const char* rate;
    const char* channels;
    // Per channel: 3000 bytes of one byte per sample make 3000 samples in mono and 1500 in stereo.
    std::uint32_t sampleCount;
  } const cases[] = {
      {0x70, "pcm_alaw", "alaw", "5512", "1", 3000},
      {0x7D, "pcm_alaw", "alaw", "44100", "2", 1500},
      {0x86, "pcm_mulaw", "mulaw", "11025", "1", 3000},
      {0x89, "pcm_mulaw", "mulaw", "22050", "2", 1500},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const Bytes data = RandomBytes(3000, c.info);
    WriteFile(dir / "raw", data);
    const MediaResult result = WriteSound(dir / "g.wav", c.info, c.sampleCount, data);
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    EXPECT_EQ(ProbeStream(dir / "g.wav", "codec_name,sample_rate,channels"),
              std::string(c.codec) + "," + c.rate + "," + c.channels);
    // The bare bytes have no header, so ffmpeg must be told their format, rate and channel count.
    // Both sides are compared as 16-bit samples.
    EXPECT_EQ(DecodeAudio(dir / "g.wav"),
              DecodeAudio(dir / "raw", "s16le", {"-f", c.rawFormat, "-ar", c.rate, "-ac", c.channels}));
  }
}

// The WAV header's fields, read here from the file's own layout: ffmpeg
// takes no notice of a wrong byte rate or fact chunk, players do.
TEST(WavHeader, EveryFieldOfEveryLayout) {
  struct Case {
    const char* label;
    std::uint8_t info;
    std::size_t dataBytes;
    std::uint32_t sampleCount;
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t rate;
    // Rate times block align, as in 44100 x 4 = 176400 for 16-bit stereo; block align is channels
    // times bytes per sample.
    std::uint32_t byteRate;
    std::uint16_t blockAlign;
    std::uint16_t bits;
    std::uint32_t factSamples;  // 0: no fact chunk
  } const cases[] = {
      {"8-bit mono", 0x00, 1000, 1000, 1, 1, 5512, 5512, 1, 8, 0},
      {"16-bit stereo", 0x3F, 4000, 1000, 1, 2, 44100, 176400, 4, 16, 0},
      {"8-bit stereo", 0x09, 2000, 1000, 1, 2, 22050, 44100, 2, 8, 0},
      {"A-law stereo", 0x7D, 3000, 1500, 6, 2, 44100, 88200, 2, 8, 1500},
      {"mu-law mono", 0x86, 3000, 3000, 7, 1, 11025, 11025, 1, 8, 3000},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = dir / "h.wav";
    ASSERT_EQ(WriteSound(path, c.info, c.sampleCount, RandomBytes(c.dataBytes, 5)).problem,
              MediaProblem::kNone);
    const Bytes wav = ReadFile(path);
    const bool fact = c.factSamples != 0;
    // 44 is 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header; 58 adds 2 bytes
    // to fmt and a fact chunk of 12. It is an ASSERT because the fixed offsets below would read
    // past the end of a shorter file.
    ASSERT_EQ(wav.size(), (fact ? 58U : 44U) + c.dataBytes + c.dataBytes % 2);
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(wav[at] | wav[at + 1] << 8); };
    // The top byte is widened to unsigned before its shift, since a value of 0x80 or more moved up
    // by 24 would not fit an int.
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16) |
             static_cast<std::uint32_t>(wav[at + 3]) << 24;
    };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out the 4-byte name and the size field itself: 1044 - 8 = 1036 for the
    // first case.
    EXPECT_EQ(u32(4), wav.size() - 8);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32(16), fact ? 18U : 16U);
    EXPECT_EQ(u16(20), c.formatTag);
    EXPECT_EQ(u16(22), c.channels);
    EXPECT_EQ(u32(24), c.rate);
    EXPECT_EQ(u32(28), c.byteRate);
    EXPECT_EQ(u16(32), c.blockAlign);
    EXPECT_EQ(u16(34), c.bits);
    // Where the data chunk's name begins: 12 + 24 = 36, or 12 + 26 + 12 = 50 with the longer fmt
    // and the fact chunk.
    const std::size_t dataAt = fact ? 50 : 36;
    if (fact) {
      EXPECT_EQ(u16(36), 0U);  // no extension bytes
      EXPECT_EQ(std::string(wav.begin() + 38, wav.begin() + 42), "fact");
      EXPECT_EQ(u32(42), 4U);
      EXPECT_EQ(u32(46), c.factSamples);
    }
    EXPECT_EQ(std::string(wav.begin() + static_cast<std::ptrdiff_t>(dataAt),
                          wav.begin() + static_cast<std::ptrdiff_t>(dataAt) + 4),
              "data");
    EXPECT_EQ(u32(dataAt + 4), c.dataBytes);
  }
}

// Gives each test its own directory and a fresh run of MP3 frames, which are the bytes expected in
// the output files.
class Mp3Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    frames_ = Mp3Frames(dir_, 22050, 1);
    // A fatal failure in SetUp keeps the test body from running, so no test compares one empty
    // file with another.
    ASSERT_GT(frames_.size(), 1000u);
  }
  TempDir dir_;
  Bytes frames_;
};

TEST_F(Mp3Sound, DefineSoundLosesItsSeekSamples) {
  // 0x2A is format 2 at 22050 Hz, 16-bit mono. The two bytes of seek samples stand ahead of the
  // frames in the tag and must not reach the file.
  const MediaResult result = WriteSound(dir_ / "out.mp3", 0x2A, 22050, Concat({Word(576), frames_}));
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  EXPECT_EQ(ReadFile(dir_ / "out.mp3"), frames_);
}

TEST_F(Mp3Sound, DefineSoundTooShortForItsSeekSamples) {
  for (std::size_t cut = 0; cut < 2; ++cut) {
    SCOPED_TRACE(cut);
    // Told as short although the sample count is 0: the two bytes of seek samples must be there
    // even for a sound with no samples, unlike PCM, where no bytes for no samples is fine.
    EXPECT_EQ(WriteSound(dir_ / "out.mp3", 0x2A, 0, Slice(Word(576), 0, cut)).problem,
              MediaProblem::kSoundCutShort);
    EXPECT_EQ(ReadFile(dir_ / "out.mp3"), Bytes{});
  }
}

// Each block loses its sample count and seek samples; one with nothing
// after them adds nothing, and one too short for them is told of.
TEST_F(Mp3Sound, StreamBlocksLoseTheirFourBytes) {
  const std::size_t third = frames_.size() / 3;
  // The low half of each number is the sample count (0x0480 = 1152), the high half the seek
  // samples (0x0040 = 64). The thirds may split a frame anywhere, so the output is right only if
  // the pieces join with nothing between them. The second block is those four bytes alone.
  const std::vector<Bytes> good = {
      Concat({DWord(0x00000480), Slice(frames_, 0, third)}),
      DWord(0),
      Concat({DWord(0x00400480), Slice(frames_, third, 2 * third)}),
      Concat({DWord(0x00000480), Slice(frames_, 2 * third, frames_.size())}),
  };
  std::vector<Bytes> blocks = good;
  // Three bytes, one less than the four needed, placed at index 2; the result must name that index
  // and not the block at 1, which has nothing after its four bytes.
  blocks.insert(blocks.begin() + 2, Bytes{1, 2, 3});
  const MediaResult result = WriteStream(dir_ / "out.mp3", 0x2A, blocks);
  EXPECT_EQ(result.problem, MediaProblem::kBlocksDamaged);
  EXPECT_EQ(result.firstCause, MediaProblem::kBlockCutShort);
  EXPECT_EQ(result.first, 2u);
  EXPECT_EQ(ReadFile(dir_ / "out.mp3"), frames_);
  // The movie is built without the short block, so equal decoding shows that the block left no
  // trace in the file.
  WriteFile(dir_ / "movie.swf", SoundStreamMovie(0x2A, good, 1152));
  EXPECT_EQ(DecodeAudio(dir_ / "out.mp3"), DecodeAudio(dir_ / "movie.swf"));
}

// Data cut short keeps its frames up to the last whole one, as their headers
// tell (the test's own reading of them), in a DefineSound and in a stream's
// block; after a header that is not a frame's, no frame is whole.
TEST_F(Mp3Sound, EveryCutKeepsTheWholeFrames) {
  // Both loops below write and read back a file for every byte of this data, so its length sets
  // how long the test runs.
  const Bytes frames = Mp3Frames(dir_, 22050, 0.1, 8);
  const std::vector<std::size_t> lengths = Mp3FrameLengths(frames);
  // The last part of the test needs two frames ahead of the inserted bytes and at least one after
  // them.
  ASSERT_GE(lengths.size(), 3u);
  // Adds up frame lengths for as long as the next frame fits, and gives the end of the last one
  // that does. With frames of 72 and 53 bytes, 124 bytes give 72 and 125 give 125.
  const auto wholeFrames = [&lengths](std::size_t bytes) {
    std::size_t end = 0;
    for (const std::size_t length : lengths) {
      if (end + length > bytes) {
        break;
      }
      end += length;
    }
    return end;
  };
  const Bytes sound = Concat({Word(576), frames});
  for (std::size_t held = 0; held < sound.size(); ++held) {
    SCOPED_TRACE(std::to_string(held) + " bytes");
    EXPECT_EQ(WriteSound(dir_ / "out.mp3", 0x2A, 0, Slice(sound, 0, held), true).problem,
              MediaProblem::kTagCut);
    // The check for less than 2 comes first because held - 2 is unsigned and would wrap to a huge
    // number, making every frame count as whole.
    EXPECT_EQ(ReadFile(dir_ / "out.mp3"), Slice(frames, 0, held < 2 ? 0 : wholeFrames(held - 2)));
  }
  const Bytes block = Concat({DWord(0x00000480), frames});
  for (std::size_t held = 0; held < block.size(); ++held) {
    SCOPED_TRACE(std::to_string(held) + " bytes of the last block");
    const MediaResult result =
        WriteStream(dir_ / "out.mp3", 0x2A, {block, Slice(block, 0, held)}, nullptr, true);
    EXPECT_EQ(result.problem, MediaProblem::kTagCut);
    EXPECT_EQ(ReadFile(dir_ / "out.mp3"),
              Concat({frames, Slice(frames, 0, held < 4 ? 0 : wholeFrames(held - 4))}));
  }
  const std::size_t two = lengths[0] + lengths[1];
  // Four bytes that lack the frame sync stand where the third frame's header is expected.
  const Bytes lost =
      Concat({Slice(frames, 0, two), {0x12, 0x34, 0x56, 0x78}, Slice(frames, two, frames.size())});
  EXPECT_EQ(WriteSound(dir_ / "out.mp3", 0x2A, 0, Concat({Word(0), lost}), true).problem,
            MediaProblem::kTagCut);
  EXPECT_EQ(ReadFile(dir_ / "out.mp3"), Slice(frames, 0, two));
  // The same data not marked as cut is written through to its end: only a cut makes the writer
  // look for the last whole frame.
  EXPECT_EQ(WriteSound(dir_ / "out.mp3", 0x2A, 0, Concat({Word(0), lost})).problem, MediaProblem::kNone);
  EXPECT_EQ(ReadFile(dir_ / "out.mp3"), lost);
}

// Frame lengths from headers of every version, bit rate range and padding;
// anything that is not a layer III header gives none.
TEST(Mp3FrameLength, EveryVersionAndWhatIsNoFrame) {
  struct Case {
    const char* name;
    Bytes header;
    // Header included, 0 for no frame. MPEG 1 gives 144 x bit rate / sample rate, MPEG 2 and 2.5
    // use 72, rounded down before the padding byte is added: 72 x 8000 / 11025 is 52, padded 53.
    std::size_t length;
  } const cases[] = {
      {"MPEG 1, 128 kbit/s, 44100 Hz", {0xFF, 0xFB, 0x90, 0x00}, 417},
      {"the same, padded", {0xFF, 0xFB, 0x92, 0x00}, 418},
      {"MPEG 1 with a CRC, 320 kbit/s, 32000 Hz", {0xFF, 0xFA, 0xE8, 0xC4}, 1440},
      {"MPEG 1, 32 kbit/s, 48000 Hz", {0xFF, 0xFB, 0x14, 0x00}, 96},
      {"MPEG 2, 64 kbit/s, 22050 Hz", {0xFF, 0xF3, 0x80, 0x00}, 208},
      {"MPEG 2, 160 kbit/s, 16000 Hz, padded", {0xFF, 0xF3, 0xEA, 0x00}, 721},
      {"MPEG 2.5, 8 kbit/s, 8000 Hz", {0xFF, 0xE3, 0x18, 0x00}, 72},
      {"MPEG 2.5, 8 kbit/s, 11025 Hz, padded", {0xFF, 0xE3, 0x12, 0x00}, 53},
      {"no sync", {0xFF, 0x7B, 0x90, 0x00}, 0},
      {"reserved version", {0xFF, 0xEB, 0x90, 0x00}, 0},
      {"layer II", {0xFF, 0xFD, 0x90, 0x00}, 0},
      {"layer I", {0xFF, 0xFF, 0x90, 0x00}, 0},
      {"free bit rate", {0xFF, 0xFB, 0x00, 0x00}, 0},
      {"bad bit rate", {0xFF, 0xFB, 0xF0, 0x00}, 0},
      {"reserved sample rate", {0xFF, 0xFB, 0x9C, 0x00}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Mp3FrameLength(c.header.data()), c.length);
  }
}

// The frames are found whatever pieces the data comes in, a header split
// between two of them too.
TEST(Mp3FrameScanner, TheLastWholeFrameInPiecesOfEverySize) {
  const Bytes first = Concat({{0xFF, 0xE3, 0x18, 0x00}, Bytes(68, 1)});   // 72 bytes
  const Bytes second = Concat({{0xFF, 0xE3, 0x12, 0x00}, Bytes(49, 2)});  // 53 bytes
  // Ends in half a header, 127 bytes in all; those two bytes must not move the end past 125.
  const Bytes data = Concat({first, second, {0xFF, 0xE3}});
  for (std::size_t piece = 1; piece <= data.size(); ++piece) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    // A new scanner for each piece size, since it carries its position and any split header from
    // one Take to the next.
    Mp3FrameScanner frames;
    for (std::size_t at = 0; at < data.size(); at += piece) {
      const Bytes part = Slice(data, at, std::min(at + piece, data.size()));
      frames.Take(part.data(), part.size());
      const std::size_t taken = at + part.size();
      // The end is counted from the start of all the data, not of the piece. In pieces of 100 it
      // is 72 after the first and 125 after the second.
      EXPECT_EQ(frames.WholeEnd(), taken < 72 ? 0u : taken < 125 ? 72u : 125u) << taken;
    }
  }
}

TEST(UnknownSound, NothingWrittenAndTheFormatTold) {
  TempDir dir;
  // The formats for which SoundFileExtension gives null.
  for (int format : {9, 10, 12, 13, 14, 15}) {
    SCOPED_TRACE(format);
    const auto info = static_cast<std::uint8_t>(format << 4 | 0x0E);
    const MediaResult sound = WriteSound(dir / "a", info, 10, RandomBytes(100, 1));
    EXPECT_EQ(sound.problem, MediaProblem::kUnknownSoundFormat);
    // The format code alone, not the whole info byte: 9 for 0x9E.
    EXPECT_EQ(sound.number, format);
    EXPECT_EQ(ReadFile(dir / "a").size(), 0u);
    std::vector<MediaProblem> each;
    const MediaResult stream = WriteStream(dir / "b", info, {RandomBytes(100, 2)}, &each);
    EXPECT_EQ(stream.problem, MediaProblem::kUnknownSoundFormat);
    EXPECT_EQ(stream.number, format);
    EXPECT_EQ(each, std::vector<MediaProblem>{MediaProblem::kUnknownSoundFormat});
    EXPECT_EQ(ReadFile(dir / "b").size(), 0u);
  }
}

// A source that fails is told with its own reason, whatever the format.
TEST(SoundReadFailure, TheSourcesReasonComesBack) {
  TempDir dir;
  // One byte each for formats 3, 2, 1, 6, 7 and 11.
  for (std::uint8_t info : Bytes{0x3E, 0x2A, 0x16, 0x66, 0x7C, 0xB2}) {
    SCOPED_TRACE(static_cast<int>(info));
    const Bytes data = RandomBytes(50000, info);
    MediaResult result;
    WriteOutput(dir / "out", [&](BinaryFile& output) {
      // The source gives out 30000 of its 50000 bytes and then fails with EIO. The 100000 samples
      // told need more than the data holds (200000 bytes for 0x3E), yet the failed read must be
      // reported, not a short sound.
      MemorySource source(data, 30000, EIO);
      result = WriteDefineSound(info, 100000, source, output);
    });
    EXPECT_EQ(result.problem, MediaProblem::kReadFailed);
    EXPECT_EQ(result.systemError, EIO);
  }
}

}  // namespace
