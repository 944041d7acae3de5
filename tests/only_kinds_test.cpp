// One kind alone, and what was passed over: --only writes exactly the kinds
// it names, whatever the other options say; the tags of the kinds not asked
// for are counted by kind, once a movie on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const Bytes kKey = {0x13, 1, 2, 3};

// Every kind: four pictures of which two are not JPEG ones that the default
// run writes, three sounds (a DefineSound, the main timeline's stream with
// two heads, a sprite's), a video stream and embedded data.
Bytes EveryKind() {
  return SwfBuilder()
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineBits, ImageBody(1, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
      .Tag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(kTinyImage, {})))
      .Tag(kDefineBitsLossless, ImageBody(4, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))))
      .Tag(kDefineSound, DefineSoundBody(5, 0x00, 10, Counting(10)))
      .Tag(kSoundStreamHead, StreamHeadBody(0x00))
      .Tag(kSoundStreamHead2, StreamHeadBody(0x00))
      .Tag(kSoundStreamBlock, Counting(4))
      .LongTag(kDefineSprite, SpriteBody(6, StreamTags(0x00, {Counting(6)})))
      .Tag(kDefineVideoStream, DefineVideoStreamBody(7, 1, 16, 16, 3))
      .Tag(kVideoFrame, VideoFrameBody(7, 0, kKey))
      .Tag(kDefineBinaryData, BinaryDataBody(8, {7, 8, 9}))
      .End()
      .Build();
}

const char kTables[] = "Jpeg Tables -> 10 bytes\n";
const char kJpegs[] = "DefineBits -> movie1.jpg\nDefineBits2 -> movie2.jpg\n";
const char kReported[] = "DefineBits3 -> movie3.jpg\n";
const char kOthers[] = "DefineBits3 -> movie3.jpg\nDefineBitsLossless -> movie4.png\n";
const char kSound[] = "DefineSound -> movie5.wav\nSoundStream -> movie.wav\nSoundStream -> movie6.wav\n";
const char kVideo[] = "DefineVideoStream -> movie7.flv\n";
const char kData[] = "DefineBinaryData -> movie8.bin\n";

std::string Note(const std::string& counts) {
  return counts.empty() ? "" : "zorbx: movie.swf: " + counts + " not written (-A writes them)\n";
}

TEST(OnlyKindsTest, ExactlyTheKindsAskedForAndANoteOfTheRest) {
  const std::string all = std::string(kTables) + kJpegs + kOthers;
  struct Case {
    std::vector<std::string> options;
    std::string lines;
    std::string passedOver;
    std::size_t files;  // one for each line that names a file but the reported DefineBits3
  } cases[] = {
      {{}, std::string(kTables) + kJpegs + kReported, "2 pictures, 3 sounds, 1 video, 1 data file", 2},
      {{"-a"}, all, "3 sounds, 1 video, 1 data file", 4},
      {{"-s"}, std::string(kTables) + kJpegs + kReported + kSound, "2 pictures, 1 video, 1 data file", 5},
      {{"-A"}, all + kSound + kVideo + kData, "", 9},
      {{"--only=pictures"}, all, "3 sounds, 1 video, 1 data file", 4},
      {{"--only=sounds"}, kSound, "4 pictures, 1 video, 1 data file", 3},
      {{"--only=video"}, kVideo, "4 pictures, 3 sounds, 1 data file", 1},
      {{"--only=binary"}, kData, "4 pictures, 3 sounds, 1 video", 1},
      {{"--only=binary,sounds"}, std::string(kSound) + kData, "4 pictures, 1 video", 4},
      {{"--only=sounds", "--only=binary"}, std::string(kSound) + kData, "4 pictures, 1 video", 4},
      {{"--only=pictures,sounds,video,binary"}, all + kSound + kVideo + kData, "", 9},
      {{"-A", "--only=video"}, kVideo, "4 pictures, 3 sounds, 1 data file", 1},
      {{"--only=video", "-a", "-s"}, kVideo, "4 pictures, 3 sounds, 1 data file", 1},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& option : c.options) {
      label += option + " ";
    }
    SCOPED_TRACE(label);
    const MovieRun run = RunOnMovie(EveryKind(), c.options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.errors, Note(c.passedOver));
    EXPECT_EQ(run.files.size(), c.files);
  }
}

// One of each kind, each counted in the singular.
TEST(OnlyKindsTest, OneOfAKindIsToldInTheSingular) {
  const Bytes movie = SwfBuilder()
                          .Tag(kDefineBitsLossless, ImageBody(4, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))))
                          .Tag(kDefineSound, DefineSoundBody(5, 0x00, 10, Counting(10)))
                          .Tag(kDefineVideoStream, DefineVideoStreamBody(7, 1, 16, 16, 3))
                          .Tag(kDefineBinaryData, BinaryDataBody(8, {7, 8, 9}))
                          .End()
                          .Build();
  const MovieRun run = RunOnMovie(movie, {});
  EXPECT_EQ(run.errors, Note("1 picture, 1 sound, 1 video, 1 data file"));
  EXPECT_EQ(run.lines, "");
}

}  // namespace
