/*
 * Builds whole movies in memory for the page tests and runs the Python scripts that the font and
 * the browser check need. The movie functions join tag bodies from the other support code through
 * SwfBuilder, which gives the bytes at Build. FontToolsOpenType and OpenInChromium hand work to a
 * script through Python, which waits for it to end, and only then read the file whose path they
 * passed.
 */
#include "tests/support/PageMovies.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/Compress.hpp"
#include "tests/support/FontMovies.hpp"
#include "tests/support/FontTags.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/MediaMovies.hpp"
#include "tests/support/ShapeMovies.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/SvgRender.hpp"

// POSIX leaves this declaration to the program; through it the child gets this process's
// environment.
extern char** environ;

namespace swftest {

namespace {

constexpr const char* kPython = "/usr/bin/python3";
constexpr std::uint16_t kSymbolClass = 76;

// Runs `arguments` (python and a script); throws, naming `what`, when it fails.
void Python(std::vector<std::string> arguments, const std::string& what) {
  // argv points into the strings of `arguments`, which live until the child has been waited for;
  // the null pointer ends the list.
  std::vector<char*> argv;
  for (std::string& a : arguments) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn makes no PATH search, hence the full path in kPython. A program that cannot start
  // may show here or only as exit status 127 below.
  if (posix_spawn(&pid, kPython, nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot run " + std::string(kPython));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A script ended by a signal counts as failed too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(what + " failed");
  }
}

Bytes EditField(std::uint16_t id, const std::string& text) {
  EditTextSpec field;
  field.id = id;
  field.text = Bytes(text.begin(), text.end());
  return EditTextBody(field);
}

// A PNG of a 2 x 2 grey picture, as binary data.
Bytes SmallPng() {
  SamplePicture picture;
  picture.width = 2;
  picture.height = 2;
  // Three bytes a pixel: 2 x 2 x 3 = 12.
  picture.rgb = Bytes(12, 0x80);
  return RgbPng(picture.width, picture.height, picture.rgb);
}

}  // namespace

Bytes EveryKindMovie(const TempDir& dir) {
  const JpegStreams jpeg = EncodeJpeg(TestPicture(40, 30, 1), 90);
  const JpegStreams alphaJpeg = EncodeJpeg(TestPicture(24, 24, 2), 90);
  SamplePicture lossless;
  lossless.id = 2;
  lossless.width = 8;
  lossless.height = 32;
  lossless.rgb = Bytes(8 * 32 * 3, 0x40);
  // 0.2 s at 22050 Hz is 4410 samples, the count that the tag of sound 6 gives.
  const Bytes mp3 = Mp3Frames(dir, 22050, 0.2);
  // 16-bit mono PCM at 22 kHz: a short ramp.
  Bytes pcm;
  for (int i = 0; i < 400; ++i) {
    // Low byte first: sample 10 is 0x0A0A, and at sample 64 the high byte starts again from 0.
    pcm.push_back(static_cast<std::uint8_t>(i));
    pcm.push_back(static_cast<std::uint8_t>(i % 64));
  }
  // The stream's tag repeats the two frames and the 64 x 48, so these numbers change together.
  const VideoFrames video = MakeVideoFrames(dir, 4, 2, 64, 48);
  const ShapeRect wide = {0, 2000, 0, 1000};
  const ShapeRect small = {200, 600, 200, 400};
  const MorphFillStyle fading = {SolidFill(200, 0, 0), SolidFill(0, 0, 200)};
  return SwfBuilder()
      .Version(8)
      .Tag(kDefineBitsJpeg2, ImageBody(1, jpeg.complete))
      .LongTag(kDefineBitsLossless, LosslessBody(lossless))
      .LongTag(kDefineBitsJpeg3, ImageBody(3, Jpeg3Data(alphaJpeg.complete, Zlib(Bytes(24 * 24, 0xC0)))))
      .LongTag(kDefineShape, RectangleShape(kTagDefineShape, 4, wide, SolidFill(0, 120, 0)))
      .LongTag(kDefineMorphShape, RectangleMorph(kTagDefineMorphShape, 5, wide, small, fading))
      .LongTag(kDefineSound, DefineSoundBody(6, 0x2A, 4410, Concat({Word(0), mp3})))
      .LongTag(kDefineSound, DefineSoundBody(7, 0x3A, 400, pcm))
      .Tag(kDefineVideoStream, DefineVideoStreamBody(8, 2, 64, 48, 4))
      .LongTag(kVideoFrame, VideoFrameBody(8, 0, video.frames[0]))
      .LongTag(kVideoFrame, VideoFrameBody(8, 1, video.frames[1]))
      .LongTag(kDefineBinaryData, BinaryDataBody(9, SmallPng()))
      .LongTag(kDefineFont2, SimpleFont2(10, "Zorbel Sans", {kBoxGlyph, kWedgeGlyph}, {'A', 'B'}))
      .Tag(kDefineEditText, EditField(11, "Zorbel text"))
      .LongTag(kDefineFont4, Font4Body(12, false, false, "Zorbel Open", FontToolsOpenType(dir)))
      .End()
      .Build();
}

// HostileMovie takes the first two by index for its font names, so their order matters.
std::vector<std::string> HostileTexts() {
  return {"<script>alert(1)</script>", "\"><img src=x onerror=alert(2)>",
          "'><svg onload=alert(3)>",   "../../etc/passwd",
          "javascript:alert(4)",       "bytes \xFF\xFE\xC3 not UTF-8",
          std::string(10000, 'W')};
}

Bytes HostileMovie() {
  const std::vector<std::string> texts = HostileTexts();
  SwfBuilder movie;
  movie.Version(8).LongTag(kDefineFont2, SimpleFont2(1, texts[0] + "</style>", {kBoxGlyph}, {'Q'}));
  // A font of no outline, whose problem line names it.
  movie.LongTag(kDefineFont2, SimpleFont2(2, texts[1], {}, {}));
  // Clear of the font ids 1 and 2; the seven texts take 10 to 16.
  std::uint16_t id = 10;
  for (const std::string& text : texts) {
    movie.LongTag(kDefineEditText, EditField(id++, text));
  }
  // The same texts as the symbols of the fonts and fields, after "sym".
  Bytes symbols = Word(static_cast<std::uint16_t>(texts.size() + 1));
  // The count written before the entries is 8: this one for font 1 and seven for the fields. A
  // zero byte ends each name.
  symbols = Concat({symbols, Word(1), Text("sym" + texts[0]), Bytes{0}});
  // Starts again at the first field's id, so that each symbol names the field holding the same
  // text.
  id = 10;
  for (const std::string& text : texts) {
    symbols = Concat({symbols, Word(id++), Text("sym" + text), Bytes{0}});
  }
  return movie.LongTag(kSymbolClass, symbols).End().Build();
}

Bytes FontToolsOpenType(const TempDir& dir) {
  const std::string font = dir / "made.otf";
  Python({kPython, ZORBX_MAKE_OPEN_TYPE_SCRIPT, font}, "make_open_type.py (with python3-fonttools)");
  return ReadFile(font);
}

nlohmann::json OpenInChromium(const std::string& page, const std::string& screenshot) {
  RequiredTool("chromium");
  TempDir profile;
  const std::string output = profile / "check.json";
  Python({kPython, ZORBX_PAGE_CHECK_SCRIPT, page, screenshot, profile.Path(), output},
         "page_check.py on " + page);
  const Bytes text = ReadFile(output);
  // An answer that is not valid JSON throws here.
  return nlohmann::json::parse(text.begin(), text.end());
}

}  // namespace swftest
