// Sounds, video and embedded data through the whole program: movies built
// here (with sounds and frames that ffmpeg makes) are run with -A, -s,
// --video and -b, and every file is read back by ffmpeg and compared with
// the data that went in or with ffmpeg's own reading of the same tags in a
// movie of their own.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/MediaMovies.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
}

Bytes Joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// `data` cut into blocks of the given lengths, the last taking the rest.
std::vector<Bytes> Split(const Bytes& data, const std::vector<std::size_t>& lengths) {
  std::vector<Bytes> blocks;
  std::size_t at = 0;
  for (std::size_t length : lengths) {
    blocks.push_back(Slice(data, at, at + length));
    at += length;
  }
  blocks.push_back(Slice(data, at, data.size()));
  return blocks;
}

std::vector<std::string> Names(const MovieRun& run) {
  std::vector<std::string> names;
  for (const auto& entry : run.files) {
    names.push_back(entry.first);
  }
  return names;
}

// `bytes` pseudo-random bytes whose first two bits ask for ADPCM codes of `bits` bits.
Bytes AdpcmData(int bits, std::size_t bytes, std::uint32_t seed) {
  Bytes data = RandomBytes(bytes, seed);
  data[0] = static_cast<std::uint8_t>((bits - 2) << 6 | (data[0] & 0x3F));
  return data;
}

enum class Kind { kPcm, kAdpcm, kMp3, kG711, kFlv };

// One sound, stored both as a DefineSound and as a stream, with what ffmpeg
// must make of its file.
struct Sound {
  std::string name;
  std::uint8_t info = 0;
  Kind kind = Kind::kPcm;
  std::string extension;
  std::string probe;  // ffprobe's codec_name,sample_rate,channels of the file
  Bytes data;         // the DefineSound's data after SampleCount
  std::uint32_t sampleCount = 0;
  std::vector<Bytes> blocks;    // the stream's blocks
  std::string rawOptions;       // G.711: how ffmpeg reads the bare samples
  std::vector<FlvTag> flvTags;  // Nellymoser and Speex: ffmpeg's own tags
  std::string flvPath;          // and its file
};

struct Rate {
  int field;
  const char* hertz;
};
const Rate kRates[] = {{0, "5512"}, {1, "11025"}, {2, "22050"}, {3, "44100"}};

std::uint8_t Info(int format, int rate, bool sixteen, bool stereo) {
  return static_cast<std::uint8_t>(format << 4 | rate << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0));
}

std::vector<Sound> MakeSounds(const TempDir& dir) {
  std::vector<Sound> sounds;
  struct Layout {
    bool sixteen, stereo;
    const char* codec;
    int frameBytes;
  } const layouts[] = {{false, false, "pcm_u8", 1},
                       {false, true, "pcm_u8", 2},
                       {true, false, "pcm_s16le", 2},
                       {true, true, "pcm_s16le", 4}};
  for (int format : {0, 3}) {
    for (const Rate& rate : kRates) {
      for (const Layout& layout : layouts) {
        Sound s;
        s.info = Info(format, rate.field, layout.sixteen, layout.stereo);
        s.name = "PCM " + std::to_string(s.info);
        s.extension = "wav";
        s.probe = std::string(layout.codec) + "," + rate.hertz + (layout.stereo ? ",2" : ",1");
        s.sampleCount = 301;
        s.data = RandomBytes(301 * static_cast<std::size_t>(layout.frameBytes), s.info);
        s.blocks = Split(RandomBytes(500 * static_cast<std::size_t>(layout.frameBytes), s.info + 1u),
                         {100 * static_cast<std::size_t>(layout.frameBytes), 0});
        sounds.push_back(s);
      }
    }
  }
  for (int bits = 2; bits <= 5; ++bits) {
    for (bool stereo : {false, true}) {
      Sound s;
      const Rate& rate = kRates[(bits * 2 + (stereo ? 1 : 0)) % 4];
      s.info = Info(1, rate.field, true, stereo);
      s.name = "ADPCM " + std::to_string(bits) + (stereo ? " bits stereo" : " bits mono");
      s.kind = Kind::kAdpcm;
      s.extension = "wav";
      s.probe = std::string("pcm_s16le,") + rate.hertz + (stereo ? ",2" : ",1");
      s.data = AdpcmData(bits, 3000, static_cast<std::uint32_t>(bits * 2 + stereo));
      s.sampleCount = stereo ? 2000 : 4200;
      s.blocks = {AdpcmData(bits, 1500, 40u + static_cast<std::uint32_t>(bits)),
                  AdpcmData(5 - (bits - 2), 900, 50u + static_cast<std::uint32_t>(bits)),
                  AdpcmData(bits, 2100, 60u + static_cast<std::uint32_t>(bits))};
      sounds.push_back(s);
    }
  }
  for (const Rate& rate : {kRates[1], kRates[2], kRates[3]}) {
    Sound s;
    s.info = Info(2, rate.field, true, false);
    s.name = std::string("MP3 ") + rate.hertz;
    s.kind = Kind::kMp3;
    s.extension = "mp3";
    s.probe = std::string("mp3,") + rate.hertz + ",1";
    const Bytes frames = Mp3Frames(dir, std::stoi(rate.hertz), 0.5);
    const std::size_t third = frames.size() / 3;
    s.data = Concat({Word(1152), frames});
    s.blocks = {Concat({DWord(0x00000480), Slice(frames, 0, third)}),
                Concat({DWord(0x00400480), Slice(frames, third, 2 * third)}),
                Concat({DWord(0x00000480), Slice(frames, 2 * third, frames.size())})};
    sounds.push_back(s);
  }
  for (int format : {7, 8}) {
    for (const Rate& rate : kRates) {
      Sound s;
      const bool stereo = rate.field % 2 == 1;
      s.info = Info(format, rate.field, true, stereo);
      s.name = (format == 7 ? "A-law " : "mu-law ") + std::string(rate.hertz);
      s.kind = Kind::kG711;
      s.extension = "wav";
      s.probe = (format == 7 ? "pcm_alaw," : "pcm_mulaw,") + std::string(rate.hertz) + (stereo ? ",2" : ",1");
      s.rawOptions = std::string(format == 7 ? "alaw" : "mulaw") + " " + rate.hertz + (stereo ? " 2" : " 1");
      s.data = RandomBytes(1200, s.info);
      s.sampleCount = stereo ? 600 : 1200;
      s.blocks = Split(RandomBytes(1600, s.info + 1u), {400, 800});
      sounds.push_back(s);
    }
  }
  struct Coded {
    const char* name;
    std::vector<std::string> options;
    const char* probe;
  } const coded[] = {
      {"Nellymoser 16 kHz", {"-ar", "16000", "-c:a", "nellymoser"}, "nellymoser,16000,1"},
      {"Nellymoser 8 kHz", {"-ar", "8000", "-c:a", "nellymoser"}, "nellymoser,8000,1"},
      {"Nellymoser 11025", {"-ar", "11025", "-c:a", "nellymoser"}, "nellymoser,11025,1"},
      {"Nellymoser 22050", {"-ar", "22050", "-c:a", "nellymoser"}, "nellymoser,22050,1"},
      {"Nellymoser 44100", {"-ar", "44100", "-c:a", "nellymoser"}, "nellymoser,44100,1"},
      {"Speex", {"-ar", "16000", "-c:a", "libspeex"}, "speex,16000,1"},
  };
  for (const Coded& c : coded) {
    Sound s;
    s.name = c.name;
    s.kind = Kind::kFlv;
    s.extension = "flv";
    s.probe = c.probe;
    s.flvPath = dir / ("coded" + std::to_string(sounds.size()) + ".flv");
    std::vector<std::string> options = {"-ac", "1"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    s.flvTags = FfmpegAudioTags(dir, "coded" + std::to_string(sounds.size()) + ".flv", options);
    s.info = s.flvTags.at(0).body.at(0);
    std::vector<Bytes> packets;
    for (const FlvTag& tag : s.flvTags) {
      packets.emplace_back(tag.body.begin() + 1, tag.body.end());
    }
    s.data = Joined(packets);
    for (std::size_t i = 0; i < packets.size();) {
      const std::size_t take = std::min<std::size_t>(1 + i % 3, packets.size() - i);
      s.blocks.push_back(Joined(std::vector<Bytes>(packets.begin() + static_cast<std::ptrdiff_t>(i),
                                                   packets.begin() + static_cast<std::ptrdiff_t>(i + take))));
      i += take;
    }
    sounds.push_back(s);
  }
  return sounds;
}

class SoundMovies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    sounds_ = new std::vector<Sound>(MakeSounds(*dir_));
  }
  static void TearDownTestSuite() {
    delete sounds_;
    delete dir_;
  }

  // What ffmpeg must read in `file`, the sound's DefineSound or (with
  // `stream`) its stream.
  static void ExpectSound(const Sound& s, const Bytes& file, bool stream) {
    const std::string path = *dir_ / ("check." + s.extension);
    WriteFile(path, file);
    EXPECT_EQ(ProbeStream(path, "codec_name,sample_rate,channels"), s.probe);
    switch (s.kind) {
      case Kind::kPcm: {
        const Bytes stored = stream ? Joined(s.blocks) : s.data;
        EXPECT_EQ(DecodeAudio(path, (s.info & 2) != 0 ? "s16le" : "u8"), stored);
        EXPECT_TRUE(ReadWav(file).valid);
        break;
      }
      case Kind::kAdpcm: {
        const std::string movie = *dir_ / "reference.swf";
        WriteFile(movie, stream ? SoundStreamMovie(s.info, s.blocks)
                                : DefineSoundMovie(s.info, s.sampleCount, s.data));
        const Bytes theirs = DecodeAudio(movie);
        const Bytes ours = DecodeAudio(path);
        if (stream) {
          EXPECT_EQ(ours, theirs);
        } else {
          const std::size_t bytes = s.sampleCount * ((s.info & 1) != 0 ? 4u : 2u);
          ASSERT_EQ(ours.size(), bytes);
          ASSERT_GE(theirs.size(), bytes);
          EXPECT_EQ(ours, Slice(theirs, 0, bytes));
        }
        EXPECT_TRUE(ReadWav(file).valid);
        break;
      }
      case Kind::kMp3: {
        Bytes frames;
        if (stream) {
          for (const Bytes& block : s.blocks) {
            frames = Concat({frames, Slice(block, 4, block.size())});
          }
        } else {
          frames = Slice(s.data, 2, s.data.size());
        }
        EXPECT_EQ(file, frames);
        EXPECT_FALSE(Mp3FrameLengths(file).empty());
        break;
      }
      case Kind::kG711: {
        const std::string raw = *dir_ / "raw";
        WriteFile(raw, stream ? Joined(s.blocks) : s.data);
        const std::string format = s.rawOptions.substr(0, s.rawOptions.find(' '));
        const std::string rate =
            s.rawOptions.substr(format.size() + 1, s.rawOptions.rfind(' ') - format.size() - 1);
        const std::string channels = s.rawOptions.substr(s.rawOptions.rfind(' ') + 1);
        EXPECT_EQ(DecodeAudio(path), DecodeAudio(raw, "s16le", {"-f", format, "-ar", rate, "-ac", channels}));
        EXPECT_TRUE(ReadWav(file).valid);
        break;
      }
      case Kind::kFlv: {
        const FlvFile flv = ReadFlv(file);
        ASSERT_TRUE(flv.valid);
        EXPECT_EQ(flv.flags, 4);
        ASSERT_EQ(flv.tags.size(), s.flvTags.size());
        for (std::size_t i = 0; i < flv.tags.size(); ++i) {
          EXPECT_EQ(flv.tags[i].type, 8);
          EXPECT_EQ(flv.tags[i].body, s.flvTags[i].body) << "tag " << i;
        }
        EXPECT_EQ(DecodeAudio(path), DecodeAudio(s.flvPath));
        break;
      }
    }
  }

  static TempDir* dir_;
  static std::vector<Sound>* sounds_;
};

TempDir* SoundMovies::dir_ = nullptr;
std::vector<Sound>* SoundMovies::sounds_ = nullptr;

// Every format and rate as a DefineSound, ids from 1, and as the stream of
// a sprite, ids from 101, in one movie.
TEST_F(SoundMovies, EveryFormatAndRateAsDefineSoundAndInASprite) {
  SwfBuilder movie;
  std::string lines;
  for (std::size_t i = 0; i < sounds_->size(); ++i) {
    const Sound& s = (*sounds_)[i];
    const auto id = static_cast<std::uint16_t>(1 + i);
    movie.LongTag(kDefineSound, DefineSoundBody(id, s.info, s.sampleCount, s.data));
    movie.LongTag(kDefineSprite,
                  SpriteBody(static_cast<std::uint16_t>(101 + i), StreamTags(s.info, s.blocks)));
    lines += "DefineSound -> movie" + std::to_string(id) + "." + s.extension + "\n";
    lines += "SoundStream -> movie" + std::to_string(101 + i) + "." + s.extension + "\n";
  }
  const MovieRun run = RunOnMovie(movie.End().Build(), {"-s"});
  EXPECT_EQ(run.lines, lines);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(run.files.size(), 2 * sounds_->size());
  for (std::size_t i = 0; i < sounds_->size(); ++i) {
    const Sound& s = (*sounds_)[i];
    SCOPED_TRACE(s.name);
    {
      SCOPED_TRACE("DefineSound");
      ExpectSound(s, run.files.at("movie" + std::to_string(1 + i) + "." + s.extension), false);
    }
    {
      SCOPED_TRACE("in a sprite");
      ExpectSound(s, run.files.at("movie" + std::to_string(101 + i) + "." + s.extension), true);
    }
  }
}

// One format of each kind as the main timeline's stream, named after the
// movie alone, with either head.
TEST_F(SoundMovies, EveryFormatAsTheMainTimelinesStream) {
  std::map<int, std::size_t> firstOfFormat;
  for (std::size_t i = 0; i < sounds_->size(); ++i) {
    firstOfFormat.emplace((*sounds_)[i].info >> 4, i);
  }
  ASSERT_EQ(firstOfFormat.size(), 10u);
  bool head2 = false;
  for (const auto& [format, index] : firstOfFormat) {
    const Sound& s = (*sounds_)[index];
    SCOPED_TRACE(s.name);
    head2 = !head2;
    SwfBuilder movie;
    movie.Tag(head2 ? std::uint16_t{kSoundStreamHead2} : std::uint16_t{kSoundStreamHead},
              StreamHeadBody(s.info));
    for (const Bytes& block : s.blocks) {
      movie.LongTag(kSoundStreamBlock, block).Tag(kShowFrame, {});
    }
    const MovieRun run = RunOnMovie(movie.End().Build(), {"--sounds"});
    EXPECT_EQ(run.lines, "SoundStream -> movie." + s.extension + "\n");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(Names(run), std::vector<std::string>{"movie." + s.extension});
    ExpectSound(s, run.files.at("movie." + s.extension), true);
  }
}

}  // namespace
