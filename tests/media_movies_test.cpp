// Sounds, video and embedded data through the whole program: movies built
// here (with sounds and frames that ffmpeg makes) are run with -A, -s,
// --video and -b, and every file is read back by ffmpeg and compared with
// the data that went in or with ffmpeg's own reading of the same tags in a
// movie of their own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/MediaMovies.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Order is kept and nothing is put between the parts, so the result is what a file of bare samples
// must hold when its stream came in these blocks; an empty list or empty parts give no bytes.
Bytes Joined(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

// `data` cut into blocks of the given lengths, the last taking the rest.
std::vector<Bytes> Split(const Bytes& data, const std::vector<std::size_t>& lengths) {
  // There is one more block than there are lengths. With 500 bytes and the lengths {100, 0}, the
  // blocks are 100, 0 and 400 bytes long, so a zero length makes an empty block. The lengths must
  // not add up to more than the data, since the offsets go to Slice unchecked.
  std::vector<Bytes> blocks;
  std::size_t at = 0;
  for (std::size_t length : lengths) {
    blocks.push_back(Slice(data, at, at + length));
    at += length;
  }
  blocks.push_back(Slice(data, at, data.size()));
  return blocks;
}

using NameSet = std::set<std::string>;

// Being a set, the result compares equal whatever the order in which the program wrote the files,
// and a comparison with it fails on an extra file as well as on a missing one.
NameSet Names(const MovieRun& run) {
  NameSet names;
  for (const auto& entry : run.files) {
    names.insert(entry.first);
  }
  return names;
}

// `bytes` pseudo-random bytes whose first two bits ask for ADPCM codes of `bits` bits.
Bytes AdpcmData(int bits, std::size_t bytes, std::uint32_t seed) {
  Bytes data = RandomBytes(bytes, seed);
  // The top two bits hold the code size less 2, and the low six bits stay random. For 5 bits that
  // is 3 << 6 = 0xC0, for 2 bits it is 0. The line writes to the first byte, so at least one byte
  // must be asked for.
  data[0] = static_cast<std::uint8_t>((bits - 2) << 6 | (data[0] & 0x3F));
  return data;
}

// ExpectSound switches on this, so it names the way a written file is checked rather than the
// format alone: format 0 and format 3 sounds are both kPcm, Nellymoser and Speex are both kFlv.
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
  // Counts a stereo pair as one sample. It stays 0 for the MP3 and FLV kinds, where MakeSounds
  // does not set it.
  std::uint32_t sampleCount = 0;
  std::vector<Bytes> blocks;    // the stream's blocks
  // Three words with one space between them, such as "alaw 5512 1": the sample format, the rate
  // and the number of channels. ExpectSound cuts it at the first and the last space.
  std::string rawOptions;       // G.711: how ffmpeg reads the bare samples
  std::vector<FlvTag> flvTags;  // Nellymoser and Speex: ffmpeg's own tags
  std::string flvPath;          // and its file
};

// The rate in two forms: the number that Info packs into the sound's info byte, and the text that
// goes into ffmpeg's options and the expected ffprobe answers.
struct Rate {
  int field;
  const char* hertz;
};
// Each entry stands at the index equal to its field, and MakeSounds indexes the table directly, so
// a new order would change which rates its ADPCM and MP3 sounds get.
const Rate kRates[] = {{0, "5512"}, {1, "11025"}, {2, "22050"}, {3, "44100"}};

// The format takes the upper four bits, the rate bits 2 and 3, the sample size bit 1 and stereo
// bit 0. Info(3, 2, true, false) is 0x30 | 0x08 | 0x02 = 0x3A: format 3, 22050 Hz, 16-bit, mono.
// The tests below write such bytes out as hexadecimal numbers.
std::uint8_t Info(int format, int rate, bool sixteen, bool stereo) {
  return static_cast<std::uint8_t>(format << 4 | rate << 2 | (sixteen ? 2 : 0) | (stereo ? 1 : 0));
}

// Gives 57 sounds: 32 PCM, 8 ADPCM, 3 MP3, 8 G.711 and 6 coded by ffmpeg for FLV. The order
// matters to the tests, which derive character ids from the index and take the first sound of each
// format. Sounds and the coded FLV files depend on `dir`, which has to outlive the list because
// flvPath points into it.
std::vector<Sound> MakeSounds(const TempDir& dir) {
  std::vector<Sound> sounds;
  struct Layout {
    bool sixteen, stereo;
    const char* codec;
    // Bytes that one sample takes over all channels, so 16-bit stereo has 2 x 2 = 4. Multiplying
    // by it keeps every cut below on a whole sample.
    int frameBytes;
  } const layouts[] = {{false, false, "pcm_u8", 1},
                       {false, true, "pcm_u8", 2},
                       {true, false, "pcm_s16le", 2},
                       {true, true, "pcm_s16le", 4}};
  // Both uncompressed formats must come out alike: the same codec name and the same bytes in the
  // WAV file, with 16-bit samples read as little-endian.
  for (int format : {0, 3}) {
    for (const Rate& rate : kRates) {
      for (const Layout& layout : layouts) {
        Sound s;
        s.info = Info(format, rate.field, layout.sixteen, layout.stereo);
        s.name = "PCM " + std::to_string(s.info);
        s.extension = "wav";
        s.probe = std::string(layout.codec) + "," + rate.hertz + (layout.stereo ? ",2" : ",1");
        // An odd count on purpose of the 8-bit mono layout: 301 samples are 301 bytes there, and a
        // RIFF chunk of odd length needs a pad byte after it that is not part of the samples.
        s.sampleCount = 301;
        s.data = RandomBytes(301 * static_cast<std::size_t>(layout.frameBytes), s.info);
        // The 500 samples become blocks of 100, 0 and 400, so each PCM stream has an empty block
        // in its middle that must neither end the stream nor add anything to it. The info byte
        // serves as the seed, and one more than it here, so that the stream's bytes differ from
        // the DefineSound's.
        s.blocks = Split(RandomBytes(500 * static_cast<std::size_t>(layout.frameBytes), s.info + 1u),
                         {100 * static_cast<std::size_t>(layout.frameBytes), 0});
        sounds.push_back(s);
      }
    }
  }
  for (int bits = 2; bits <= 5; ++bits) {
    for (bool stereo : {false, true}) {
      Sound s;
      // Spreads the four rates over the eight sounds instead of trying every pairing: 2 bits mono
      // gives 4 % 4 = 0 (5512 Hz), 2 bits stereo 5 % 4 = 1 (11025 Hz), 3 bits mono 6 % 4 = 2, and
      // so on, each rate coming up twice.
      const Rate& rate = kRates[(bits * 2 + (stereo ? 1 : 0)) % 4];
      s.info = Info(1, rate.field, true, stereo);
      s.name = "ADPCM " + std::to_string(bits) + (stereo ? " bits stereo" : " bits mono");
      s.kind = Kind::kAdpcm;
      s.extension = "wav";
      s.probe = std::string("pcm_s16le,") + rate.hertz + (stereo ? ",2" : ",1");
      s.data = AdpcmData(bits, 3000, static_cast<std::uint32_t>(bits * 2 + stereo));
      // The counts must fit in the 3000 bytes, or 24000 bits, even at 5 bits a code. Mono needs 2
      // + 22 + 4095 x 5 + 22 + 103 x 5 = 21036 bits and stereo 2 + 44 + 1999 x 10 = 20036. An
      // ADPCM packet holds 4096 samples, so the 4200 of mono also run into a second packet with
      // its own start values.
      s.sampleCount = stereo ? 2000 : 4200;
      // The middle block uses another code size than its neighbours, 7 - bits: 5 for 2, 4 for 3, 3
      // for 4 and 2 for 5. A decoder that kept the first block's size for the whole stream would
      // go wrong here.
      s.blocks = {AdpcmData(bits, 1500, 40u + static_cast<std::uint32_t>(bits)),
                  AdpcmData(5 - (bits - 2), 900, 50u + static_cast<std::uint32_t>(bits)),
                  AdpcmData(bits, 2100, 60u + static_cast<std::uint32_t>(bits))};
      sounds.push_back(s);
    }
  }
  // 5512 Hz is left out because MP3 has no such rate.
  for (const Rate& rate : {kRates[1], kRates[2], kRates[3]}) {
    Sound s;
    s.info = Info(2, rate.field, true, false);
    s.name = std::string("MP3 ") + rate.hertz;
    s.kind = Kind::kMp3;
    s.extension = "mp3";
    s.probe = std::string("mp3,") + rate.hertz + ",1";
    const Bytes frames = Mp3Frames(dir, std::stoi(rate.hertz), 0.5);
    // Cuts by bytes without looking for frame borders, so an MP3 frame may begin in one block and
    // end in the next. The file comes out right when the blocks' frame bytes are simply put one
    // after another.
    const std::size_t third = frames.size() / 3;
    // Two bytes of seek samples stand before the frames in a DefineSound and must not reach the
    // file; ExpectSound drops the same two from what it expects.
    s.data = Concat({Word(1152), frames});
    // A stream block has four bytes before its frames, against two in a DefineSound. The middle
    // block's four differ from the others', and the expected file is the same for it: they are
    // taken off whatever they hold.
    s.blocks = {Concat({DWord(0x00000480), Slice(frames, 0, third)}),
                Concat({DWord(0x00400480), Slice(frames, third, 2 * third)}),
                Concat({DWord(0x00000480), Slice(frames, 2 * third, frames.size())})};
    sounds.push_back(s);
  }
  for (int format : {7, 8}) {
    for (const Rate& rate : kRates) {
      Sound s;
      // The odd rate fields, 11025 and 44100 Hz, are stereo and the even ones mono, so both
      // layouts are covered without doubling the list.
      const bool stereo = rate.field % 2 == 1;
      s.info = Info(format, rate.field, true, stereo);
      s.name = (format == 7 ? "A-law " : "mu-law ") + std::string(rate.hertz);
      s.kind = Kind::kG711;
      s.extension = "wav";
      s.probe = (format == 7 ? "pcm_alaw," : "pcm_mulaw,") + std::string(rate.hertz) + (stereo ? ",2" : ",1");
      s.rawOptions = std::string(format == 7 ? "alaw" : "mulaw") + " " + rate.hertz + (stereo ? " 2" : " 1");
      s.data = RandomBytes(1200, s.info);
      // Every G.711 sample is one byte, although the info byte says 16-bit. The 1200 bytes are
      // therefore 1200 mono samples or 600 stereo ones.
      s.sampleCount = stereo ? 600 : 1200;
      s.blocks = Split(RandomBytes(1600, s.info + 1u), {400, 800});
      sounds.push_back(s);
    }
  }
  // One encoding for ffmpeg to make: the options that choose rate and encoder, and what ffprobe
  // must say of the FLV file that the program writes from it. The "-ac 1" common to all of them is
  // added in the loop.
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
    // This name and the one handed to FfmpegAudioTags below must agree, because ExpectSound later
    // decodes the file at flvPath as the reference. Both take their number from sounds.size(), so
    // the push_back has to stay at the loop's end.
    s.flvPath = dir / ("coded" + std::to_string(sounds.size()) + ".flv");
    std::vector<std::string> options = {"-ac", "1"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    s.flvTags = FfmpegAudioTags(dir, "coded" + std::to_string(sounds.size()) + ".flv", options);
    // The first byte of an FLV audio tag has the same layout as a movie's sound-info byte, so
    // ffmpeg's own byte is used for the movie. The at() calls throw if ffmpeg gave no tag or an
    // empty one, rather than reading past the end.
    s.info = s.flvTags.at(0).body.at(0);
    std::vector<Bytes> packets;
    for (const FlvTag& tag : s.flvTags) {
      // Leaves out that leading byte, which a movie holds once for the sound and an FLV file holds
      // in each tag.
      packets.emplace_back(tag.body.begin() + 1, tag.body.end());
    }
    // The packets are run together with no mark between them. Since ExpectSound wants one tag for
    // each of ffmpeg's, the program has to find the packet borders again from the coded data.
    s.data = Joined(packets);
    for (std::size_t i = 0; i < packets.size();) {
      // Takes one packet when i is a multiple of 3 and otherwise more: from i = 0 one, from i = 1
      // two, from i = 3 one, from i = 4 two. Blocks of one and two packets thus take turns, and
      // the minimum keeps the last block from running past the end.
      const std::size_t take = std::min<std::size_t>(1 + i % 3, packets.size() - i);
      s.blocks.push_back(Joined(std::vector<Bytes>(packets.begin() + static_cast<std::ptrdiff_t>(i),
                                                   packets.begin() + static_cast<std::ptrdiff_t>(i + take))));
      i += take;
    }
    sounds.push_back(s);
  }
  return sounds;
}

// Keeps one set of sounds for all its tests, since making them runs ffmpeg several times. The
// tests read the shared list and do not change it; the directory is shared as well, and
// ExpectSound writes its working files there.
class SoundMovies : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory has to exist before MakeSounds runs, as ffmpeg's files go into it.
    dir_ = new TempDir;
    sounds_ = new std::vector<Sound>(MakeSounds(*dir_));
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of the setup, because the sounds hold paths into the
    // directory.
    delete sounds_;
    delete dir_;
  }

  // What ffmpeg must read in `file`, the sound's DefineSound or (with
  // `stream`) its stream.
  static void ExpectSound(const Sound& s, const Bytes& file, bool stream) {
    // The same name is used again for each sound of an extension, so the file on disk belongs to
    // the latest call. The return type must stay void for the ASSERT macros below, which return
    // from this function alone: the calling test goes on with its next sound.
    const std::string path = *dir_ / ("check." + s.extension);
    WriteFile(path, file);
    EXPECT_EQ(ProbeStream(path, "codec_name,sample_rate,channels"), s.probe);
    switch (s.kind) {
      case Kind::kPcm: {
        // Uncompressed samples must pass through unchanged, so the input itself is the expected
        // result. Bit 1 of the info byte tells in which sample format to read them back, so that
        // ffmpeg converts nothing on the way.
        const Bytes stored = stream ? Joined(s.blocks) : s.data;
        EXPECT_EQ(DecodeAudio(path, (s.info & 2) != 0 ? "s16le" : "u8"), stored);
        EXPECT_TRUE(ReadWav(file).valid);
        break;
      }
      case Kind::kAdpcm: {
        // The codes are random, so there are no original samples to compare with. Instead the same
        // data goes into a small movie of its own, which ffmpeg decodes, and the program's WAV
        // file must hold the same samples.
        const std::string movie = *dir_ / "reference.swf";
        WriteFile(movie, stream ? SoundStreamMovie(s.info, s.blocks)
                                : DefineSoundMovie(s.info, s.sampleCount, s.data));
        const Bytes theirs = DecodeAudio(movie);
        const Bytes ours = DecodeAudio(path);
        if (stream) {
          EXPECT_EQ(ours, theirs);
        } else {
          // Two bytes a sample and channel: 4200 x 2 = 8400 for mono, 2000 x 4 = 8000 for stereo.
          // The file must stop at the sample count, while ffmpeg may decode further into the 3000
          // bytes, so its output is compared up to that length. The two ASSERTs come first so that
          // Slice stays within it.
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
            // Each block's four leading bytes go, and the rest is joined in order; a DefineSound
            // loses two bytes in the other branch. MP3 data is not decoded or changed, so the file
            // is compared byte for byte.
            frames = Concat({frames, Slice(block, 4, block.size())});
          }
        } else {
          frames = Slice(s.data, 2, s.data.size());
        }
        EXPECT_EQ(file, frames);
        // A byte comparison alone would also hold for data that is no MP3 at all, so the file must
        // show at least one frame too.
        EXPECT_FALSE(Mp3FrameLengths(file).empty());
        break;
      }
      case Kind::kG711: {
        // Bare G.711 samples say nothing of their format, rate or channels, so ffmpeg is told all
        // three on its command line. The WAV file is decoded from its own header, and both must
        // give the same samples.
        const std::string raw = *dir_ / "raw";
        WriteFile(raw, stream ? Joined(s.blocks) : s.data);
        // For "alaw 5512 1" the first space is at 4 and the last at 9: the format is the first 4
        // characters, the rate starts at 5 and is 9 - 4 - 1 = 4 long, and the channels are what
        // follows position 9.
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
        // In an FLV header 4 means audio without video, and type 8 below is an audio tag.
        EXPECT_EQ(flv.flags, 4);
        // The count has to match before the loop, which indexes both lists alike. It also shows
        // that the joined packets were cut apart where ffmpeg had its borders; the bodies then
        // include the leading info byte that MakeSounds took off.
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

  // Both are null until SetUpTestSuite fills them, and the suite owns them until
  // TearDownTestSuite. They are static because gtest makes a new fixture object for every test.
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
    // With 57 sounds the ids run from 1 to 57 and the sprites' from 101 to 157. The output files
    // are named after the id, so the list must stay at 100 sounds or fewer, or the two ranges
    // would meet.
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
  // Two files for each sound, 114 in all. This is an ASSERT because at() below throws on a missing
  // name.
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
    // emplace leaves an existing key alone, so each format keeps the index of its first sound. The
    // format is the upper half of the info byte.
    firstOfFormat.emplace((*sounds_)[i].info >> 4, i);
  }
  // The ten are 0 to 8 and 11. The check stops the test from quietly covering less when the list
  // of sounds changes.
  ASSERT_EQ(firstOfFormat.size(), 10u);
  bool head2 = false;
  for (const auto& [format, index] : firstOfFormat) {
    const Sound& s = (*sounds_)[index];
    SCOPED_TRACE(s.name);
    // The map goes through the formats in rising order and the flag flips each time, so format 0
    // gets the newer head, format 1 the older one, and so on in turn.
    head2 = !head2;
    SwfBuilder movie;
    movie.Tag(head2 ? std::uint16_t{kSoundStreamHead2} : std::uint16_t{kSoundStreamHead},
              StreamHeadBody(s.info));
    for (const Bytes& block : s.blocks) {
      // A ShowFrame follows each block, as in a movie that plays one block a frame. The stream
      // must run on across them into a single file.
      movie.LongTag(kSoundStreamBlock, block).Tag(kShowFrame, {});
    }
    const MovieRun run = RunOnMovie(movie.End().Build(), {"--sounds"});
    EXPECT_EQ(run.lines, "SoundStream -> movie." + s.extension + "\n");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_EQ(Names(run), (NameSet{"movie." + s.extension}));
    ExpectSound(s, run.files.at("movie." + s.extension), true);
  }
}

// A sprite's stream is its own: the main timeline's stream goes on across
// the sprites, each sprite's file is named after its id, and each line comes
// at that stream's first block.
TEST(StreamSprites, TwoSpritesAndTheMainTimelineEachWithItsOwnStream) {
  // Each block has its own seed, so one that landed in the wrong file, or in the wrong place of
  // the right file, would show in the comparison. The lengths are whole samples of their streams:
  // 400 and 200 for two bytes a sample, 300 and 100 for four.
  const Bytes mainA = RandomBytes(400, 1), mainB = RandomBytes(200, 2);
  const Bytes spriteA1 = RandomBytes(300, 3), spriteA2 = RandomBytes(100, 4);
  const Bytes spriteB = RandomBytes(64, 5);
  // Sprite 7 comes between the main timeline's head and its first block, with a head of its own
  // (0x3F: 16-bit stereo, 44100). Sprite 12 (0x00: 8-bit mono, 5512) comes between the two main
  // blocks. Neither may replace the main stream's format or end it.
  const Bytes movie = SwfBuilder()
                          .Tag(kSoundStreamHead, StreamHeadBody(0x3A))  // 16-bit mono, 22050
                          .LongTag(kDefineSprite, SpriteBody(7, StreamTags(0x3F, {spriteA1, spriteA2})))
                          .LongTag(kSoundStreamBlock, mainA)
                          .Tag(kShowFrame, {})
                          .LongTag(kDefineSprite, SpriteBody(12, StreamTags(0x00, {spriteB})))
                          .LongTag(kSoundStreamBlock, mainB)
                          .End()
                          .Build();
  const MovieRun run = RunOnMovie(movie, {"-s"});
  // Sprite 7 has its line first although the main timeline's head came earlier, because a line
  // waits for the first block. The second main block gives no second line.
  EXPECT_EQ(run.lines,
            "SoundStream -> movie7.wav\n"
            "SoundStream -> movie.wav\n"
            "SoundStream -> movie12.wav\n");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(Names(run), (NameSet{"movie.wav", "movie12.wav", "movie7.wav"}));
  TempDir dir;
  struct Case {
    const char* file;
    const char* probe;
    const char* raw;
    Bytes samples;
  } const cases[] = {
      {"movie.wav", "pcm_s16le,22050,1", "s16le", Concat({mainA, mainB})},
      {"movie7.wav", "pcm_s16le,44100,2", "s16le", Concat({spriteA1, spriteA2})},
      {"movie12.wav", "pcm_u8,5512,1", "u8", spriteB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFile(dir / c.file, run.files.at(c.file));
    EXPECT_EQ(ProbeStream(dir / c.file, "codec_name,sample_rate,channels"), c.probe);
    EXPECT_EQ(DecodeAudio(dir / c.file, c.raw), c.samples);
  }
}

// Of a sprite only its stream sound and its video frames are read: the
// definitions in it, and a sprite in it, give nothing.
TEST(StreamSprites, OnlyTheStreamAndTheFramesOfASpriteAreRead) {
  // A complete stream with head and block, which would give a file in a sprite that stood on the
  // main timeline.
  const Bytes inner = StreamTags(0x00, {{1, 2, 3}});
  // The stream with id 4 is defined in here and nowhere else, so the frame for it must count as
  // one for an undefined stream. The last frame is for stream 1, which the main timeline defines,
  // and is kept. The other tags would each give a file and a line if they were read.
  const Bytes definitions = Concat({
      TagBytes(kDefineSound, DefineSoundBody(2, 0x00, 3, {4, 5, 6})),
      TagBytes(kDefineBinaryData, BinaryDataBody(3, {7})),
      TagBytes(kDefineVideoStream, DefineVideoStreamBody(4, 1, 16, 16, 3)),
      TagBytes(kVideoFrame, VideoFrameBody(4, 0, {0x13, 1})),
      TagBytes(kDefineSprite, SpriteBody(6, inner), true),
      TagBytes(kVideoFrame, VideoFrameBody(1, 1, {0x23, 2})),
  });
  const MovieRun run = RunOnMovie(SwfBuilder()
                                      .Tag(kDefineVideoStream, DefineVideoStreamBody(1, 2, 16, 16, 3))
                                      .Tag(kVideoFrame, VideoFrameBody(1, 0, {0x13, 1}))
                                      .LongTag(kDefineSprite, SpriteBody(5, definitions))
                                      .End()
                                      .Build(),
                                  {"-A"});
  EXPECT_EQ(run.lines,
            "DefineVideoStream -> movie1.flv\n"
            "Damaged video: a frame for stream 4, which the movie does not define.\n");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(Names(run), (NameSet{"movie1.flv"}));
  const FlvFile flv = ReadFlv(run.files.at("movie1.flv"));
  // One frame from the main timeline and one from the sprite. The frame 0x23, 2 comes last in both
  // movie and file.
  ASSERT_EQ(flv.tags.size(), 2u);
  EXPECT_EQ(flv.tags[1].body, (Bytes{0x23, 2}));
}

// The format is the latest head's before the first block; heads after it
// change nothing, and a head that no block follows gives nothing. Each case
// runs on the main timeline and in a sprite.
TEST(StreamHeads, TheLatestHeadBeforeTheFirstBlockFixesTheFormat) {
  const Bytes a = RandomBytes(240, 1), b = RandomBytes(120, 2);
  // These two build the tags as bare bytes, so that a case's sequence can go either straight into
  // the movie or into a sprite's body.
  auto head = [](std::uint16_t code, std::uint8_t info) { return TagBytes(code, StreamHeadBody(info)); };
  auto block = [](const Bytes& data) { return TagBytes(kSoundStreamBlock, data, true); };
  // The info bytes are chosen so that a wrong head shows in the result. 0x2A is MP3, which would
  // give another extension; 0x36 is 16-bit mono at 11025, 0x08 is 8-bit mono at 22050 and 0x31 is
  // 8-bit stereo at 5512. In the first case the second head counts, in the next two the first.
  struct Case {
    const char* name;
    Bytes tags;
    const char* extension;  // nullptr: no file and no line
    const char* probe;
    const char* raw;
    Bytes samples;
  } const cases[] = {
      {"later head wins",
       Concat({head(kSoundStreamHead, 0x2A), head(kSoundStreamHead2, 0x36), block(a), block(b)}), "wav",
       "pcm_s16le,11025,1", "s16le", Concat({a, b})},
      {"head after the first block",
       Concat({head(kSoundStreamHead2, 0x08), block(a), head(kSoundStreamHead2, 0x3F), block(b)}), "wav",
       "pcm_u8,22050,1", "u8", Concat({a, b})},
      {"MP3 head after the first block",
       Concat({head(kSoundStreamHead, 0x31), block(a), head(kSoundStreamHead, 0x2A), block(b)}), "wav",
       "pcm_u8,5512,2", "u8", Concat({a, b})},
      {"head with no block", head(kSoundStreamHead2, 0x3A), nullptr, "", "", {}},
      {"two heads with no block",
       Concat({head(kSoundStreamHead2, 0x3A), head(kSoundStreamHead, 0x2A)}),
       nullptr,
       "",
       "",
       {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool inSprite : {false, true}) {
      SCOPED_TRACE(inSprite ? "in a sprite" : "main timeline");
      const std::string file =
          std::string(inSprite ? "movie9." : "movie.") + (c.extension ? c.extension : "");
      SwfBuilder movie;
      if (inSprite) {
        movie.LongTag(kDefineSprite, SpriteBody(9, c.tags));
      } else {
        movie.Raw(c.tags);
      }
      // The DefineBinaryData tag after the case shows that reading goes on behind the stream, and
      // gives the cases without a block something to be found. Its line comes second, as the
      // stream's is given at its first block.
      const MovieRun run =
          RunOnMovie(movie.Tag(kDefineBinaryData, BinaryDataBody(3, {1, 2})).End().Build(), {"-A"});
      EXPECT_EQ(run.exitStatus, 0);
      if (c.extension == nullptr) {
        EXPECT_EQ(run.lines, "DefineBinaryData -> movie3.bin\n");
        EXPECT_EQ(Names(run), (NameSet{"movie3.bin"}));
        // Without a stream file there is nothing to probe, and `file` has no extension here, so
        // the rest of the loop must be passed over.
        continue;
      }
      EXPECT_EQ(run.lines, "SoundStream -> " + file + "\nDefineBinaryData -> movie3.bin\n");
      ASSERT_EQ(Names(run), (NameSet{"movie3.bin", file}));
      WriteFile(dir / file, run.files.at(file));
      EXPECT_EQ(ProbeStream(dir / file, "codec_name,sample_rate,channels"), c.probe);
      EXPECT_EQ(DecodeAudio(dir / file, c.raw), c.samples);
    }
  }
}

// A timeline's head is no other timeline's: the main timeline's does not
// give a sprite's blocks a format, nor a sprite's the main timeline's.
TEST(StreamHeads, AHeadServesItsOwnTimelineOnly) {
  // Sprite 4 has two blocks and no head, sprite 5 a head and no block. The main timeline's head
  // comes before both and its block after both, so it must still be in force then.
  const Bytes block = TagBytes(kSoundStreamBlock, RandomBytes(40, 1), true);
  const MovieRun run =
      RunOnMovie(SwfBuilder()
                     .Tag(kSoundStreamHead2, StreamHeadBody(0x3A))
                     .LongTag(kDefineSprite, SpriteBody(4, Concat({block, block})))
                     .LongTag(kDefineSprite, SpriteBody(5, TagBytes(kSoundStreamHead2, StreamHeadBody(0x3A))))
                     .Raw(block)
                     .End()
                     .Build(),
                 {"-s"});
  // Two blocks without a head give one line for sprite 4, not two, and no movie4.wav. Sprite 5
  // gives nothing.
  EXPECT_EQ(run.lines,
            "Damaged sound: a stream block with no stream head before it.\n"
            "SoundStream -> movie.wav\n");
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(Names(run), (NameSet{"movie.wav"}));
}

// The codec number doubles as the stream's id in the test below, so the file movie4.flv holds the
// frames of codec 4.
const int kCodecs[] = {2, 3, 4, 5, 6};

// Six frames of each codec, numbered 0 to 5, frames 1, 2 and 4 in two
// sprites between the main timeline's: each FLV holds them in movie order
// at FrameNum x 1000 / 12.5 ms, and decodes as ffmpeg decodes them from a
// movie of their own.
TEST(VideoMovies, EveryCodecWithFramesFromTheMainTimelineAndSprites) {
  TempDir dir;
  std::map<int, VideoFrames> videos;
  for (int codec : kCodecs) {
    videos[codec] = MakeVideoFrames(dir, codec, 6);
  }
  // Gives frame n of all five streams, one tag after another. The streams are thus interleaved
  // throughout the movie, and the program must sort the frames by stream id. n has to be below 6,
  // the number of frames made for each codec.
  auto frames = [&](std::uint16_t n) {
    Bytes tags;
    for (int codec : kCodecs) {
      tags = Concat(
          {tags,
           TagBytes(kVideoFrame,
                    VideoFrameBody(static_cast<std::uint16_t>(codec), n, videos[codec].frames[n]), true)});
    }
    return tags;
  };
  SwfBuilder movie;
  // The rate is a fixed-point number with its fraction in the first argument: 12 + 0x80 / 256 =
  // 12.5 frames a second, hence 80 ms a frame. A reader that took the whole part alone would give
  // 83 ms for frame 1.
  movie.FrameRate(0x80, 12).FrameCount(4);
  for (int codec : kCodecs) {
    const VideoFrames& v = videos[codec];
    movie.Tag(kDefineVideoStream,
              DefineVideoStreamBody(static_cast<std::uint16_t>(codec), 6, v.width, v.height, codec));
  }
  const Bytes show = TagBytes(kShowFrame, {});
  // Frames 0, 3 and 5 lie on the main timeline, 1 and 2 in sprite 20 and 4 in sprite 21. The
  // ShowFrame tags do not match the frame numbers, so times can't be had by counting them.
  movie.Raw(Concat({frames(0), show}))
      .LongTag(kDefineSprite, SpriteBody(20, Concat({frames(1), show, frames(2), show})))
      .Raw(Concat({frames(3), show}))
      .LongTag(kDefineSprite, SpriteBody(21, frames(4)))
      .Raw(Concat({frames(5), show}));
  const MovieRun run = RunOnMovie(movie.End().Build(), {"--video"});
  EXPECT_EQ(run.lines,
            "DefineVideoStream -> movie2.flv\n"
            "DefineVideoStream -> movie3.flv\n"
            "DefineVideoStream -> movie4.flv\n"
            "DefineVideoStream -> movie5.flv\n"
            "DefineVideoStream -> movie6.flv\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
  // ffmpeg's screen video encoder makes key frames only.
  const std::vector<bool> everyFourth = {true, false, false, false, true, false};
  struct Case {
    int codec;
    const char* probe;
    std::vector<bool> keys;
  } const cases[] = {
      {2, "flv1,64,48", everyFourth},     {3, "flashsv,96,64", std::vector<bool>(6, true)},
      {4, "vp6f,60,40", everyFourth},     {5, "vp6a,60,40", everyFourth},
      {6, "flashsv2,96,64", everyFourth},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codec);
    const std::string name = "movie" + std::to_string(c.codec) + ".flv";
    ASSERT_EQ(run.files.count(name), 1u);
    const FlvFile flv = ReadFlv(run.files.at(name));
    ASSERT_TRUE(flv.valid);
    // Video without audio, by the FLV header's flags.
    EXPECT_EQ(flv.flags, 1);
    WriteFile(dir / name, run.files.at(name));
    EXPECT_EQ(ProbeStream(dir / name, "codec_name,width,height"), c.probe);
    std::vector<long> times;
    std::vector<bool> keys;
    // ffprobe reads the times in milliseconds: frame 5 is at 5 x 1000 / 12.5 = 400. Checking the
    // key flags as well matters for seeking, since a player can start from a key frame alone.
    for (const ProbedPacket& packet : ProbePackets(dir / name)) {
      times.push_back(packet.pts);
      keys.push_back(packet.key);
    }
    EXPECT_EQ(times, (std::vector<long>{0, 80, 160, 240, 320, 400}));
    EXPECT_EQ(keys, c.keys);
    const std::vector<FrameHash> reference = ReferenceHashes(dir, videos[c.codec]);
    // Without this, two empty lists would compare equal and the test would pass when ffmpeg
    // decoded nothing on either side.
    ASSERT_EQ(reference.size(), 6u);
    EXPECT_EQ(FrameHashes(dir / name), reference);
  }
  EXPECT_EQ(run.files.size(), 5u);
}

// A frame for a stream that the movie does not define gets one line for
// its id, wherever it comes, with no line of a tag before it; the defined
// stream's frames around it are all kept. A frame before its stream's
// definition has none either; a stream with no frame gives no line.
TEST(VideoMovies, FramesForAStreamTheMovieDoesNotDefine) {
  // The upper half of the first byte is the frame type, 1 for a key frame and 2 for an inter
  // frame; the lower half is the codec, 3, the same as in the stream's definition.
  const Bytes key = {0x13, 1, 2, 3}, inter = {0x23, 4, 5};
  // Stream 1's frame 0 comes before its definition and is lost, while its frames 1, 2 and 3 are
  // kept, the second from within a sprite. Stream 9 has three frames, the last in the sprite, and
  // stream 8 has one. Stream 2 is defined and never used.
  const MovieRun run = RunOnMovie(
      SwfBuilder()
          .Tag(kVideoFrame, VideoFrameBody(1, 0, key))
          .Tag(kDefineVideoStream, DefineVideoStreamBody(2, 4, 16, 16, 3))
          .Tag(kDefineVideoStream, DefineVideoStreamBody(1, 4, 16, 16, 3))
          .Tag(kVideoFrame, VideoFrameBody(9, 0, key))
          .Tag(kVideoFrame, VideoFrameBody(1, 1, key))
          .Tag(kVideoFrame, VideoFrameBody(9, 1, inter))
          .LongTag(kDefineSprite, SpriteBody(5, Concat({TagBytes(kVideoFrame, VideoFrameBody(9, 2, inter)),
                                                        TagBytes(kVideoFrame, VideoFrameBody(8, 0, key)),
                                                        TagBytes(kVideoFrame, VideoFrameBody(1, 2, inter))})))
          .Tag(kVideoFrame, VideoFrameBody(1, 3, inter))
          .End()
          .Build(),
      {"--video"});
  // Stream 9 is named once for its three frames, and the sprite does not start the count anew.
  // Stream 1 has both a damage line, for its early frame, and a file line at its first kept frame.
  EXPECT_EQ(run.lines,
            "Damaged video: a frame for stream 1, which the movie does not define.\n"
            "Damaged video: a frame for stream 9, which the movie does not define.\n"
            "DefineVideoStream -> movie1.flv\n"
            "Damaged video: a frame for stream 8, which the movie does not define.\n");
  EXPECT_EQ(run.exitStatus, 0);
  ASSERT_EQ(Names(run), (NameSet{"movie1.flv"}));
  const FlvFile flv = ReadFlv(run.files.at("movie1.flv"));
  ASSERT_TRUE(flv.valid);
  ASSERT_EQ(flv.tags.size(), 3u);
  const Bytes bodies[] = {key, inter, inter};
  // FrameNum x 1000 / 12, rounded to the nearest: 83.33 gives 83, 166.67 gives 167 and 250 stays.
  // The first kept frame is number 1, so the file begins at 83 and is not moved back to 0.
  const std::uint32_t times[] = {83, 167, 250};  // 12 frames a second
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flv.tags[i].body, bodies[i]);
    EXPECT_EQ(flv.tags[i].timestamp, times[i]);
  }
}

// Each DefineBinaryData tag's data byte for byte, whatever its size; a tag
// that ends before its data gets a line and no file; one too short for its
// id gets nothing.
TEST(BinaryData, EachTagsDataAsItIs) {
  // Longer than a 16-bit length can express, so a size cut to 16 bits anywhere on the way would
  // lose data: 70000 would turn into 4464. The id 65535 used with it is the largest that fits its
  // two bytes.
  const Bytes large = Pattern(70000);
  // The body is a two-byte id, four reserved bytes and then the data. The cases stop after one
  // byte, after the id, and after one, two and three reserved bytes; with all four present the tag
  // is whole, even when no data follows, and the reserved bytes' values do not matter.
  struct Case {
    const char* name;
    Bytes body;
    const char* lines;
    const char* file;  // nullptr: none
    Bytes data;
  } const cases[] = {
      {"empty", BinaryDataBody(1, {}), "DefineBinaryData -> movie1.bin\n", "movie1.bin", {}},
      {"one byte", BinaryDataBody(2, {0x7F}), "DefineBinaryData -> movie2.bin\n", "movie2.bin", {0x7F}},
      {"small", BinaryDataBody(3, Counting(200)), "DefineBinaryData -> movie3.bin\n", "movie3.bin",
       Counting(200)},
      {"larger than 64 KiB", BinaryDataBody(65535, large), "DefineBinaryData -> movie65535.bin\n",
       "movie65535.bin", large},
      {"no reserved byte",
       Word(4),
       "DefineBinaryData -> movie4.bin\nDamaged data: the tag ends before its data.\n",
       nullptr,
       {}},
      {"one reserved byte",
       Concat({Word(5), {0}}),
       "DefineBinaryData -> movie5.bin\nDamaged data: the tag ends before its data.\n",
       nullptr,
       {}},
      {"two reserved bytes",
       Concat({Word(8), {0, 0}}),
       "DefineBinaryData -> movie8.bin\nDamaged data: the tag ends before its data.\n",
       nullptr,
       {}},
      {"three reserved bytes",
       Concat({Word(6), {0, 0, 0}}),
       "DefineBinaryData -> movie6.bin\nDamaged data: the tag ends before its data.\n",
       nullptr,
       {}},
      {"half an id", {6}, "", nullptr, {}},
      {"reserved bytes not zero",
       Concat({Word(7), DWord(0xFFFFFFFF), {1, 2}}),
       "DefineBinaryData -> movie7.bin\n",
       "movie7.bin",
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A second, sound tag follows every case, so that each one also shows whether the program
    // found its way to the next tag.
    const MovieRun run = RunOnMovie(SwfBuilder()
                                        .LongTag(kDefineBinaryData, c.body)
                                        .Tag(kDefineBinaryData, BinaryDataBody(100, {9, 9}))
                                        .End()
                                        .Build(),
                                    {"-b"});
    EXPECT_EQ(run.lines, std::string(c.lines) + "DefineBinaryData -> movie100.bin\n");
    EXPECT_EQ(run.exitStatus, 0);
    NameSet names = {"movie100.bin"};
    if (c.file != nullptr) {
      names.insert(c.file);
      // Compared here because a case without a file has no data to look at; the set of names below
      // then shows that it wrote none.
      EXPECT_EQ(run.files.at(c.file), c.data);
    }
    EXPECT_EQ(Names(run), names);
    EXPECT_EQ(run.files.at("movie100.bin"), (Bytes{9, 9}));
  }
}

// Damaged data is the movie's fault: a line after the tag's (or alone, for
// a block or a frame that belongs to nothing), no file for a damaged
// DefineSound, the rest kept for a stream (less a block or a frame that its
// sprite cuts short), the walk going on (to the DefineBinaryData after each
// case's tags) and the exit status 0.
TEST(DamagedMedia, LinesFilesAndTheWalkGoingOn) {
  // With 16-bit mono samples b1 and b3 are whole, while b2 (23 bytes) and b4 (9 bytes) end within
  // a sample. Of those two the expected files keep 22 and 8 bytes, so the samples that follow stay
  // aligned.
  const Bytes b1 = RandomBytes(40, 1), b2 = RandomBytes(23, 2), b3 = RandomBytes(6, 3),
              b4 = RandomBytes(9, 4);
  // Codes of 4 bits, to go with the info byte 0x16: ADPCM at 11025 Hz, mono.
  const Bytes adpcm = AdpcmData(4, 100, 5);
  const Bytes key = {0x13, 1, 2, 3}, inter = {0x23, 4, 5};
  auto block = [](const Bytes& data) { return TagBytes(kSoundStreamBlock, data, true); };
  auto head = [](std::uint8_t info) { return TagBytes(kSoundStreamHead2, StreamHeadBody(info)); };
  // The id is 1 in this and the video helpers, so the cases' files are all called movie1; a block
  // of the main timeline's stream goes to plain movie.
  auto sound = [](std::uint8_t info, std::uint32_t count, const Bytes& data) {
    return TagBytes(kDefineSound, DefineSoundBody(1, info, count, data), true);
  };
  auto video = [](int codec) {
    return TagBytes(kDefineVideoStream, DefineVideoStreamBody(1, 3, 16, 16, codec));
  };
  auto frame = [](std::uint16_t n, const Bytes& data) {
    return TagBytes(kVideoFrame, VideoFrameBody(1, n, data));
  };
  // A sprite whose last inner tag says it is 50 bytes longer than what the sprite holds of it.
  auto cutSprite = [](std::uint16_t id, const Bytes& tags, std::uint16_t code, const Bytes& body) {
    const Bytes inner =
        Concat({tags, LongTagHeader(code, static_cast<std::uint32_t>(body.size() + 50)), body});
    return TagBytes(kDefineSprite, Concat({Word(id), Word(1), inner}), true);
  };
  // For a DefineSound the count is the measure: 100 samples of 0x3A need 200 bytes, and 198 give a
  // damage line and no file. A sound with an unknown format has no extension in its line, as the
  // format decides it. Blocks with no head give one line for each timeline, so the three on the
  // main timeline and the two in the sprite make two lines.
  struct Case {
    const char* name;
    Bytes tags;
    const char* lines;
    NameSet files;                                  // besides movie200.bin
    // An output listed in `files` but not here or in `flv` has its presence checked and not its
    // content.
    std::map<std::string, Bytes> wav;               // a file's samples
    std::map<std::string, std::vector<Bytes>> flv;  // a file's tag bodies
  } const cases[] = {
      {"ADPCM too short for its code size",
       sound(0x16, 100, {0x80}),
       "DefineSound -> movie1.wav\nDamaged sound: its ADPCM data is too short for its code size.\n",
       {},
       {},
       {}},
      // 2 + 22 bits give the first sample, the 32 bits after it 8 more.
      {"ADPCM short of its sample count",
       sound(0x16, 100, Slice(adpcm, 0, 7)),
       "DefineSound -> movie1.wav\nDamaged sound: its ADPCM data ends after 9 of its 100 samples.\n",
       {},
       {},
       {}},
      {"PCM short of its sample count",
       sound(0x3A, 100, RandomBytes(198, 6)),
       "DefineSound -> movie1.wav\nDamaged sound: its data ends early.\n",
       {},
       {},
       {}},
      {"MP3 without its seek samples",
       sound(0x2A, 0, {0x01}),
       "DefineSound -> movie1.mp3\nDamaged sound: its data ends early.\n",
       {},
       {},
       {}},
      // Players refuse an MP3 file of no frame and an FLV file of no tag.
      {"MP3 of its seek samples alone",
       sound(0x2A, 0, {0x00, 0x00}),
       "DefineSound -> movie1.mp3\nDamaged sound: it holds no sound data.\n",
       {},
       {},
       {}},
      {"an MP3 stream whose blocks hold no frame",
       Concat({head(0x2A), block({1, 0, 0, 0}), block({2, 0, 0, 0})}),
       "SoundStream -> movie.mp3\nDamaged sound: it holds no sound data.\n",
       {},
       {},
       {}},
      {"a video stream whose one frame is empty",
       Concat({video(2), frame(0, {})}),
       "DefineVideoStream -> movie1.flv\nDamaged video: it holds no frame.\n",
       {},
       {},
       {}},
      {"cut in its sample count",
       TagBytes(kDefineSound, Concat({Word(1), {0x3A}, Word(100)})),
       "DefineSound -> movie1.wav\nDamaged sound: its data ends early.\n",
       {},
       {},
       {}},
      {"cut before its sound-info byte",
       TagBytes(kDefineSound, Word(1)),
       "DefineSound -> movie1\nDamaged sound: its data ends early.\n",
       {},
       {},
       {}},
      {"cut in its id", TagBytes(kDefineSound, {1}), "", {}, {}, {}},
      {"unknown format 9",
       sound(0x9E, 10, RandomBytes(40, 7)),
       "DefineSound -> movie1\nSound not written: format 9 is not known.\n",
       {},
       {},
       {}},
      {"unknown format 15",
       sound(0xF0, 10, RandomBytes(40, 7)),
       "DefineSound -> movie1\nSound not written: format 15 is not known.\n",
       {},
       {},
       {}},
      {"unknown stream format",
       Concat({head(0xC2), block(b1)}),
       "SoundStream -> movie\nSound not written: format 12 is not known.\n",
       {},
       {},
       {}},
      {"stream block ending within a sample",
       Concat({head(0x3A), block(b1), block(b2), block(b3)}),
       "SoundStream -> movie.wav\nDamaged sound: stream block 2 is cut short; the rest is kept.\n",
       {"movie.wav"},
       {{"movie.wav", Concat({b1, Slice(b2, 0, 22), b3})}},
       {}},
      {"two damaged blocks",
       Concat({head(0x3A), block(b1), block(b2), block(b3), block(b4)}),
       "SoundStream -> movie.wav\nDamaged sound: 2 stream blocks are damaged, the first, block 2, is cut "
       "short; the "
       "rest is kept.\n",
       {"movie.wav"},
       {{"movie.wav", Concat({b1, Slice(b2, 0, 22), b3, Slice(b4, 0, 8)})}},
       {}},
      {"ADPCM block too short",
       Concat({head(0x16), block(adpcm), block({0x80}), block(adpcm)}),
       "SoundStream -> movie.wav\nDamaged sound: stream block 2 is too short for its ADPCM code size; the "
       "rest is "
       "kept.\n",
       {"movie.wav"},
       {},
       {}},
      {"MP3 block short of its four bytes",
       Concat({head(0x2A), block(Concat({DWord(0), b1})), block({1, 2, 3})}),
       "SoundStream -> movie.mp3\nDamaged sound: stream block 2 is cut short; the rest is kept.\n",
       {"movie.mp3"},
       {},
       {}},
      {"blocks with no head",
       Concat({block(b1), block(b1),
               TagBytes(kDefineSprite, SpriteBody(4, Concat({block(b1), block(b1)})), true), block(b1)}),
       "Damaged sound: a stream block with no stream head before it.\n"
       "Damaged sound: a stream block with no stream head before it.\n",
       {},
       {},
       {}},
      {"head too short",
       Concat({TagBytes(kSoundStreamHead2, {0x3A}), block(b1)}),
       "Damaged sound: a stream block with no stream head before it.\n",
       {},
       {},
       {}},
      {"sprite whose last block runs past its end",
       cutSprite(4, Concat({head(0x3A), block(b1)}), kSoundStreamBlock, b3),
       "SoundStream -> movie4.wav\nDamaged sound: it is cut short; the rest is kept.\n",
       {"movie4.wav"},
       {{"movie4.wav", Concat({b1, b3})}},
       {}},
      {"sprite whose last frame runs past its end",
       Concat({video(3), frame(0, key),
               cutSprite(4, frame(1, inter), kVideoFrame, VideoFrameBody(1, 2, inter)), frame(3, inter)}),
       "DefineVideoStream -> movie1.flv\nDamaged video: it is cut short; the rest is kept.\n",
       {"movie1.flv"},
       {},
       {{"movie1.flv", {key, inter, inter}}}},
      {"sprite too short for its frame count", TagBytes(kDefineSprite, {4, 0, 1}), "", {}, {}, {}},
      {"sprite with no End tag",
       TagBytes(kDefineSprite, SpriteBody(4, Concat({head(0x3A), block(b1)}), false), true),
       "SoundStream -> movie4.wav\n",
       {"movie4.wav"},
       {{"movie4.wav", b1}},
       {}},
      {"unknown codec 1",
       Concat({video(1), frame(0, key)}),
       "DefineVideoStream -> movie1.flv\nVideo not written: codec 1.\n",
       {},
       {},
       {}},
      {"unknown codec 7",
       Concat({video(7), frame(0, key), frame(1, key)}),
       "DefineVideoStream -> movie1.flv\nVideo not written: codec 7.\n",
       {},
       {},
       {}},
      {"empty frame",
       Concat({video(3), frame(0, key), frame(1, {}), frame(2, inter)}),
       "DefineVideoStream -> movie1.flv\nDamaged video: frame 1 is empty; the rest is kept.\n",
       {"movie1.flv"},
       {},
       {{"movie1.flv", {key, inter}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Option -A asks for sounds, video and binary data together, so one command line serves all
    // the cases, and the closing DefineBinaryData tag has its line and file in each.
    const MovieRun run = RunOnMovie(
        SwfBuilder().Raw(c.tags).Tag(kDefineBinaryData, BinaryDataBody(200, {5})).End().Build(), {"-A"});
    EXPECT_EQ(run.lines, std::string(c.lines) + "DefineBinaryData -> movie200.bin\n");
    EXPECT_EQ(run.exitStatus, 0);
    NameSet files = c.files;
    files.insert("movie200.bin");
    EXPECT_EQ(Names(run), files);
    for (const std::string& line : Lines(c.lines)) {
      // rfind with position 0 asks whether the line starts with the text. The lines that name an
      // output file are passed over, as they are not complaints.
      if (line.rfind("Damaged ", 0) == 0 || line.rfind("Sound not", 0) == 0 ||
          line.rfind("Video not", 0) == 0) {
        // Each complaint must also be in the error output. Its last character is left out of the
        // search, so the two texts may end differently.
        EXPECT_NE(run.errors.find(line.substr(0, line.size() - 1)), std::string::npos) << run.errors;
      }
    }
    for (const auto& [name, samples] : c.wav) {
      const WavFile wav = ReadWav(run.files.at(name));
      EXPECT_TRUE(wav.valid);
      EXPECT_EQ(wav.samples, samples);
    }
    for (const auto& [name, bodies] : c.flv) {
      const FlvFile flv = ReadFlv(run.files.at(name));
      ASSERT_TRUE(flv.valid);
      // Guards the index below. As an ASSERT in the test's own body it ends the whole test, so a
      // wrong count here keeps the later cases from running.
      ASSERT_EQ(flv.tags.size(), bodies.size());
      for (std::size_t i = 0; i < bodies.size(); ++i) {
        EXPECT_EQ(flv.tags[i].body, bodies[i]) << i;
      }
    }
  }
}

}  // namespace
