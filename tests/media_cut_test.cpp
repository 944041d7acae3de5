// Sounds, video and embedded data that the end of the movie cuts short, run
// through the whole program: the file keeps every whole unit before the cut,
// its line is followed by the one that says so, it is committed as any file
// (-n numbering, listing), and the JSON report calls it damaged with its file
// and size. Whole data that ends oddly, but is not cut, is written too: a
// part of a sample after a PCM sound's samples, a part of a Nellymoser
// block. No DefineSound is left without a file or a line that says why.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/MediaMovies.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;
using json = nlohmann::json;

const std::string kEnding = "Unexpected end of file.\n";

// What a file holds, read as its format lays it out: a WAV file's samples,
// an FLV file's tag bodies, any other file's bytes.
std::vector<Bytes> Held(const std::string& name, const Bytes& file) {
  const std::string extension = name.substr(name.rfind('.'));
  if (extension == ".wav") {
    const WavFile wav = ReadWav(file);
    EXPECT_TRUE(wav.valid) << name;
    return {wav.samples};
  }
  if (extension == ".flv") {
    const FlvFile flv = ReadFlv(file);
    EXPECT_TRUE(flv.valid) << name;
    std::vector<Bytes> bodies;
    for (const FlvTag& tag : flv.tags) {
      bodies.push_back(tag.body);
    }
    return bodies;
  }
  return {file};
}

// The end of the last whole frame of `frames` (whose lengths are `lengths`)
// within its first `bytes` bytes.
std::size_t WholeFrames(const std::vector<std::size_t>& lengths, std::size_t bytes) {
  std::size_t end = 0;
  for (const std::size_t length : lengths) {
    if (end + length > bytes) {
      break;
    }
    end += length;
  }
  return end;
}

// A movie that ends inside its last tag, at every length of that tag's
// data: the tag's line, the line that says it was cut, and the file with the
// whole units of the data that the movie holds.
TEST(CutMedia, EveryCutOfTheLastTagKeepsItsWholeUnits) {
  TempDir dir;
  const Bytes pcm = RandomBytes(20, 1);
  const Bytes firstBlock = RandomBytes(8, 2);
  const Bytes mp3 = Mp3Frames(dir, 22050, 0.1, 8);
  const std::vector<std::size_t> mp3Lengths = Mp3FrameLengths(mp3);
  ASSERT_GE(mp3Lengths.size(), 3u);
  const Bytes key = {0x13, 1, 2, 3}, inter = Concat({{0x23}, RandomBytes(15, 3)});
  const Bytes binary = Counting(20);
  struct Case {
    const char* name;
    Bytes before;  // the tags before the one cut
    std::uint16_t code;
    Bytes fields;  // that tag's body before its data
    Bytes data;
    const char* lines;  // its line and the one after it
    const char* file;
    // What the file holds when the movie holds `held` bytes of the data.
    std::function<std::vector<Bytes>(std::size_t held)> kept;
  } const cases[] = {
      {"a PCM DefineSound",
       {},
       kDefineSound,
       Concat({Word(1), {0x3E}, DWord(10)}),
       pcm,
       "DefineSound -> movie1.wav\nDamaged sound: it is cut short; the rest is kept.\n",
       "movie1.wav",
       [&](std::size_t held) { return std::vector<Bytes>{Slice(pcm, 0, held / 2 * 2)}; }},
      {"a PCM stream's block",
       Concat({TagBytes(kSoundStreamHead2, StreamHeadBody(0x3E)),
               TagBytes(kSoundStreamBlock, firstBlock, true)}),
       kSoundStreamBlock,
       {},
       pcm,
       "SoundStream -> movie.wav\nDamaged sound: it is cut short; the rest is kept.\n",
       "movie.wav",
       [&](std::size_t held) {
         return std::vector<Bytes>{Concat({firstBlock, Slice(pcm, 0, held / 2 * 2)})};
       }},
      {"an MP3 stream's block",
       Concat({TagBytes(kSoundStreamHead2, StreamHeadBody(0x2A)),
               TagBytes(kSoundStreamBlock, Concat({DWord(0), mp3}), true)}),
       kSoundStreamBlock, DWord(0), mp3,
       "SoundStream -> movie.mp3\nDamaged sound: it is cut short; the rest is kept.\n", "movie.mp3",
       [&](std::size_t held) {
         return std::vector<Bytes>{Concat({mp3, Slice(mp3, 0, WholeFrames(mp3Lengths, held))})};
       }},
      {"a VideoFrame",
       Concat({TagBytes(kDefineVideoStream, DefineVideoStreamBody(1, 2, 16, 16, 3)),
               TagBytes(kVideoFrame, VideoFrameBody(1, 0, key))}),
       kVideoFrame, Concat({Word(1), Word(1)}), inter,
       "DefineVideoStream -> movie1.flv\nDamaged video: it is cut short; the rest is kept.\n", "movie1.flv",
       [&](std::size_t) { return std::vector<Bytes>{key}; }},
      {"a DefineBinaryData",
       {},
       kDefineBinaryData,
       Concat({Word(1), DWord(0)}),
       binary,
       "DefineBinaryData -> movie1.bin\nDamaged data: it is cut short; the rest is kept.\n",
       "movie1.bin",
       [&](std::size_t held) { return std::vector<Bytes>{Slice(binary, 0, held)}; }},
  };
  for (const Case& c : cases) {
    const Bytes movie =
        SwfBuilder().Raw(c.before).Raw(TagBytes(c.code, Concat({c.fields, c.data}), true)).End().Build();
    const std::size_t dataAt = movie.size() - 2 - c.data.size();
    for (std::size_t held = 0; held < c.data.size(); ++held) {
      SCOPED_TRACE(std::string(c.name) + " cut after " + std::to_string(held) + " bytes of its data");
      const MovieRun run = RunOnMovie(Slice(movie, 0, dataAt + held), {"-A"});
      ASSERT_EQ(run.lines, c.lines + kEnding);
      ASSERT_EQ(run.exitStatus, 0);
      const std::string problem = Lines(c.lines)[1];
      ASSERT_EQ(run.errors, "zorbx: " + std::string(c.file) + ": " + problem.substr(0, problem.size() - 1) +
                                "\nzorbx: movie.swf: ends before its End tag\n");
      ASSERT_EQ(run.files.size(), 1u);
      ASSERT_EQ(run.files.count(c.file), 1u);
      ASSERT_EQ(Held(c.file, run.files.at(c.file)), c.kept(held));
    }
  }
}

// The JSON report of a file kept from a cut tag: damaged, with its file and
// its size, in a real run, under -n beside a file of its name, and listed.
TEST(CutMedia, AKeptFileIsDamagedInTheJsonReportWithItsFileAndSize) {
  const Bytes movie = SwfBuilder().LongTag(kDefineBinaryData, BinaryDataBody(1, Counting(30))).End().Build();
  const Bytes cut = Slice(movie, 0, movie.size() - 2 - 18);
  const std::string problem = "Damaged data: it is cut short; the rest is kept.";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    bool taken;        // a file stands at movie1.bin before the run
    const char* file;  // the name the report gives
    bool written;
  } const cases[] = {
      {"a run", {"-b", "--json"}, false, "movie1.bin", true},
      {"a run that keeps every file", {"-b", "-n", "--json"}, true, "movie1_2.bin", true},
      {"a listing", {"-b", "-l", "--json"}, false, "movie1.bin", false},
      {"a listing that keeps every file", {"-b", "-l", "-n", "--json"}, true, "movie1_2.bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFile(dir / "movie.swf", cut);
    if (c.taken) {
      WriteFile(dir / "movie1.bin", {7});
    }
    std::vector<std::string> arguments = c.options;
    arguments.push_back("movie");
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 0);
    const json report = json::parse(run.output);
    EXPECT_EQ(report["status"], "cut");
    EXPECT_EQ(report["items"],
              json::parse(R"([{"tag":"DefineBinaryData","code":87,"id":1,"symbol":null,"file":")" +
                          std::string(c.file) + R"(","bytes":12,"status":"damaged","problem":")" + problem +
                          R"("}])"));
    EXPECT_EQ(run.errors, "zorbx: " + std::string(c.file) + ": " + problem +
                              "\nzorbx: movie.swf: ends before its End tag\n");
    EXPECT_EQ(FileExists(dir / c.file), c.written);
    if (c.written) {
      EXPECT_EQ(ReadFile(dir / c.file), Counting(12));
    }
    if (c.taken) {
      EXPECT_EQ(ReadFile(dir / "movie1.bin"), Bytes{7});
    }
  }
}

// Whole data that ends oddly: a part of a sample after a PCM sound's
// SampleCount samples is left out and the sound written; a Nellymoser sound
// not of whole blocks keeps them and says so; PCM short of its SampleCount
// stays unwritten.
TEST(CutMedia, WholeSoundsWithAStraySampleByteOrAPartBlock) {
  const Bytes pcm = RandomBytes(2803, 4);
  const Bytes nellymoser = RandomBytes(3 * 64 + 10, 5);
  struct Case {
    const char* name;
    std::uint8_t info;
    std::uint32_t sampleCount;
    Bytes data;
    const char* problem;  // the line after the sound's, if any
    const char* status;
    std::vector<Bytes> kept;  // what the file holds; none for no file
  } const cases[] = {
      {"16-bit PCM, one byte past its samples",
       0x3E,
       700,
       Slice(pcm, 0, 1401),
       nullptr,
       "written",
       {Slice(pcm, 0, 1400)}},
      {"16-bit stereo PCM, three bytes past its samples",
       0x3F,
       700,
       pcm,
       nullptr,
       "written",
       {Slice(pcm, 0, 2800)}},
      {"16-bit PCM short of its samples",
       0x3E,
       700,
       Slice(pcm, 0, 1399),
       "Damaged sound: its data ends early.",
       "damaged",
       {}},
      {"Nellymoser, ten bytes past its blocks",
       0x6A,
       0,
       nellymoser,
       "Damaged sound: its data ends within a Nellymoser block; the rest is kept.",
       "damaged",
       {Concat({{0x6A}, Slice(nellymoser, 0, 64)}), Concat({{0x6A}, Slice(nellymoser, 64, 128)}),
        Concat({{0x6A}, Slice(nellymoser, 128, 192)})}},
      {"Nellymoser of no whole block",
       0x6A,
       0,
       Slice(nellymoser, 0, 10),
       "Damaged sound: it holds no sound data.",
       "damaged",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes movie =
        SwfBuilder().LongTag(kDefineSound, DefineSoundBody(1, c.info, c.sampleCount, c.data)).End().Build();
    const std::string name = c.info >> 4 == 6 ? "movie1.flv" : "movie1.wav";
    const MovieRun run = RunOnMovie(movie, {"-s"});
    EXPECT_EQ(run.lines,
              "DefineSound -> " + name + "\n" + (c.problem != nullptr ? c.problem + std::string("\n") : ""));
    EXPECT_EQ(run.exitStatus, 0);
    if (c.kept.empty()) {
      EXPECT_TRUE(run.files.empty());
      EXPECT_EQ(run.errors, "zorbx: " + name + ": not written: " + c.problem + "\n");
    } else {
      ASSERT_EQ(run.files.count(name), 1u);
      EXPECT_EQ(Held(name, run.files.at(name)), c.kept);
      EXPECT_EQ(run.errors, c.problem != nullptr ? "zorbx: " + name + ": " + c.problem + "\n" : "");
    }
    const MovieRun listed = RunOnMovie(movie, {"-s", "--json"});
    const json item = json::parse(listed.output)["items"][0];
    EXPECT_EQ(item["status"], c.status);
    EXPECT_EQ(item["bytes"].is_null(), c.kept.empty());
  }
}

// Every format's DefineSound, of every length up to a few blocks: a file is
// written, or the line after the sound's says why not; a file written
// beside a problem keeps what is whole.
TEST(CutMedia, NoDefineSoundGoesUnwrittenWithoutALine) {
  for (int format = 0; format < 16; ++format) {
    for (const bool stereo : {false, true}) {
      const auto info = static_cast<std::uint8_t>(format << 4 | 0x0A | (stereo ? 1 : 0));
      SCOPED_TRACE("sound-info byte " + std::to_string(info));
      SwfBuilder movie;
      for (std::uint16_t length = 0; length <= 140; ++length) {
        movie.LongTag(kDefineSound, DefineSoundBody(static_cast<std::uint16_t>(length + 1), info, 8,
                                                    RandomBytes(length, length)));
      }
      const MovieRun run = RunOnMovie(movie.End().Build(), {"-s"});
      ASSERT_EQ(run.exitStatus, 0);
      const std::vector<std::string> lines = Lines(run.lines);
      std::size_t sounds = 0;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("DefineSound -> ", 0) != 0) {
          continue;
        }
        ++sounds;
        const std::string name = line.substr(15, line.size() - 16);
        const std::string next = i + 1 < lines.size() ? lines[i + 1] : "";
        const bool told = next.rfind("Damaged sound: ", 0) == 0 || next.rfind("Sound not written: ", 0) == 0;
        if (run.files.count(name) == 0) {
          EXPECT_TRUE(told) << name << " is not written and no line says why";
        } else if (told) {
          EXPECT_NE(next.find("the rest is kept."), std::string::npos) << name << ": " << next;
        }
      }
      EXPECT_EQ(sounds, 141u);
    }
  }
}

}  // namespace
