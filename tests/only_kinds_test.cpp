// One kind alone, and what was passed over: --only writes exactly the kinds
// it names, whatever the other options say; the tags of the kinds not asked
// for are counted by kind, once a movie on standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/FontMovies.hpp"
#include "tests/support/FontTags.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/ShapeMovies.hpp"
#include "tests/support/ShapeTags.hpp"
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

// The kinds of vector art and type: two shapes (a morph shape one of them,
// with its two files), a font with the info that names it, a font of its
// own, a static text and an edit field; and a picture to pass over.
TEST(OnlyKindsTest, ShapesFontsAndTextsAreKindsOfTheirOwn) {
  const ShapeRect box = {0, 400, 0, 400};
  const FillStyle red = SolidFill(200, 0, 0);
  EditTextSpec field;
  field.id = 7;
  field.text = Bytes{'h', 'i'};
  const Bytes movie =
      SwfBuilder()
          .Version(8)
          .LongTag(kDefineShape, RectangleShape(kTagDefineShape, 1, box, red))
          .LongTag(kDefineMorphShape, RectangleMorph(kTagDefineMorphShape, 2, box, box, {red, red}))
          .Tag(kDefineFont, DefineFontBody(3, {GlyphRecords(kBoxGlyph)}))
          .Tag(kDefineFontInfo, FontInfoBody(13, 3, "Box", false, false, false, {'a'}))
          .Tag(kDefineFont2, SimpleFont2(4, "Wedge", {kWedgeGlyph}, {'b'}))
          .Tag(kDefineText, DefineTextBody(11, 5, {TextRecordSpec{3, 0, 100, false, {0}}}))
          .Tag(kDefineEditText, EditTextBody(field))
          .Tag(kDefineBitsLossless, ImageBody(8, LosslessData(5, 1, 1, Zlib({0, 1, 2, 3}))))
          .End()
          .Build();
  const char kShapes[] =
      "DefineShape -> movie1.svg\nDefineMorphShape -> movie2.svg\nDefineMorphShape -> movie2_end.svg\n";
  const char kFonts[] = "DefineFont -> movie3.ttf\nDefineFont2 -> movie4.ttf\n";
  const char kTexts[] = "DefineText -> movie5.txt\nDefineEditText -> movie7.txt\n";
  const std::string kPicture = "DefineBitsLossless -> movie8.png\n";
  struct Case {
    std::vector<std::string> options;
    std::string lines;
    std::string passedOver;
    std::size_t files;  // a morph shape has two
  } cases[] = {
      {{}, "", "1 picture, 2 shapes, 2 fonts, 2 texts", 0},
      {{"--shapes"}, kShapes, "1 picture, 2 fonts, 2 texts", 3},
      {{"--only=shapes"}, kShapes, "1 picture, 2 fonts, 2 texts", 3},
      {{"--only=fonts"}, kFonts, "1 picture, 2 shapes, 2 texts", 2},
      // The texts read the fonts for their codes; the fonts are still passed over.
      {{"--only=texts"}, kTexts, "1 picture, 2 shapes, 2 fonts", 2},
      {{"-A", "--only=fonts,texts"}, std::string(kFonts) + kTexts, "1 picture, 2 shapes", 4},
      {{"--only=pictures,shapes,fonts,texts"}, std::string(kShapes) + kFonts + kTexts + kPicture, "", 8},
      {{"-A"}, std::string(kShapes) + kFonts + kTexts + kPicture, "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "no option" : c.options.back());
    const MovieRun run = RunOnMovie(movie, c.options);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, c.lines);
    EXPECT_EQ(run.errors, Note(c.passedOver));
    EXPECT_EQ(run.files.size(), c.files);
  }
}

}  // namespace
