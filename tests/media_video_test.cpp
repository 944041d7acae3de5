// Video streams written as FLV files. ffmpeg encodes H.263 and both screen
// video codecs; VP6, which it only decodes, is built here as frame headers
// ahead of pseudo-random data, which its decoder turns into pictures all the
// same. Each FLV must decode in ffmpeg to the frames it decodes from the
// movie (or from its own FLV), tag for tag.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "media/Media.hpp"
#include "tests/support/MediaTools.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

constexpr std::uint16_t kTenPerSecond = 0x0A00;

struct Frame {
  std::uint16_t number = 0;
  Bytes data;
  std::uint32_t hint = 0;  // 0: the data's own length
  bool cut = false;        // the data is what a tag that the movie cut short holds
};

MediaResult WriteVideo(const std::string& path, const VideoStreamInfo& info, const std::vector<Frame>& frames,
                       std::vector<MediaProblem>* each = nullptr) {
  MediaResult result;
  WriteOutput(path, [&](BinaryFile& output) {
    VideoStreamWriter writer(info, output);
    for (const Frame& frame : frames) {
      MemorySource whole(frame.data);
      CutSource held(frame.data);
      const auto hint = frame.hint != 0 ? frame.hint : static_cast<std::uint32_t>(frame.data.size());
      const MediaProblem problem =
          writer.WriteFrame(frame.number, frame.cut ? static_cast<ByteSource&>(held) : whole, hint);
      if (each != nullptr) {
        each->push_back(problem);
      }
    }
    result = writer.Finish();
  });
  return result;
}

std::vector<Frame> Numbered(const std::vector<Bytes>& datas) {
  std::vector<Frame> frames;
  for (std::size_t i = 0; i < datas.size(); ++i) {
    frames.push_back({static_cast<std::uint16_t>(i), datas[i], 0});
  }
  return frames;
}

// ffmpeg decodes `ours` to the `count` frames that it decodes from
// `reference`, through `filter` when one is given.
void ExpectSameFrames(const std::string& ours, const std::string& reference, std::size_t count,
                      const std::string& filter = "") {
  const std::vector<FrameHash> expected = FrameHashes(reference, filter);
  ASSERT_EQ(expected.size(), count);
  EXPECT_EQ(FrameHashes(ours), expected);
}

// ffmpeg's FLV of a test picture in `codec`, and its video tags.
std::vector<FlvTag> EncodeWithFfmpeg(const TempDir& dir, const std::string& codec, const std::string& size,
                                     const std::string& name, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> arguments = {
      "-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-frames:v", "12", "-c:v", codec, "-g", "5"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.insert(arguments.end(), {"-y", dir / name});
  if (RunTool("ffmpeg", arguments) != 0) {
    ADD_FAILURE() << "ffmpeg cannot encode " << codec;
    return {};
  }
  std::vector<FlvTag> video;
  for (const FlvTag& tag : ReadFlv(ReadFile(dir / name)).tags) {
    if (tag.type == 9) {
      video.push_back(tag);
    }
  }
  return video;
}

void ExpectTags(const FlvFile& ours, const std::vector<FlvTag>& theirs) {
  ASSERT_TRUE(ours.valid);
  EXPECT_EQ(ours.flags, 1);
  ASSERT_EQ(ours.tags.size(), theirs.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ours.tags[i].type, 9);
    EXPECT_EQ(ours.tags[i].timestamp, theirs[i].timestamp);
    EXPECT_EQ(ours.tags[i].body, theirs[i].body);
  }
}

TEST(VideoTimestamp, FrameNumberOverTheFullRate) {
  struct Case {
    std::uint16_t frame;
    std::uint16_t rate;
    std::uint32_t ms;
  } const cases[] = {
      {0, 0x0C00, 0},
      {1, 0x0C00, 83},
      {3, 0x1800, 125},
      {1, 0x1800, 42},
      {2, 0x1800, 83},
      {1, 0x1DF8, 33},
      {300, 0x1DF8, 10010},
      {1, 0x0080, 2000},
      {1, 0x0001, 256000},
      {7, 0, 0},
      {65535, 0x0001, 0xFFFFFFFF},
      {65535, 0xFFFF, 256000},
      {5, 0x0A80, 476},
      {3, 0x0A80, 286},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frame) + " at " + std::to_string(c.rate));
    EXPECT_EQ(VideoTimestamp(c.frame, c.rate), c.ms);
  }
}

TEST(VideoCodecKnown, OnlyTheFiveCodecs) {
  for (int codec = 0; codec < 16; ++codec) {
    SCOPED_TRACE(codec);
    EXPECT_EQ(VideoCodecKnown(codec), codec >= 2 && codec <= 6);
  }
}

// The movie's frames lack the FLV header byte, which comes from each
// picture header's type.
TEST(H263Video, SameFramesAsTheMovieAndFfmpegsFlv) {
  TempDir dir;
  const std::vector<FlvTag> theirs = EncodeWithFfmpeg(dir, "flv", "64x48", "theirs.flv");
  ASSERT_EQ(theirs.size(), 12u);
  std::vector<Bytes> datas;
  for (const FlvTag& tag : theirs) {
    datas.emplace_back(tag.body.begin() + 1, tag.body.end());
  }
  const MediaResult result = WriteVideo(dir / "ours.flv", {2, 64, 48, kTenPerSecond}, Numbered(datas));
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  ExpectTags(ReadFlv(ReadFile(dir / "ours.flv")), theirs);
  EXPECT_EQ(theirs[0].body[0], 0x12);
  EXPECT_EQ(theirs[1].body[0], 0x22);
  WriteFile(dir / "movie.swf", VideoMovie(2, 64, 48, kTenPerSecond, datas));
  ExpectSameFrames(dir / "ours.flv", dir / "movie.swf", 12);
}

// Picture sizes 0 and 1 carry their own width and height ahead of the
// type; type 2 is a disposable inter frame. Bits built by hand.
TEST(H263Video, PictureTypeAfterEverySizeForm) {
  struct Case {
    const char* name;
    Bytes header;
    std::uint8_t flvByte;
    MediaProblem problem;
  } const cases[] = {
      // start code 0000 0000 0000 0000 1, version 00000, reference 0000 0001, size 010, type 00
      {"fixed size, intra", {0x00, 0x00, 0x80, 0x05, 0x00, 0x00}, 0x12, MediaProblem::kNone},
      // ... size 011, type 01
      {"fixed size, inter", {0x00, 0x00, 0x80, 0x05, 0xA0, 0x00}, 0x22, MediaProblem::kNone},
      // ... size 100, type 10
      {"fixed size, disposable", {0x00, 0x00, 0x80, 0x06, 0x40, 0x00}, 0x32, MediaProblem::kNone},
      // version 00001, reference 0, size 000, width 0x40, height 0x30, type 10
      {"8-bit size, disposable", {0x00, 0x00, 0x84, 0x00, 0x20, 0x18, 0x40, 0x00}, 0x32, MediaProblem::kNone},
      // reference 0, size 001, width 0x0140, height 0x00F0, type 01
      {"16-bit size, inter",
       {0x00, 0x00, 0x80, 0x00, 0x80, 0xA0, 0x00, 0x78, 0x20, 0x00},
       0x22,
       MediaProblem::kNone},
      {"16-bit size cut before the type",
       {0x00, 0x00, 0x80, 0x00, 0x80, 0xA0, 0x00, 0x78},
       0x22,
       MediaProblem::kFrameHeaderDamaged},
      {"type 3", {0x00, 0x00, 0x80, 0x05, 0x60, 0x00}, 0x22, MediaProblem::kFrameHeaderDamaged},
      {"no start code", {0x00, 0x01, 0x80, 0x05, 0x00, 0x00}, 0x22, MediaProblem::kFrameHeaderDamaged},
      {"version 2", {0x00, 0x00, 0x88, 0x05, 0x00, 0x00}, 0x22, MediaProblem::kFrameHeaderDamaged},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MediaProblem> each;
    const MediaResult result =
        WriteVideo(dir / "v.flv", {2, 64, 48, kTenPerSecond}, {{4, c.header, 0}}, &each);
    EXPECT_EQ(each, std::vector<MediaProblem>{c.problem});
    EXPECT_EQ(result.firstCause, c.problem);
    const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), 1u);
    EXPECT_EQ(flv.tags[0].timestamp, 400u);
    EXPECT_EQ(flv.tags[0].body, Concat({{c.flvByte}, c.header}));
  }
}

// The movie's screen video frames already begin with the FLV header byte,
// as ffmpeg's own movies hold them and as its movie reader takes them: the
// FLV tag is the frame whole.
TEST(ScreenVideo, TheMoviesFramesAreTheTagsWhole) {
  TempDir dir;
  const std::vector<FlvTag> theirs = EncodeWithFfmpeg(dir, "flashsv", "96x64", "theirs.flv");
  ASSERT_EQ(theirs.size(), 12u);
  ASSERT_EQ(RunTool("ffmpeg", {"-f", "lavfi", "-i", "testsrc=size=96x64:rate=10", "-frames:v", "12", "-c:v",
                               "flashsv", "-g", "5", "-f", "swf", "-y", dir / "movie.swf"}),
            0);
  std::vector<Bytes> datas;
  for (const SwfTag& tag : SwfTags(ReadFile(dir / "movie.swf"))) {
    if (tag.code == kVideoFrame) {
      datas.emplace_back(tag.body.begin() + 4, tag.body.end());
    }
  }
  ASSERT_EQ(datas.size(), 12u);
  EXPECT_EQ(datas[0], theirs[0].body);
  const MediaResult result = WriteVideo(dir / "ours.flv", {3, 96, 64, kTenPerSecond}, Numbered(datas));
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  ExpectTags(ReadFlv(ReadFile(dir / "ours.flv")), theirs);
  ExpectSameFrames(dir / "ours.flv", dir / "movie.swf", 12);
}

// ffmpeg's movie reader does not know screen video 2; its frames are taken
// as those of screen video, and must decode as ffmpeg's own FLV does, key
// frames and inter frames alike.
TEST(ScreenVideo2, FramesWholeAsInFfmpegsFlv) {
  TempDir dir;
  const std::vector<FlvTag> theirs = EncodeWithFfmpeg(dir, "flashsv2", "96x64", "theirs.flv");
  ASSERT_EQ(theirs.size(), 12u);
  std::vector<Bytes> datas;
  for (const FlvTag& tag : theirs) {
    datas.push_back(tag.body);
  }
  ASSERT_EQ(datas[0][0], 0x16);
  ASSERT_EQ(datas[1][0], 0x26);
  const MediaResult result = WriteVideo(dir / "ours.flv", {6, 96, 64, kTenPerSecond}, Numbered(datas));
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  ExpectTags(ReadFlv(ReadFile(dir / "ours.flv")), theirs);
  ExpectSameFrames(dir / "ours.flv", dir / "theirs.flv", 12);
}

TEST(ScreenVideo, AFirstByteOfAnotherCodecIsToldAndKept) {
  TempDir dir;
  const Bytes frames[] = {{0x30, 0x40, 0x30, 0x30}, {0x02, 1}, {0x43, 1}};
  for (const Bytes& data : frames) {
    SCOPED_TRACE(static_cast<int>(data[0]));
    const MediaResult result = WriteVideo(dir / "v.flv", {3, 64, 48, kTenPerSecond}, {{0, data, 0}});
    EXPECT_EQ(result.problem, MediaProblem::kFramesDamaged);
    EXPECT_EQ(result.firstCause, MediaProblem::kFrameHeaderDamaged);
    const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
    ASSERT_EQ(flv.tags.size(), 1u);
    EXPECT_EQ(flv.tags[0].body, data);
  }
}

// A VP6 key frame: its first byte (frame mode 0, quantizer, the last bit
// saying whether a 2-byte offset follows), version and profile, the offset
// when asked for, coded rows and columns, shown rows and columns, then data.
Bytes Vp6Key(std::uint8_t rows, std::uint8_t columns, bool offset, std::uint32_t seed) {
  const Bytes head = offset ? Bytes{0x15, 0x46, 0x00, 0x40} : Bytes{0x14, 0x46};
  return Concat({head, {rows, columns, rows, columns}, RandomBytes(300, seed)});
}
Bytes Vp6Inter(std::uint32_t seed) { return Concat({{0x94}, RandomBytes(120, seed)}); }

// The FLV crops the coded size down to the stream's: ffmpeg must give the
// stream's size, and the movie's frames cut to it.
TEST(Vp6Video, CropFromTheKeyFrameAndSameFramesAsTheMovie) {
  struct Case {
    std::uint16_t width, height;
    std::uint8_t rows, columns;
    bool offset;
    std::uint8_t adjustment;
    bool decode;  // ffmpeg's crop filter takes even sizes only, and the crop must be the stream's
  } const cases[] = {
      {64, 48, 3, 4, false, 0x00, true},  {60, 40, 3, 4, false, 0x48, true},
      {50, 34, 3, 4, true, 0xEE, true},   {49, 48, 3, 4, false, 0xF0, false},
      {48, 48, 3, 4, false, 0x00, false},  // 16 columns less fits no nibble
      {80, 48, 3, 4, false, 0x00, false},  // wider than coded
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::vector<Bytes> datas = {Vp6Key(c.rows, c.columns, c.offset, 1), Vp6Inter(2), Vp6Inter(3),
                                      Vp6Key(c.rows, c.columns, c.offset, 4), Vp6Inter(5)};
    const MediaResult result =
        WriteVideo(dir / "ours.flv", {4, c.width, c.height, kTenPerSecond}, Numbered(datas));
    EXPECT_EQ(result.problem, MediaProblem::kNone);
    const FlvFile flv = ReadFlv(ReadFile(dir / "ours.flv"));
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), datas.size());
    const std::uint8_t types[] = {0x14, 0x24, 0x24, 0x14, 0x24};
    for (std::size_t i = 0; i < datas.size(); ++i) {
      EXPECT_EQ(flv.tags[i].body, Concat({{types[i], c.adjustment}, datas[i]}));
    }
    if (!c.decode) {
      continue;
    }
    EXPECT_EQ(ProbeStream(dir / "ours.flv", "width,height"),
              std::to_string(c.width) + "," + std::to_string(c.height));
    WriteFile(dir / "movie.swf", VideoMovie(4, c.width, c.height, kTenPerSecond, datas));
    const std::string crop = "crop=" + std::to_string(c.width) + ":" + std::to_string(c.height) + ":0:0";
    ExpectSameFrames(dir / "ours.flv", dir / "movie.swf", datas.size(), crop);
  }
}

// The alpha form: the offset to the alpha frame (3 bytes) comes first; the
// adjustment byte goes ahead of it.
TEST(Vp6AlphaVideo, CropAndSameFramesAsTheMovie) {
  TempDir dir;
  auto alphaFrame = [](const Bytes& colour, const Bytes& alpha) {
    const auto n = static_cast<std::uint8_t>(colour.size());
    return Concat({{0, static_cast<std::uint8_t>(colour.size() >> 8), n}, colour, alpha});
  };
  const std::vector<Bytes> datas = {alphaFrame(Vp6Key(3, 4, false, 1), Vp6Key(3, 4, false, 2)),
                                    alphaFrame(Vp6Inter(3), Vp6Inter(4)),
                                    alphaFrame(Vp6Inter(5), Vp6Inter(6))};
  const MediaResult result = WriteVideo(dir / "ours.flv", {5, 60, 40, kTenPerSecond}, Numbered(datas));
  EXPECT_EQ(result.problem, MediaProblem::kNone);
  const FlvFile flv = ReadFlv(ReadFile(dir / "ours.flv"));
  ASSERT_EQ(flv.tags.size(), 3u);
  EXPECT_EQ(flv.tags[0].body, Concat({{0x15, 0x48}, datas[0]}));
  EXPECT_EQ(flv.tags[1].body, Concat({{0x25, 0x48}, datas[1]}));
  EXPECT_EQ(ProbeStream(dir / "ours.flv", "codec_name,width,height"), "vp6a,60,40");
  WriteFile(dir / "movie.swf", VideoMovie(5, 60, 40, kTenPerSecond, datas));
  ExpectSameFrames(dir / "ours.flv", dir / "movie.swf", 3, "crop=60:40:0:0");
}

TEST(Vp6Video, UnreadableKeyFrameHeaders) {
  struct Case {
    int codec;
    Bytes data;
  } const cases[] = {
      {4, {0x14}},
      {4, {0x14, 0x46, 3}},
      {4, {0x14, 0x46, 0, 4, 0, 4}},
      {4, {0x15, 0x46, 0, 0x40, 3}},
      {5, {0, 0, 1}},
      {5, {0, 0, 1, 0x14, 0x46, 3}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    const MediaResult result = WriteVideo(dir / "v.flv", {c.codec, 64, 48, kTenPerSecond}, {{0, c.data, 0}});
    EXPECT_EQ(result.problem, MediaProblem::kFramesDamaged);
    EXPECT_EQ(result.firstCause, MediaProblem::kFrameHeaderDamaged);
    const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
    ASSERT_EQ(flv.tags.size(), 1u);
    EXPECT_EQ(flv.tags[0].body, Concat({{static_cast<std::uint8_t>(0x20 | c.codec), 0}, c.data}));
  }
}

TEST(UnknownVideo, NothingWrittenAndTheCodecTold) {
  TempDir dir;
  for (int codec : {0, 1, 7, 9, 15}) {
    SCOPED_TRACE(codec);
    std::vector<MediaProblem> each;
    const MediaResult result =
        WriteVideo(dir / "v.flv", {codec, 64, 48, kTenPerSecond}, {{0, RandomBytes(50, 1), 0}}, &each);
    EXPECT_EQ(result.problem, MediaProblem::kUnknownCodec);
    EXPECT_EQ(result.number, codec);
    EXPECT_EQ(each, std::vector<MediaProblem>{MediaProblem::kUnknownCodec});
    EXPECT_EQ(ReadFile(dir / "v.flv").size(), 0u);
  }
}

// Frames far larger than the first block read, with their lengths told or
// not, and frames that end before the length their tags tell: the tag sizes
// must come out right, and the frames after them untouched.
TEST(VideoFrames, LargeAndCutFramesKeepTheFileWhole) {
  TempDir dir;
  const Bytes big = Concat({{0x13}, RandomBytes(300 * 1024 + 7, 1)});
  const Bytes small = Concat({{0x23}, RandomBytes(100, 2)});
  const std::vector<Frame> frames = {
      {0, big, 0}, {1, small, 0}, {2, big, 400 * 1024}, {3, small, 101 + 50}, {4, Bytes{}, 0}, {5, small, 0},
  };
  std::vector<MediaProblem> each;
  const MediaResult result = WriteVideo(dir / "v.flv", {3, 64, 48, kTenPerSecond}, frames, &each);
  EXPECT_EQ(each, (std::vector<MediaProblem>{MediaProblem::kNone, MediaProblem::kNone,
                                             MediaProblem::kFrameCutShort, MediaProblem::kFrameCutShort,
                                             MediaProblem::kFrameEmpty, MediaProblem::kNone}));
  EXPECT_EQ(result.problem, MediaProblem::kFramesDamaged);
  EXPECT_EQ(result.count, 3u);
  EXPECT_EQ(result.first, 2u);
  EXPECT_EQ(result.firstCause, MediaProblem::kFrameCutShort);
  const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
  ASSERT_TRUE(flv.valid);
  ASSERT_EQ(flv.tags.size(), 5u);
  const Bytes bodies[] = {big, small, big, small, small};
  const std::uint32_t times[] = {0, 100, 200, 300, 500};
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(flv.tags[i].body, bodies[i]);
    EXPECT_EQ(flv.tags[i].timestamp, times[i]);
  }
}

// An H.263 frame cut at every length, told its whole length: the file stays
// whole with what came, and the frame after it is untouched.
TEST(VideoFrames, EveryCutOfAFrame) {
  TempDir dir;
  const std::vector<FlvTag> theirs = EncodeWithFfmpeg(dir, "flv", "64x48", "theirs.flv");
  ASSERT_GE(theirs.size(), 2u);
  const Bytes whole(theirs[0].body.begin() + 1, theirs[0].body.end());
  const Bytes next(theirs[1].body.begin() + 1, theirs[1].body.end());
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    std::vector<MediaProblem> each;
    WriteVideo(dir / "v.flv", {2, 64, 48, kTenPerSecond},
               {{0, part, static_cast<std::uint32_t>(whole.size())}, {1, next, 0}}, &each);
    ASSERT_EQ(each,
              (std::vector<MediaProblem>{cut == 0 ? MediaProblem::kFrameEmpty : MediaProblem::kFrameCutShort,
                                         MediaProblem::kNone}));
    const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), cut == 0 ? 1u : 2u);
    if (cut > 0) {
      // 64 x 48 has the 8-bit size form: the type ends at bit 51, in byte 7.
      const std::uint8_t type = cut >= 7 ? 0x12 : 0x22;
      ASSERT_EQ(flv.tags[0].body, Concat({{type}, part}));
    }
    ASSERT_EQ(flv.tags.back().body, theirs[1].body);
  }
}

// A frame that the movie cuts short is no frame: at every length, and past
// the first part read whole, it is left out, and the frames after it (of a
// sprite cut short, say) follow the one before it.
TEST(VideoFrames, EveryCutOfAFrameThatTheMovieCutShortLeavesItOut) {
  TempDir dir;
  const std::vector<FlvTag> theirs = EncodeWithFfmpeg(dir, "flv", "64x48", "theirs.flv");
  ASSERT_GE(theirs.size(), 2u);
  const Bytes whole(theirs[0].body.begin() + 1, theirs[0].body.end());
  const Bytes next(theirs[1].body.begin() + 1, theirs[1].body.end());
  const auto length = static_cast<std::uint32_t>(whole.size());
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<MediaProblem> each;
    const MediaResult result = WriteVideo(dir / "v.flv", {2, 64, 48, kTenPerSecond},
                                          {{0, Slice(whole, 0, cut), length, true}, {1, next, 0}}, &each);
    ASSERT_EQ(each, (std::vector<MediaProblem>{MediaProblem::kTagCut, MediaProblem::kNone}));
    ASSERT_EQ(result.problem, MediaProblem::kTagCut);
    const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), 1u);
    ASSERT_EQ(flv.tags[0].body, theirs[1].body);
    ASSERT_EQ(flv.tags[0].timestamp, 100u);
  }
  const Bytes big = Concat({{0x13}, RandomBytes(300 * 1024, 1)});
  const Bytes small = Concat({{0x23}, RandomBytes(100, 2)});
  for (const std::size_t cut : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}, big.size() - 1}) {
    SCOPED_TRACE(cut);
    const MediaResult result =
        WriteVideo(dir / "v.flv", {3, 64, 48, kTenPerSecond},
                   {{0, small, 0},
                    {1, Slice(big, 0, cut), static_cast<std::uint32_t>(big.size()), true},
                    {2, small, 0}});
    EXPECT_EQ(result.problem, MediaProblem::kTagCut);
    const Bytes file = ReadFile(dir / "v.flv");
    EXPECT_EQ(file.size(), 13 + 2 * (11 + small.size() + 4));
    const FlvFile flv = ReadFlv(file);
    ASSERT_TRUE(flv.valid);
    ASSERT_EQ(flv.tags.size(), 2u);
    EXPECT_EQ(flv.tags[1].body, small);
    EXPECT_EQ(flv.tags[1].timestamp, 200u);
  }
}

TEST(VideoFrames, AFailingSourceIsToldWithItsReason) {
  TempDir dir;
  const Bytes data = Concat({{0x13}, RandomBytes(200000, 3)});
  MediaResult result;
  MediaProblem problem = MediaProblem::kNone;
  WriteOutput(dir / "v.flv", [&](BinaryFile& output) {
    VideoStreamWriter writer({3, 64, 48, kTenPerSecond}, output);
    MemorySource source(data, 100000, EBADMSG);
    problem = writer.WriteFrame(0, source, static_cast<std::uint32_t>(data.size()));
    result = writer.Finish();
  });
  EXPECT_EQ(problem, MediaProblem::kReadFailed);
  EXPECT_EQ(result.problem, MediaProblem::kReadFailed);
  EXPECT_EQ(result.systemError, EBADMSG);
  const FlvFile flv = ReadFlv(ReadFile(dir / "v.flv"));
  ASSERT_TRUE(flv.valid);
  ASSERT_EQ(flv.tags.size(), 1u);
  EXPECT_EQ(flv.tags[0].body.size(), 100000u);
}

}  // namespace
