// Sounds, video and embedded data with the program's other options: every
// cut of a movie, -j, --json, -l, -n, -o and -z, -a beside -A, the most
// media files open at once, and the memory that long ones take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// Every file in `dir` but those named in `skip`, with its bytes.
std::map<std::string, Bytes> FilesIn(const TempDir& dir, const std::set<std::string>& skip) {
  std::map<std::string, Bytes> files;
  for (const std::string& name : dir.Files()) {
    if (skip.count(name) == 0) {
      files[name] = ReadFile(dir / name);
    }
  }
  return files;
}

const Bytes kKey = {0x13, 1, 2, 3};
const Bytes kInter = {0x23, 4, 5};

// A picture before and after a sprite that holds a stream sound, a picture
// (which is not read) and a video frame; a DefineSound, the main
// timeline's stream, a video stream, embedded data, a frame for a stream
// that the movie does not define; with `lossless`, a lossless picture at
// the end that only -a writes.
Bytes MixedMovie(bool lossless = false) {
  SwfBuilder movie;
  movie.Tag(kDefineBitsJpeg2, ImageBody(1, kTinyImage))
      .Tag(kSoundStreamHead, StreamHeadBody(0x3A))
      .Tag(kDefineSound, DefineSoundBody(2, 0x00, 10, Counting(10)))
      .Tag(kDefineVideoStream, DefineVideoStreamBody(3, 2, 16, 16, 3))
      .Tag(kVideoFrame, VideoFrameBody(3, 0, kKey))
      .LongTag(kDefineSprite, SpriteBody(4, Concat({StreamTags(0x00, {Counting(6)}),
                                                    TagBytes(kDefineBitsJpeg2, ImageBody(9, kTinyImage)),
                                                    TagBytes(kVideoFrame, VideoFrameBody(3, 1, kInter))})))
      .Tag(kSoundStreamBlock, Counting(8))
      .Tag(kDefineBitsJpeg2, ImageBody(5, kTinyImage))
      .Tag(kDefineBinaryData, BinaryDataBody(6, {7, 8, 9}))
      .Tag(kSoundStreamBlock, Counting(4))
      .Tag(kVideoFrame, VideoFrameBody(12, 0, {1}));
  if (lossless) {
    movie.Tag(kDefineBitsLossless, ImageBody(7, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))));
  }
  return movie.End().Build();
}

const char kMixedLines[] =
    "DefineBits2 -> movie1.jpg\n"
    "DefineSound -> movie2.wav\n"
    "DefineVideoStream -> movie3.flv\n"
    "SoundStream -> movie4.wav\n"
    "SoundStream -> movie.wav\n"
    "DefineBits2 -> movie5.jpg\n"
    "DefineBinaryData -> movie6.bin\n"
    "Damaged video: a frame for stream 12, which the movie does not define.\n";

std::string ItemsOf(const std::string& json) {
  const std::size_t from = json.find("\"items\":");
  return from == std::string::npos ? "<no items>" : json.substr(from);
}

// The JSON items of these tags, each with its file's size worked out from
// its layout: a WAV header of 44 bytes and the samples, an FLV header of 13
// bytes and each tag's 11-byte header, body and 4-byte back-pointer.
TEST(MediaJson, ItemsOfSoundsVideoAndData) {
  struct Case {
    const char* name;
    Bytes movie;
    const char* items;
  } const cases[] = {
      {"every kind", MixedMovie(),
       R"("items":[)"
       R"({"tag":"DefineBits2","code":21,"id":1,"symbol":null,"file":"movie1.jpg","bytes":16,"status":"written","problem":null},)"
       R"({"tag":"DefineSound","code":14,"id":2,"symbol":null,"file":"movie2.wav","bytes":54,"status":"written","problem":null},)"
       R"({"tag":"DefineVideoStream","code":60,"id":3,"symbol":null,"file":"movie3.flv","bytes":50,"status":"written",)"
       R"("problem":null},)"
       R"({"tag":"SoundStream","code":19,"id":4,"symbol":null,"file":"movie4.wav","bytes":50,"status":"written","problem":null},)"
       R"({"tag":"SoundStream","code":19,"id":null,"symbol":null,"file":"movie.wav","bytes":56,"status":"written",)"
       R"("problem":null},)"
       R"({"tag":"DefineBits2","code":21,"id":5,"symbol":null,"file":"movie5.jpg","bytes":16,"status":"written","problem":null},)"
       R"({"tag":"DefineBinaryData","code":87,"id":6,"symbol":null,"file":"movie6.bin","bytes":3,"status":"written",)"
       R"("problem":null},)"
       R"({"tag":"VideoFrame","code":61,"id":12,"symbol":null,"file":null,"bytes":null,"status":"damaged",)"
       R"("problem":"Damaged video: a frame for stream 12, which the movie does not define."}]})"
       "\n"},
      {"damaged",
       SwfBuilder()
           .Tag(kDefineSound, DefineSoundBody(1, 0x3A, 100, Counting(20)))
           .Tag(kDefineSound, DefineSoundBody(2, 0xD0, 1, {1}))
           .Tag(kSoundStreamBlock, {1, 2})
           .Tag(kSoundStreamHead2, StreamHeadBody(0x3A))
           .Tag(kSoundStreamBlock, {1, 2, 3})
           .Tag(kSoundStreamBlock, {1, 2})
           .Tag(kDefineVideoStream, DefineVideoStreamBody(3, 2, 16, 16, 9))
           .Tag(kVideoFrame, VideoFrameBody(3, 0, kKey))
           .Tag(kDefineBinaryData, Concat({Word(4), {0, 0}}))
           .End()
           .Build(),
       R"("items":[)"
       R"({"tag":"DefineSound","code":14,"id":1,"symbol":null,"file":"movie1.wav","bytes":null,"status":"damaged",)"
       R"("problem":"Damaged sound: its data ends early."},)"
       R"({"tag":"DefineSound","code":14,"id":2,"symbol":null,"file":"movie2","bytes":null,"status":"reported",)"
       R"("problem":"Sound not written: format 13 is not known."},)"
       R"({"tag":"SoundStreamBlock","code":19,"id":null,"symbol":null,"file":null,"bytes":null,"status":"damaged",)"
       R"("problem":"Damaged sound: a stream block with no stream head before it."},)"
       R"({"tag":"SoundStream","code":19,"id":null,"symbol":null,"file":"movie.wav","bytes":48,"status":"written",)"
       R"("problem":"Damaged sound: stream block 1 is cut short; the rest is kept."},)"
       R"({"tag":"DefineVideoStream","code":60,"id":3,"symbol":null,"file":"movie3.flv","bytes":null,"status":"reported",)"
       R"("problem":"Video not written: codec 9."},)"
       R"({"tag":"DefineBinaryData","code":87,"id":4,"symbol":null,"file":"movie4.bin","bytes":null,"status":"damaged",)"
       R"("problem":"Damaged data: the tag ends before its data."}]})"
       "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run = RunOnMovie(c.movie, {"--json", "-A"});
    EXPECT_EQ(ItemsOf(run.output), c.items);
    EXPECT_EQ(run.exitStatus, 0);
    // -l reads the same and lists what it would write.
    std::string listed = c.items;
    for (std::size_t at = listed.find("\"written\""); at != std::string::npos;
         at = listed.find("\"written\"", at)) {
      listed.replace(at, 9, "\"listed\"");
    }
    const MovieRun list = RunOnMovie(c.movie, {"--json", "-A", "-l"});
    EXPECT_EQ(ItemsOf(list.output), listed);
    EXPECT_TRUE(list.files.empty());
  }
}

// Without the options nothing of these tags shows; each option adds its
// own lines alone; -l gives the real run's report and writes nothing.
TEST(MediaOptions, EachOptionItsOwnLinesAndListingWritesNothing) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    std::set<std::string> files;
  } const cases[] = {
      {{}, "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie5.jpg\n", {"movie1.jpg", "movie5.jpg"}},
      {{"-s"},
       "DefineBits2 -> movie1.jpg\nDefineSound -> movie2.wav\nSoundStream -> movie4.wav\nSoundStream -> "
       "movie.wav\nDefineBits2 -> movie5.jpg\n",
       {"movie1.jpg", "movie2.wav", "movie4.wav", "movie.wav", "movie5.jpg"}},
      {{"--video"},
       "DefineBits2 -> movie1.jpg\nDefineVideoStream -> movie3.flv\nDefineBits2 -> movie5.jpg\n"
       "Damaged video: a frame for stream 12, which the movie does not define.\n",
       {"movie1.jpg", "movie3.flv", "movie5.jpg"}},
      {{"-b"},
       "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie5.jpg\nDefineBinaryData -> movie6.bin\n",
       {"movie1.jpg", "movie5.jpg", "movie6.bin"}},
      {{"--binary", "--sounds", "--video", "-a"},
       kMixedLines,
       {"movie1.jpg", "movie2.wav", "movie3.flv", "movie4.wav", "movie.wav", "movie5.jpg", "movie6.bin"}},
      {{"--all"},
       kMixedLines,
       {"movie1.jpg", "movie2.wav", "movie3.flv", "movie4.wav", "movie.wav", "movie5.jpg", "movie6.bin"}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) {
      label += option + " ";
    }
    SCOPED_TRACE(label);
    const MovieRun run = RunOnMovie(MixedMovie(), c.options);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.exitStatus, 0);
    std::set<std::string> names;
    for (const auto& entry : run.files) {
      names.insert(entry.first);
    }
    EXPECT_EQ(names, c.files);
    std::vector<std::string> listing = c.options;
    listing.push_back("-l");
    const MovieRun list = RunOnMovie(MixedMovie(), listing);
    EXPECT_EQ(list.output, run.output);
    EXPECT_EQ(list.errors, run.errors);
    EXPECT_EQ(list.exitStatus, run.exitStatus);
    EXPECT_TRUE(list.files.empty());
  }
}

// -a gives exactly the lines of -A less those of sounds, video and data,
// on a movie whose pictures come after a sprite: the walk of a sprite ends
// at the sprite's End tag, not the movie's.
TEST(MediaOptions, AllPicturesLinesAreAllLessTheMediaLines) {
  const Bytes movie = MixedMovie(true);
  const MovieRun all = RunOnMovie(movie, {"-A"});
  EXPECT_EQ(all.lines, std::string(kMixedLines) + "DefineBitsLossless -> movie7.png\n");
  const MovieRun pictures = RunOnMovie(movie, {"-a"});
  std::string kept;
  const char* media[] = {"DefineSound ",    "SoundStream ",    "DefineVideoStream ", "DefineBinaryData ",
                         "Damaged video: ", "Damaged sound: ", "Damaged data: "};
  for (const std::string& line : Lines(all.lines)) {
    if (std::none_of(std::begin(media), std::end(media),
                     [&](const char* prefix) { return line.rfind(prefix, 0) == 0; })) {
      kept += line;
    }
  }
  EXPECT_EQ(pictures.lines, kept);
  EXPECT_EQ(pictures.lines,
            "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie5.jpg\nDefineBitsLossless -> movie7.png\n");
  EXPECT_EQ(all.files.at("movie7.png"), pictures.files.at("movie7.png"));
}

// -n gives a taken name the first free _2, _3, ...: the files there are
// written before (left as they are) and in this run.
TEST(MediaOptions, NoClobberKeepsEveryFile) {
  const MovieRun plain = RunOnMovie(MixedMovie(), {"-A"});
  TempDir dir;
  WriteFile(dir / "movie.swf", MixedMovie());
  for (const char* taken :
       {"movie.wav", "movie2.wav", "movie3.flv", "movie4.wav", "movie6.bin", "movie6_2.bin"}) {
    WriteFile(dir / taken, Text(taken));
  }
  const RunResult run = RunZorbxProgram(dir.Path(), {"-A", "-n", "movie"});
  EXPECT_EQ(WalkLines(run.output),
            "DefineBits2 -> movie1.jpg\n"
            "DefineSound -> movie2_2.wav\n"
            "DefineVideoStream -> movie3_2.flv\n"
            "SoundStream -> movie4_2.wav\n"
            "SoundStream -> movie_2.wav\n"
            "DefineBits2 -> movie5.jpg\n"
            "DefineBinaryData -> movie6_3.bin\n"
            "Damaged video: a frame for stream 12, which the movie does not define.\n");
  EXPECT_EQ(run.exitStatus, 0);
  const std::map<std::string, std::string> renamed = {
      {"movie2_2.wav", "movie2.wav"}, {"movie3_2.flv", "movie3.flv"}, {"movie4_2.wav", "movie4.wav"},
      {"movie_2.wav", "movie.wav"},   {"movie6_3.bin", "movie6.bin"},
  };
  for (const auto& [name, original] : renamed) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(dir / name), plain.files.at(original));
    EXPECT_EQ(ReadFile(dir / original), Text(original));
  }
}

// -o puts every file in the folder, and the lines name the paths.
TEST(MediaOptions, OutputFolder) {
  const MovieRun plain = RunOnMovie(MixedMovie(), {"-A"});
  TempDir dir;
  WriteFile(dir / "movie.swf", MixedMovie());
  const RunResult run = RunZorbxProgram(dir.Path(), {"-A", "-o", "out/media", "movie"});
  std::string lines;
  for (const std::string& line : Lines(kMixedLines)) {
    const std::size_t arrow = line.find(" -> ");
    lines +=
        arrow == std::string::npos ? line : line.substr(0, arrow + 4) + "out/media/" + line.substr(arrow + 4);
  }
  EXPECT_EQ(WalkLines(run.output), lines);
  EXPECT_EQ(run.exitStatus, 0);
  for (const auto& [name, bytes] : plain.files) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFile(dir / ("out/media/" + name)), bytes);
  }
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"movie.swf", "out"}));
}

// The CWS and ZWS forms of a movie give its lines and its files.
TEST(MediaOptions, CompressedFormsGiveTheSameFiles) {
  const Bytes movie = MixedMovie(true);
  const MovieRun plain = RunOnMovie(movie, {"-A"});
  struct Case {
    const char* name;
    Bytes movie;
  } const cases[] = {{"CWS", CompressCws(movie)}, {"ZWS", CompressZws(movie)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run = RunOnMovie(c.movie, {"-z", "-A"});
    EXPECT_EQ(run.lines, plain.lines);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.files, plain.files);
  }
}

// A file of each kind made at once: 4 jobs give exactly what one does.
TEST(MediaOptions, FourJobsAsOne) {
  const Bytes mixed = MixedMovie(true);
  const Bytes movies[] = {
      mixed,
      Slice(mixed, 0, mixed.size() - 40),
      CompressCws(mixed),
      SwfBuilder()
          .Tag(kDefineSound, DefineSoundBody(1, 0x3A, 100, Counting(20)))
          .Tag(kSoundStreamBlock, {1, 2})
          .Tag(kDefineVideoStream, DefineVideoStreamBody(3, 2, 16, 16, 3))
          .Tag(kVideoFrame, VideoFrameBody(3, 0, kKey))
          .Tag(kVideoFrame, VideoFrameBody(3, 1, {}))
          .End()
          .Build(),
      SwfBuilder().Tag(kDefineBinaryData, BinaryDataBody(1, Pattern(3000))).End().Build(),
  };
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(movies); ++i) {
    names.push_back("m" + std::to_string(i));
  }
  RunResult runs[2];
  std::map<std::string, Bytes> files[2];
  for (int k = 0; k < 2; ++k) {
    TempDir dir;
    std::set<std::string> inputs;
    for (std::size_t i = 0; i < std::size(movies); ++i) {
      WriteFile(dir / (names[i] + ".swf"), movies[i]);
      inputs.insert(names[i] + ".swf");
    }
    std::vector<std::string> arguments = {"-A", "-z", "-j", k == 0 ? "1" : "4"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    runs[k] = RunZorbxProgram(dir.Path(), arguments);
    files[k] = FilesIn(dir, inputs);
  }
  EXPECT_EQ(runs[1].output, runs[0].output);
  EXPECT_EQ(runs[1].errors, runs[0].errors);
  EXPECT_EQ(runs[1].exitStatus, runs[0].exitStatus);
  EXPECT_EQ(files[1], files[0]);
  // 8 of each whole movie, 6 of the cut one, 1 of each of the others.
  EXPECT_EQ(files[0].size(), 24u);
}

// `line` of a cut run stands for `whole`, a line of the whole run: the
// same, or a file's name cut before the tag told its kind.
bool StandsFor(const std::string& line, const std::string& whole) {
  return line == whole || (line.size() > 1 && whole.rfind(line.substr(0, line.size() - 1) + ".", 0) == 0);
}

// Every cut of a movie with a video stream open across a DefineSound, a
// sprite's stream and embedded data: the lines are the whole run's up to
// the cut, less the lines that tell what the cut damaged, and "Unexpected
// end of file."; every file is whole as far as the movie goes: well formed,
// read by ffmpeg, its samples the whole run's first ones, its frames the
// whole run's first ones and never a part of one.
TEST(MediaCuts, EveryCutOfAMovieWithASoundAStreamInASpriteAndAVideo) {
  TempDir dir;
  const VideoFrames video = MakeVideoFrames(dir, 3, 3, 16, 16);
  auto adpcm = [](int bits, std::uint32_t seed) {
    Bytes data = RandomBytes(12, seed);
    data[0] = static_cast<std::uint8_t>((bits - 2) << 6 | (data[0] & 0x3F));
    return data;
  };
  const Bytes movie =
      SwfBuilder()
          .Tag(kDefineVideoStream, DefineVideoStreamBody(7, 3, 16, 16, 3))
          .LongTag(kVideoFrame, VideoFrameBody(7, 0, video.frames[0]))
          .Tag(kDefineSound, DefineSoundBody(1, 0x00, 40, Pattern(40)))
          .LongTag(kDefineSprite, SpriteBody(5, StreamTags(0x16, {adpcm(4, 1), adpcm(3, 2), adpcm(5, 3)})))
          .LongTag(kVideoFrame, VideoFrameBody(7, 1, video.frames[1]))
          .Tag(kDefineBinaryData, BinaryDataBody(9, Counting(20)))
          .LongTag(kVideoFrame, VideoFrameBody(7, 2, video.frames[2]))
          .End()
          .Build();
  const MovieRun whole = RunOnMovie(movie, {"-A"});
  ASSERT_EQ(whole.lines,
            "DefineVideoStream -> movie7.flv\n"
            "DefineSound -> movie1.wav\n"
            "SoundStream -> movie5.wav\n"
            "DefineBinaryData -> movie9.bin\n");
  ASSERT_EQ(whole.exitStatus, 0);
  const std::vector<std::string> wholeLines = Lines(whole.lines);
  const FlvFile wholeFlv = ReadFlv(whole.files.at("movie7.flv"));
  ASSERT_EQ(wholeFlv.tags.size(), 3u);
  const std::string path = dir / "check.flv";
  WriteFile(path, whole.files.at("movie7.flv"));
  const std::vector<FrameHash> wholeHashes = FrameHashes(path);
  ASSERT_EQ(wholeHashes.size(), 3u);
  std::map<Bytes, std::vector<FrameHash>> hashesOf;  // ffmpeg's decoding of each FLV met
  std::map<Bytes, Bytes> samplesOf;                  // and of each WAV
  const std::string ending = "Unexpected end of file.\n";
  for (std::size_t cut = SwfBuilder().HeaderSize(); cut < movie.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const MovieRun run = RunOnMovie(Slice(movie, 0, cut), {"-A"});
    ASSERT_EQ(run.exitStatus, 0);
    std::vector<std::string> lines = Lines(run.lines);
    ASSERT_FALSE(lines.empty());
    ASSERT_EQ(lines.back(), ending);
    lines.pop_back();
    std::size_t matched = 0;
    for (const std::string& line : lines) {
      if (line.rfind("Damaged sound: ", 0) == 0 || line.rfind("Damaged video: ", 0) == 0 ||
          line.rfind("Damaged data: ", 0) == 0) {
        continue;
      }
      ASSERT_LT(matched, wholeLines.size()) << run.lines;
      ASSERT_TRUE(StandsFor(line, wholeLines[matched])) << run.lines;
      ++matched;
    }
    // A file for every line that names one, unless the line after it says
    // that the data was not written.
    std::set<std::string> named;
    const std::vector<std::string> all = Lines(run.lines);
    for (std::size_t i = 0; i < all.size(); ++i) {
      const std::size_t arrow = all[i].find(" -> ");
      const bool dropped = i + 1 < all.size() && all[i + 1].rfind("Damaged ", 0) == 0 &&
                           all[i + 1].find("the rest is kept.") == std::string::npos;
      if (arrow != std::string::npos && !dropped) {
        named.insert(all[i].substr(arrow + 4, all[i].size() - arrow - 5));
      }
    }
    std::set<std::string> written;
    for (const auto& entry : run.files) {
      written.insert(entry.first);
    }
    ASSERT_EQ(written, named) << run.lines;
    for (const auto& [name, bytes] : run.files) {
      SCOPED_TRACE(name);
      ASSERT_EQ(whole.files.count(name), 1u);
      const Bytes& full = whole.files.at(name);
      if (name == "movie9.bin") {
        ASSERT_TRUE(IsPrefix(bytes, full));
      } else if (name == "movie1.wav" || name == "movie5.wav") {
        const WavFile wav = ReadWav(bytes);
        ASSERT_TRUE(wav.valid);
        ASSERT_TRUE(IsPrefix(wav.samples, ReadWav(full).samples));
        if (samplesOf.count(bytes) == 0) {
          WriteFile(dir / "check.wav", bytes);
          samplesOf[bytes] = DecodeAudio(dir / "check.wav", wav.bits == 8 ? "u8" : "s16le");
        }
        ASSERT_EQ(samplesOf[bytes], wav.samples);
      } else {
        const FlvFile flv = ReadFlv(bytes);
        ASSERT_TRUE(flv.valid);
        ASSERT_GE(flv.tags.size(), 1u);
        ASSERT_LE(flv.tags.size(), 3u);
        for (std::size_t i = 0; i < flv.tags.size(); ++i) {
          ASSERT_EQ(flv.tags[i].timestamp, wholeFlv.tags[i].timestamp);
          ASSERT_EQ(flv.tags[i].body, wholeFlv.tags[i].body);
        }
        const std::size_t wholeTags = flv.tags.size();
        if (hashesOf.count(bytes) == 0) {
          WriteFile(path, bytes);
          hashesOf[bytes] = FrameHashes(path);
        }
        const std::vector<FrameHash>& hashes = hashesOf[bytes];
        ASSERT_GE(hashes.size(), wholeTags);
        ASSERT_TRUE(std::equal(hashes.begin(), hashes.begin() + static_cast<std::ptrdiff_t>(wholeTags),
                               wholeHashes.begin()));
      }
    }
  }
}

// Past 256 files open at once, a stream gets its line and "Error creating
// file.", and the run fails. The main timeline's stream holds one of them
// from before the videos; a sprite's stream, closed at the sprite's end,
// holds none after it. 300 video streams start in the order 300, 299, ...,
// 1, and each has a frame at the end, so all stay open.
TEST(MediaLimits, At256FilesOpenTheRestAreNotMade) {
  SwfBuilder movie;
  for (std::uint16_t id = 1; id <= 300; ++id) {
    movie.Tag(kDefineVideoStream, DefineVideoStreamBody(id, 2, 16, 16, 3));
  }
  movie.Tag(kSoundStreamHead, StreamHeadBody(0x00))
      .Tag(kSoundStreamBlock, {1, 2, 3})
      .LongTag(kDefineSprite, SpriteBody(400, StreamTags(0x00, {{4, 5}})));
  std::string lines = "SoundStream -> movie.wav\nSoundStream -> movie400.wav\n";
  std::string errors;
  for (std::uint16_t id = 300; id >= 1; --id) {
    movie.Tag(kVideoFrame, VideoFrameBody(id, 0, kKey));
    const std::string name = "movie" + std::to_string(id) + ".flv";
    lines += "DefineVideoStream -> " + name + "\n";
    if (id <= 45) {
      lines += "Error creating file.\n";
      errors += "zorbx: " + name + ": not made: more than 256 sound and video files would be open at once\n";
    }
  }
  for (std::uint16_t id = 1; id <= 300; ++id) {
    movie.Tag(kVideoFrame, VideoFrameBody(id, 1, kInter));
  }
  movie.Tag(kSoundStreamBlock, {6, 7});
  TempDir dir;
  WriteFile(dir / "movie.swf", movie.End().Build());
  const RunResult run = RunZorbxProgram(dir.Path(), {"-A", "movie"});
  EXPECT_EQ(WalkLines(run.output), lines);
  EXPECT_EQ(run.errors, errors);
  EXPECT_EQ(run.exitStatus, 1);
  std::vector<std::string> expected = {"movie.swf", "movie.wav", "movie400.wav"};
  for (std::uint16_t id = 46; id <= 300; ++id) {
    expected.push_back("movie" + std::to_string(id) + ".flv");
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(dir.Files(), expected);
  for (const char* name : {"movie46.flv", "movie100.flv", "movie300.flv"}) {
    const FlvFile flv = ReadFlv(ReadFile(dir / name));
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), 2u);
    EXPECT_EQ(flv.tags[1].body, kInter);
  }
  EXPECT_EQ(ReadWav(ReadFile(dir / "movie.wav")).samples, (Bytes{1, 2, 3, 6, 7}));
  if (!UnderValgrind()) {
    EXPECT_LT(run.peakKib, 64 * 1024);
  }
}

// A 30-minute MP3 stream (one real frame, again and again, two to a block)
// and a 2,000-frame video in small memory: less than the stream's length.
TEST(MediaLimits, LongStreamsInSmallMemory) {
  if (UnderValgrind()) {
    GTEST_SKIP() << "peak memory means nothing under valgrind";
  }
  TempDir dir;
  const Bytes tone = Mp3Frames(dir, 44100, 0.5, 128);
  const std::vector<std::size_t> lengths = Mp3FrameLengths(tone);
  ASSERT_GT(lengths.size(), 4u);
  const Bytes frame = Slice(tone, lengths[0] + lengths[1], lengths[0] + lengths[1] + lengths[2]);
  // 1,152 samples at 44100 Hz a frame: 30 minutes are 68,907 frames, 28 MB.
  const std::size_t blocks = 34454;
  const Bytes block = Concat({DWord(0x00000480), frame, frame});
  auto write = [&](const std::string& path, std::size_t soundBlocks, std::size_t videoFrames) {
    std::ofstream file(path, std::ios::binary);
    auto put = [&file](const Bytes& bytes) {
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    put(SwfBuilder().Build());
    put(Concat({TagBytes(kSoundStreamHead2, StreamHeadBody(0x2E)),
                TagBytes(kDefineVideoStream, DefineVideoStreamBody(1, 2000, 16, 16, 3))}));
    for (std::size_t i = 0; i < std::max(soundBlocks, videoFrames); ++i) {
      if (i < soundBlocks) {
        put(TagBytes(kSoundStreamBlock, block, true));
      }
      if (i < videoFrames) {
        const Bytes data = Concat({{i % 10 == 0 ? std::uint8_t{0x13} : std::uint8_t{0x23}},
                                   RandomBytes(300, static_cast<std::uint32_t>(i))});
        put(TagBytes(kVideoFrame, VideoFrameBody(1, static_cast<std::uint16_t>(i), data), true));
      }
      put(TagBytes(kShowFrame, {}));
    }
    put(Word(kEnd));
    const auto length = static_cast<std::uint32_t>(file.tellp());
    file.seekp(4);
    put(DWord(length));
    if (!file) {
      throw std::runtime_error("cannot write " + path);
    }
  };
  struct Case {
    const char* name;
    std::size_t soundBlocks, videoFrames;
  } const cases[] = {{"short", 20, 20}, {"long", blocks, 2000}};
  long peaks[2] = {0, 0};
  for (std::size_t k = 0; k < 2; ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    TempDir run;
    // Made in a child of its own: a forked run starts with this process's
    // memory, which must stay small, and the sanitizers keep what is freed.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      write(run / "movie.swf", c.soundBlocks, c.videoFrames);
      _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const RunResult result = RunZorbxProgram(run.Path(), {"-s", "--video", "movie"});
    EXPECT_EQ(WalkLines(result.output), "SoundStream -> movie.mp3\nDefineVideoStream -> movie1.flv\n");
    EXPECT_EQ(result.exitStatus, 0);
    const Bytes mp3 = ReadFile(run / "movie.mp3");
    ASSERT_EQ(mp3.size(), frame.size() * 2 * c.soundBlocks);
    for (std::size_t at = 0; at < mp3.size(); at += frame.size()) {
      ASSERT_TRUE(std::equal(frame.begin(), frame.end(), mp3.begin() + static_cast<std::ptrdiff_t>(at)))
          << at;
    }
    const FlvFile flv = ReadFlv(ReadFile(run / "movie1.flv"));
    ASSERT_TRUE(flv.valid);
    EXPECT_EQ(flv.tags.size(), c.videoFrames);
    peaks[k] = result.peakKib;
    std::printf("%s: peak %ld KiB\n", c.name, result.peakKib);
  }
  if (UnderSanitizer()) {
    EXPECT_LT(peaks[1] - peaks[0], 4 * 1024);
  } else {
    EXPECT_LT(peaks[1], 16 * 1024);
  }
}

// Movies read from FIFOs: each writer gives its movie's first part, then
// `filler` bytes that the reader takes only once it is past that part, then
// (with `together`, once every reader is past its first part, or after a
// while when no more are reading at once) the rest.
class FifoWriters {
 public:
  FifoWriters(const std::vector<std::string>& paths, const Bytes& first, const Bytes& rest, bool together) {
    for (const std::string& path : paths) {
      if (mkfifo(path.c_str(), 0600) != 0) {
        throw std::runtime_error("cannot make a FIFO");
      }
    }
    for (const std::string& path : paths) {
      threads_.emplace_back([this, path, &first, &rest, together, count = paths.size()] {
        const int fd = open(path.c_str(), O_WRONLY);
        Put(fd, first);
        if (together) {
          std::unique_lock<std::mutex> hold(lock_);
          ++past_;
          changed_.notify_all();
          changed_.wait_for(hold, std::chrono::seconds(3), [&] { return past_ == count; });
        }
        Put(fd, rest);
        close(fd);
      });
    }
  }
  ~FifoWriters() {
    for (std::thread& thread : threads_) {
      thread.join();
    }
  }

 private:
  static void Put(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
      const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) {
        return;
      }
      done += static_cast<std::size_t>(n);
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::size_t past_ = 0;
  std::vector<std::thread> threads_;
};

// Four movies at once, each holding 256 files open, need more than the
// 1,024 files that a process may commonly open: 4 jobs must still give what
// one gives.
TEST(MediaLimits, FourJobsWithinTheLimitOnOpenFiles) {
  if (UnderValgrind()) {
    GTEST_SKIP() << "valgrind keeps open files of its own";
  }
  SwfBuilder head;
  for (std::uint16_t id = 1; id <= 256; ++id) {
    head.Tag(kDefineVideoStream, DefineVideoStreamBody(id, 2, 16, 16, 3))
        .Tag(kVideoFrame, VideoFrameBody(id, 0, kKey));
  }
  // The header and the first frames; then an unknown tag of 1 MiB, more than
  // a FIFO and the reader's buffer hold, so that its last bytes go in only
  // once the first frames are read.
  const Bytes first = Concat({head.Build(), LongTagHeader(200, 1 << 20), Bytes((1 << 20) - 4096, 0)});
  SwfBuilder tail;
  for (std::uint16_t id = 1; id <= 256; ++id) {
    tail.Tag(kVideoFrame, VideoFrameBody(id, 1, kInter));
  }
  const Bytes rest = Concat({Bytes(4096, 0), tail.End().Build()});
  struct Case {
    const char* name;
    const char* limit;  // the shell's command that sets it
  } const cases[] = {
      {"1,024 soft and hard", "ulimit -n 1024"},
      {"1,024 soft, more hard", "ulimit -S -n 1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult runs[2];
    std::map<std::string, Bytes> files[2];
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "one job" : "four jobs");
      TempDir dir;
      std::vector<std::string> paths, names;
      for (int i = 0; i < 4; ++i) {
        names.push_back("m" + std::to_string(i) + ".swf");
        paths.push_back(dir / names.back());
      }
      {
        FifoWriters writers(paths, first, rest, k == 1);
        std::vector<std::string> arguments = {"--video", "-j", k == 0 ? "1" : "4"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        RunOptions options;
        options.wrapper = {"sh", "-c", std::string(c.limit) + " && exec \"$0\" \"$@\""};
        runs[k] = RunZorbxProgram(dir.Path(), arguments, options);
      }
      files[k] = FilesIn(dir, std::set<std::string>(names.begin(), names.end()));
    }
    EXPECT_EQ(runs[0].exitStatus, 0);
    EXPECT_EQ(runs[0].errors, "zorbx: 4 movies: 1024 videos, 50.8 kB written\n");
    EXPECT_EQ(files[0].size(), 4 * 256u);
    // A few lines of the difference, rather than a thousand.
    EXPECT_TRUE(runs[1].output == runs[0].output) << runs[1].errors.substr(0, 300);
    EXPECT_EQ(runs[1].exitStatus, runs[0].exitStatus);
    EXPECT_TRUE(files[1] == files[0]) << files[1].size() << " files, not " << files[0].size();
  }
}

}  // namespace
