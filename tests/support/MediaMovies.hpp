// Movies that hold sounds, video and embedded data, for runs of the whole
// program, and what the tests read back from its files: WAV and MP3 read
// from the formats' own layouts, sounds and video frames made by ffmpeg so
// that the data is real.
#ifndef ZORBX_TESTS_SUPPORT_MEDIAMOVIES_HPP
#define ZORBX_TESTS_SUPPORT_MEDIAMOVIES_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/MediaTools.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace swftest {

// A tag as bytes, header and body; long-form headers when asked.
Bytes TagBytes(std::uint16_t code, const Bytes& body, bool longForm = false);

// Bodies of the media tags.
Bytes DefineSoundBody(std::uint16_t id, std::uint8_t info, std::uint32_t sampleCount, const Bytes& data);
// A SoundStreamHead(2): playback format, the stream's sound-info byte, the
// samples per block, and for MP3 the latency seek.
Bytes StreamHeadBody(std::uint8_t info, std::uint16_t samplesPerBlock = 0);
Bytes DefineVideoStreamBody(std::uint16_t id, std::uint16_t frames, std::uint16_t width, std::uint16_t height,
                            int codec);
Bytes VideoFrameBody(std::uint16_t id, std::uint16_t frameNum, const Bytes& data);
Bytes BinaryDataBody(std::uint16_t id, const Bytes& data);
// A DefineSprite: its id, a frame count, `tags` (already as bytes) and,
// unless told not to, an End tag.
Bytes SpriteBody(std::uint16_t id, const Bytes& tags, bool withEnd = true);

// A stream's tags: a SoundStreamHead2 of `info`, then each block in a long
// SoundStreamBlock followed by a ShowFrame.
Bytes StreamTags(std::uint8_t info, const std::vector<Bytes>& blocks);

struct WavFile {
  bool valid = false;  // RIFF and chunk sizes agree with the file
  int format = 0;      // the fmt chunk's format tag
  int channels = 0;
  std::uint32_t rate = 0;
  int bits = 0;
  Bytes samples;  // the data chunk
};
WavFile ReadWav(const Bytes& file);

// The lengths of the MPEG audio frames that `data` is made of (layer III,
// every version); empty when it is not a run of whole frames.
std::vector<std::size_t> Mp3FrameLengths(const Bytes& data);

// `seconds` of a tone as MP3 frames at `rate` and `kbps`, mono, without a
// tag or an info frame.
Bytes Mp3Frames(const TempDir& dir, int rate, double seconds, int kbps = 32);

// ffmpeg's FLV of a short sound with `options` (rate, channels, codec), as
// its audio tags; the header byte of the first is the sound-info byte.
std::vector<FlvTag> FfmpegAudioTags(const TempDir& dir, const std::string& name,
                                    const std::vector<std::string>& options);

// Video frames as a movie stores them, with the FLV tags and file they come
// from where ffmpeg made them.
struct VideoFrames {
  int codec = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::vector<Bytes> frames;  // each VideoFrame's data after StreamID and FrameNum
  std::string flvPath;        // ffmpeg's own FLV of them (screen video 2), else empty
};
// `count` frames of `codec`: H.263 and both screen videos from ffmpeg's
// encoders (of the size given, or of their own), VP6 and VP6 with alpha
// built as key and inter frame headers over pseudo-random data.
VideoFrames MakeVideoFrames(const TempDir& dir, int codec, std::size_t count, std::uint16_t width = 0,
                            std::uint16_t height = 0);
// ffmpeg's frame hashes of the frames as it decodes them from a movie of
// their own (screen video 2, which its movie reader does not know: from its
// own FLV), cropped to the stream's size.
std::vector<FrameHash> ReferenceHashes(const TempDir& dir, const VideoFrames& video);
// The crop that ffmpeg needs to bring a decoded frame to the stream's size,
// or "" when none.
std::string CropFilter(const VideoFrames& video);

// The lines of `text`, each with its newline.
std::vector<std::string> Lines(const std::string& text);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_MEDIAMOVIES_HPP
