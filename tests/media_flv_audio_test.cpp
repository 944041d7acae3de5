// Nellymoser and Speex sounds written as audio-only FLV files. ffmpeg encodes
// a sound into an FLV of its own, one block or frame to a tag; the same
// packets stored in a DefineSound or in stream blocks must come out as the
// same tags, and ffmpeg must decode both files alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "media/Media.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

struct Encoded {
  std::uint8_t info = 0;       // ffmpeg's audio tag header byte
  std::vector<FlvTag> tags;    // as ffmpeg wrote them
  std::vector<Bytes> packets;  // their bodies less that byte
  Bytes all;                   // the packets, one after another
};

Encoded EncodeWithFfmpeg(const TempDir& dir, const std::vector<std::string>& options) {
  std::vector<std::string> arguments = {"-f", "lavfi", "-i",
                                        "aevalsrc=sin(300*2*PI*t)*between(mod(t\\,1)\\,0\\,0.6):d=2.5"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"-f", "flv", "-y", dir / "theirs.flv"});
  Encoded encoded;
  if (RunTool("ffmpeg", arguments) != 0) {
    ADD_FAILURE() << "ffmpeg cannot encode";
    return encoded;
  }
  for (const FlvTag& tag : ReadFlv(ReadFile(dir / "theirs.flv")).tags) {
    if (tag.type != 8) {
      continue;
    }
    encoded.info = tag.body.at(0);
    encoded.tags.push_back(tag);
    encoded.packets.emplace_back(tag.body.begin() + 1, tag.body.end());
    encoded.all.insert(encoded.all.end(), tag.body.begin() + 1, tag.body.end());
  }
  return encoded;
}

// ffmpeg's own Nellymoser timestamps carry its encoder's delay, so only the
// bodies are compared with them, and the timestamps with literals.
void ExpectSameTags(const FlvFile& ours, const std::vector<FlvTag>& theirs, bool sameTimestamps = true) {
  ASSERT_TRUE(ours.valid);
  EXPECT_EQ(ours.flags, 4);
  ASSERT_EQ(ours.tags.size(), theirs.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ours.tags[i].type, 8);
    if (sameTimestamps) {
      EXPECT_EQ(ours.tags[i].timestamp, theirs[i].timestamp);
    }
    EXPECT_EQ(ours.tags[i].body, theirs[i].body);
  }
}

// Formats 4 and 5 carry their own rates (16 and 8 kHz); format 6 takes the
// rate field's.
TEST(NellymoserSound, EveryFormatAndRateAsFfmpegFramesIt) {
  struct Case {
    const char* rate;
    int format;
    std::uint32_t at1, at3, at10;  // the timestamps of tags 1, 3 and 10: 256 samples each
  } const cases[] = {{"16000", 4, 16, 48, 160},
                     {"8000", 5, 32, 96, 320},
                     {"11025", 6, 23, 70, 232},
                     {"22050", 6, 12, 35, 116},
                     {"44100", 6, 6, 17, 58}};
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", c.rate, "-ac", "1", "-c:a", "nellymoser"});
    ASSERT_GT(encoded.tags.size(), 20u);
    EXPECT_EQ(encoded.info >> 4, c.format);
    const MediaResult result = WriteSound(dir / "ours.flv", encoded.info, 0, encoded.all);
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    EXPECT_EQ(result.samples, encoded.tags.size() * 256);
    const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
    ExpectSameTags(ours, encoded.tags, false);
    ASSERT_GT(ours.tags.size(), 10u);
    EXPECT_EQ(ours.tags[0].timestamp, 0u);
    EXPECT_EQ(ours.tags[1].timestamp, c.at1);
    EXPECT_EQ(ours.tags[3].timestamp, c.at3);
    EXPECT_EQ(ours.tags[10].timestamp, c.at10);
    EXPECT_EQ(DecodeAudio(dir / "ours.flv"), DecodeAudio(dir / "theirs.flv"));
  }
}

// Blocks of several 64-byte blocks each; one that ends within a block loses
// that part, and the timestamps go on from the samples written.
TEST(NellymoserSound, StreamBlocks) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "22050", "-ac", "1", "-c:a", "nellymoser"});
  ASSERT_GT(encoded.packets.size(), 40u);
  std::vector<Bytes> blocks;
  std::vector<FlvTag> expected;
  for (std::size_t i = 0; i < encoded.packets.size();) {
    const std::size_t take = std::min<std::size_t>(1 + i % 4, encoded.packets.size() - i);
    Bytes block;
    for (std::size_t k = 0; k < take; ++k) {
      block.insert(block.end(), encoded.packets[i + k].begin(), encoded.packets[i + k].end());
      expected.push_back(encoded.tags[i + k]);
    }
    blocks.push_back(block);
    i += take;
    if (blocks.size() == 3) {
      blocks.push_back(Bytes(encoded.packets[0].begin(), encoded.packets[0].begin() + 30));
    }
  }
  const MediaResult result = WriteStream(dir / "ours.flv", encoded.info, blocks);
  EXPECT_EQ(result.problem, MediaProblem::kBlocksDamaged);
  EXPECT_EQ(result.firstCause, MediaProblem::kBlockCutShort);
  EXPECT_EQ(result.count, 1u);
  EXPECT_EQ(result.first, 3u);
  const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
  ExpectSameTags(ours, expected, false);
  ASSERT_GT(ours.tags.size(), 10u);
  EXPECT_EQ(ours.tags[10].timestamp, 116u);
  EXPECT_EQ(DecodeAudio(dir / "ours.flv"), DecodeAudio(dir / "theirs.flv"));
}

// A DefineSound not of whole 64-byte blocks keeps the whole ones, and says
// so; data that a cut tag held keeps every whole block before the cut.
TEST(NellymoserSound, WholeBlocksOfDataNotOfWholeBlocksOrCutShort) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "22050", "-ac", "1", "-c:a", "nellymoser"});
  ASSERT_GT(encoded.tags.size(), 4u);
  const Bytes data = Concat({encoded.packets[0], encoded.packets[1], encoded.packets[2], encoded.packets[3]});
  ASSERT_EQ(data.size(), 256u);
  for (std::size_t held = 0; held < data.size(); ++held) {
    SCOPED_TRACE(held);
    for (const bool cut : {false, true}) {
      const MediaResult result = WriteSound(dir / "ours.flv", encoded.info, 0, Slice(data, 0, held), cut);
      EXPECT_EQ(result.problem, cut              ? MediaProblem::kTagCut
                                : held % 64 == 0 ? MediaProblem::kNone
                                                 : MediaProblem::kPartBlock);
      const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
      ASSERT_TRUE(ours.valid);
      ASSERT_EQ(ours.tags.size(), held / 64);
      for (std::size_t i = 0; i < ours.tags.size(); ++i) {
        EXPECT_EQ(ours.tags[i].body, encoded.tags[i].body);
      }
    }
  }
}

// Speex frames of several modes (the quality picks them; voice activity
// detection adds the short frames of silence): one frame, 20 ms, to a tag.
TEST(SpeexSound, OneFrameToATagAtEveryQuality) {
  const std::vector<std::string> qualities[] = {
      {"-cbr_quality", "0"}, {"-cbr_quality", "3"},  {"-cbr_quality", "6"},
      {"-cbr_quality", "8"}, {"-cbr_quality", "10"}, {"-cbr_quality", "5", "-vad", "1", "-dtx", "1"},
  };
  TempDir dir;
  for (const auto& quality : qualities) {
    SCOPED_TRACE(quality[1] + (quality.size() > 2 ? " vad" : ""));
    std::vector<std::string> options = {"-ar", "16000", "-ac", "1", "-c:a", "libspeex"};
    options.insert(options.end(), quality.begin(), quality.end());
    const Encoded encoded = EncodeWithFfmpeg(dir, options);
    ASSERT_GT(encoded.tags.size(), 100u);
    EXPECT_EQ(encoded.info >> 4, 11);
    const MediaResult result = WriteSound(dir / "ours.flv", encoded.info, 0, encoded.all);
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    ExpectSameTags(ReadFlv(ReadFile(dir / "ours.flv")), encoded.tags);
    EXPECT_EQ(DecodeAudio(dir / "ours.flv"), DecodeAudio(dir / "theirs.flv"));
  }
}

// Where a frame cannot be told apart, all that follows goes in one tag.
TEST(SpeexSound, TheRestInOneTagFromAFrameThatCannotBeRead) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "16000", "-ac", "1", "-c:a", "libspeex"});
  ASSERT_GT(encoded.packets.size(), 10u);
  struct Case {
    const char* name;
    Bytes bad;  // put in after the fifth frame
  } const cases[] = {
      {"terminator", {0x7F}},
      {"undefined mode 9", {0x48, 0x00, 0x00}},
      {"wideband layer first", {0x80, 0x00}},
      {"cut frame", Bytes(encoded.packets[0].begin(), encoded.packets[0].begin() + 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data;
    for (std::size_t i = 0; i < 5; ++i) {
      data.insert(data.end(), encoded.packets[i].begin(), encoded.packets[i].end());
    }
    Bytes rest = c.bad;
    for (std::size_t i = 5; i < 8; ++i) {
      rest.insert(rest.end(), encoded.packets[i].begin(), encoded.packets[i].end());
    }
    data.insert(data.end(), rest.begin(), rest.end());
    const MediaResult result = WriteSound(dir / "ours.flv", encoded.info, 0, data);
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
    ASSERT_TRUE(ours.valid);
    ASSERT_EQ(ours.tags.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
      EXPECT_EQ(ours.tags[i].body, encoded.tags[i].body);
    }
    EXPECT_EQ(ours.tags[5].timestamp, 100u);
    EXPECT_EQ(ours.tags[5].body, Concat({{encoded.info}, rest}));
  }
}

// Frames packed without padding to a byte cannot be cut at bytes: a frame
// whose last bits are not the padding an encoder writes (a 0 bit, then 1
// bits) goes out whole with the rest. ffmpeg's frames at this quality end in
// 4 padding bits.
TEST(SpeexSound, FramesWithoutTheirPaddingAreNotCut) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "16000", "-ac", "1", "-c:a", "libspeex"});
  ASSERT_GT(encoded.packets.size(), 10u);
  ASSERT_EQ(encoded.packets[3].back() & 0x0F, 0x07);
  Bytes changed = encoded.packets[3];
  changed.back() ^= 0x01;
  const Bytes data =
      Concat({encoded.packets[0], encoded.packets[1], encoded.packets[2], changed, encoded.packets[4]});
  EXPECT_EQ(WriteSound(dir / "ours.flv", encoded.info, 0, data).problem, MediaProblem::kNone);
  const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
  ASSERT_EQ(ours.tags.size(), 4u);
  EXPECT_EQ(ours.tags[2].body, encoded.tags[2].body);
  EXPECT_EQ(ours.tags[3].body, Concat({{encoded.info}, changed, encoded.packets[4]}));
}

// Data that a cut tag held keeps the frames that can be told apart before
// the cut, and nothing of the one it cuts.
TEST(SpeexSound, EveryCutKeepsTheWholeFrames) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "16000", "-ac", "1", "-c:a", "libspeex"});
  ASSERT_GT(encoded.packets.size(), 6u);
  Bytes data;
  std::vector<std::size_t> ends;
  for (std::size_t i = 0; i < 6; ++i) {
    data.insert(data.end(), encoded.packets[i].begin(), encoded.packets[i].end());
    ends.push_back(data.size());
  }
  for (std::size_t held = 0; held < data.size(); ++held) {
    SCOPED_TRACE(held);
    const MediaResult result = WriteSound(dir / "ours.flv", encoded.info, 0, Slice(data, 0, held), true);
    EXPECT_EQ(result.problem, MediaProblem::kTagCut);
    const auto whole = static_cast<std::size_t>(
        std::count_if(ends.begin(), ends.end(), [held](std::size_t end) { return end <= held; }));
    const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
    ASSERT_TRUE(ours.valid);
    ASSERT_EQ(ours.tags.size(), whole);
    for (std::size_t i = 0; i < whole; ++i) {
      EXPECT_EQ(ours.tags[i].body, encoded.tags[i].body);
    }
  }
}

// In a stream each block is framed on its own; a block that cannot be
// framed does not hold up the next.
TEST(SpeexSound, StreamBlocks) {
  TempDir dir;
  const Encoded encoded = EncodeWithFfmpeg(dir, {"-ar", "16000", "-ac", "1", "-c:a", "libspeex"});
  ASSERT_GT(encoded.packets.size(), 30u);
  std::vector<Bytes> blocks;
  for (std::size_t i = 0; i + 3 <= encoded.packets.size(); i += 3) {
    blocks.push_back(Concat({encoded.packets[i], encoded.packets[i + 1], encoded.packets[i + 2]}));
  }
  blocks.insert(blocks.begin() + 2, Bytes{0x7F, 1, 2, 3});
  const MediaResult result = WriteStream(dir / "ours.flv", encoded.info, blocks);
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  const FlvFile ours = ReadFlv(ReadFile(dir / "ours.flv"));
  ASSERT_TRUE(ours.valid);
  ASSERT_EQ(ours.tags.size(), blocks.size() * 3 - 2);
  EXPECT_EQ(ours.tags[6].body, (Bytes{encoded.info, 0x7F, 1, 2, 3}));
  EXPECT_EQ(ours.tags[6].timestamp, 120u);
  EXPECT_EQ(ours.tags[7].body, encoded.tags[6].body);
  EXPECT_EQ(ours.tags[7].timestamp, 140u);
  EXPECT_EQ(ours.tags.back().timestamp, 20u * (ours.tags.size() - 1));
}

}  // namespace
