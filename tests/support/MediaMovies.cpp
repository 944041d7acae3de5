/*
 * Builds SWF tag bodies and media frames as byte strings, and reads back WAV, MP3 and text output
 * so that tests can compare it. The body builders give only a tag's contents; TagBytes puts a
 * header in front, and StreamTags chains the results into a run of tags. Encoded samples come from
 * ffmpeg by way of files in the caller's TempDir, with audio and video tags picked out of an FLV
 * by ReadFlv. MakeVideoFrames must run before ReferenceHashes, which takes the codec, size, frames
 * and FLV path from its result. The readers report malformed data through a false flag or an empty
 * list, while a failed ffmpeg run throws.
 */
#include "tests/support/MediaMovies.hpp"

#include <stdexcept>

namespace swftest {

Bytes TagBytes(std::uint16_t code, const Bytes& body, bool longForm) {
  const auto length = static_cast<std::uint32_t>(body.size());
  return Concat({longForm ? LongTagHeader(code, length) : TagHeader(code, length), body});
}

Bytes DefineSoundBody(std::uint16_t id, std::uint8_t info, std::uint32_t sampleCount, const Bytes& data) {
  return Concat({Word(id), {info}, DWord(sampleCount), data});
}

// The low four bits of `info` become the playback format and the whole byte follows as the stream
// format. With 0x2A the body starts 0x0A, 0x2A, and because the high four bits are 2 (MP3) it ends
// with a zero latency word.
Bytes StreamHeadBody(std::uint8_t info, std::uint16_t samplesPerBlock) {
  const bool mp3 = info >> 4 == 2;
  return Concat(
      {{static_cast<std::uint8_t>(info & 0x0F), info}, Word(samplesPerBlock), mp3 ? Word(0) : Bytes{}});
}

Bytes DefineVideoStreamBody(std::uint16_t id, std::uint16_t frames, std::uint16_t width, std::uint16_t height,
                            int codec) {
  return Concat({Word(id), Word(frames), Word(width), Word(height), {0, static_cast<std::uint8_t>(codec)}});
}

Bytes VideoFrameBody(std::uint16_t id, std::uint16_t frameNum, const Bytes& data) {
  return Concat({Word(id), Word(frameNum), data});
}

// The four zero bytes are the tag's reserved field, which sits between the id and the data.
Bytes BinaryDataBody(std::uint16_t id, const Bytes& data) { return Concat({Word(id), DWord(0), data}); }

// The frame count is fixed at 1, however many ShowFrame tags `tags` holds. The End tag is one zero
// word, since code 0 and length 0 share the two header bytes.
Bytes SpriteBody(std::uint16_t id, const Bytes& tags, bool withEnd) {
  return Concat({Word(id), Word(1), tags, withEnd ? Word(0) : Bytes{}});
}

Bytes StreamTags(std::uint8_t info, const std::vector<Bytes>& blocks) {
  Bytes tags = TagBytes(kSoundStreamHead2, StreamHeadBody(info));
  for (const Bytes& block : blocks) {
    // The header is long even for a block that would fit the short form.
    tags = Concat({tags, TagBytes(kSoundStreamBlock, block, true), TagBytes(kShowFrame, {})});
  }
  return tags;
}

namespace {

// Reads `n` bytes, at most 4, lowest byte first: 44 AC 00 00 in hex gives 44100. It does not check
// bounds, so ReadWav must compare sizes with the file before each call.
std::uint32_t Le(const Bytes& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) {
    v = v << 8 | b[at + static_cast<std::size_t>(i)];
  }
  return v;
}

// The size test comes first so that a short file gives false instead of a read past its end.
// `name` must have at least four characters.
bool Tagged(const Bytes& b, std::size_t at, const char* name) {
  return b.size() >= at + 4 && std::equal(name, name + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

WavFile ReadWav(const Bytes& file) {
  WavFile wav;
  // The RIFF size leaves out the first eight bytes, so a file of 44 bytes must state 36.
  if (file.size() < 12 || !Tagged(file, 0, "RIFF") || !Tagged(file, 8, "WAVE") ||
      Le(file, 4, 4) != file.size() - 8) {
    return wav;
  }
  bool format = false;
  std::size_t at = 12;
  while (at + 8 <= file.size()) {
    const std::uint32_t size = Le(file, at + 4, 4);
    // A chunk that claims more bytes than the file holds ends the walk with `valid` still false.
    if (at + 8 + size > file.size()) {
      return wav;
    }
    // The fields read here end 24 bytes after the chunk's start, which a size of 16 covers. A
    // shorter chunk is passed over like an unknown one and leaves `format` false.
    if (Tagged(file, at, "fmt ") && size >= 16) {
      wav.format = static_cast<int>(Le(file, at + 8, 2));
      wav.channels = static_cast<int>(Le(file, at + 10, 2));
      wav.rate = Le(file, at + 12, 4);
      wav.bits = static_cast<int>(Le(file, at + 22, 2));
      format = true;
    } else if (Tagged(file, at, "data")) {
      const auto from = file.begin() + static_cast<std::ptrdiff_t>(at + 8);
      // The samples are kept even when `valid` comes out false. It is true only if the format
      // chunk came earlier and this chunk, with its pad byte, ends the file.
      wav.samples.assign(from, from + size);
      // A chunk of odd size is followed by a pad byte.
      wav.valid = format && at + 8 + size + (size & 1) == file.size();
      return wav;
    }
    at += 8 + size + (size & 1);
  }
  return wav;
}

// Walks from header to header, each computed length giving the place of the next one. A single bad
// header or a cut last frame discards the lengths found so far. The tables are indexed by raw
// header bits; a zero bitrate marks the free and invalid indexes, which give no length to step by.
std::vector<std::size_t> Mp3FrameLengths(const Bytes& data) {
  static const int kVersion1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kVersion2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  static const int kSampleRates[4][3] = {
      {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
  std::vector<std::size_t> lengths;
  std::size_t at = 0;
  while (at < data.size()) {
    // A header needs four bytes, eleven set sync bits and the layer bits 01, which mean layer III.
    if (at + 4 > data.size() || data[at] != 0xFF || (data[at + 1] & 0xE0) != 0xE0 ||
        (data[at + 1] >> 1 & 3) != 1) {
      return {};
    }
    const int version = data[at + 1] >> 3 & 3;
    const int bitrateIndex = data[at + 2] >> 4;
    const int rateIndex = data[at + 2] >> 2 & 3;
    const int padding = data[at + 2] >> 1 & 1;
    if (version == 1 || rateIndex == 3) {
      return {};
    }
    const int kbps = version == 3 ? kVersion1Rates[bitrateIndex] : kVersion2Rates[bitrateIndex];
    const int rate = kSampleRates[version][rateIndex];
    // A layer III frame holds 1152 samples in version 1 and 576 in the others; divided by 8 bits a
    // byte, that gives 144 and 72.
    const int factor = version == 3 ? 144 : 72;
    if (kbps == 0) {
      return {};
    }
    // The division rounds down before padding is added: 128 kbps at 44100 Hz gives 18432000 /
    // 44100 = 417 bytes, or 418 with padding.
    const auto length = static_cast<std::size_t>(factor * kbps * 1000 / rate + padding);
    if (at + length > data.size()) {
      return {};
    }
    lengths.push_back(length);
    at += length;
  }
  return lengths;
}

// The file name depends on the rate alone, so another call with the same rate and directory
// overwrites the file. Leaving out the Xing frame and the ID3v2 tag makes the data start with a
// sound frame, as Mp3FrameLengths requires.
Bytes Mp3Frames(const TempDir& dir, int rate, double seconds, int kbps) {
  const std::string path = dir / ("tone" + std::to_string(rate) + ".mp3");
  if (RunTool("ffmpeg", {"-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=" + std::to_string(seconds),
                         "-ar",
                         std::to_string(rate),
                         "-ac",
                         "1",
                         "-c:a",
                         "libmp3lame",
                         "-b:a",
                         std::to_string(kbps) + "k",
                         "-write_xing",
                         "0",
                         "-id3v2_version",
                         "0",
                         "-f",
                         "mp3",
                         "-y",
                         path}) != 0) {
    throw std::runtime_error("ffmpeg cannot encode MP3");
  }
  return ReadFile(path);
}

std::vector<FlvTag> FfmpegAudioTags(const TempDir& dir, const std::string& name,
                                    const std::vector<std::string>& options) {
  // The tone sounds for the first 0.3 s of each half second, so the clip holds silence as well.
  // The escaped commas keep ffmpeg's filter parser from splitting the expression.
  std::vector<std::string> arguments = {"-f", "lavfi", "-i",
                                        "aevalsrc=sin(300*2*PI*t)*between(mod(t\\,0.5)\\,0\\,0.3):d=0.8"};
  // The options stand after the input and before the output file, so ffmpeg applies them to the
  // encoding.
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.insert(arguments.end(), {"-f", "flv", "-y", dir / name});
  if (RunTool("ffmpeg", arguments) != 0) {
    throw std::runtime_error("ffmpeg cannot encode " + name);
  }
  std::vector<FlvTag> audio;
  for (const FlvTag& tag : ReadFlv(ReadFile(dir / name)).tags) {
    if (tag.type == 8) {
      audio.push_back(tag);
    }
  }
  return audio;
}

namespace {

// Key frames come at most four frames apart through `-g 4`, the spacing that MakeVideoFrames uses
// for its VP6 frames. The count is checked because callers take one tag as one frame.
std::vector<FlvTag> FfmpegVideoTags(const std::string& codec, const std::string& size, std::size_t count,
                                    const std::string& path) {
  if (RunTool("ffmpeg", {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=10", "-frames:v",
                         std::to_string(count), "-c:v", codec, "-g", "4", "-y", path}) != 0) {
    throw std::runtime_error("ffmpeg cannot encode " + codec);
  }
  std::vector<FlvTag> video;
  for (const FlvTag& tag : ReadFlv(ReadFile(path)).tags) {
    if (tag.type == 9) {
      video.push_back(tag);
    }
  }
  if (video.size() != count) {
    throw std::runtime_error("ffmpeg gave another number of " + codec + " frames");
  }
  return video;
}

// A VP6 key frame of 3 x 4 macroblocks: mode and quantizer, version and
// profile, coded and shown rows and columns, then data; an inter frame.
Bytes Vp6Key(std::uint32_t seed) { return Concat({{0x14, 0x46, 3, 4, 3, 4}, RandomBytes(300, seed)}); }
// 0x94 is the key frame's 0x14 with the top bit set, which marks an inter frame, so both carry the
// same quantizer.
Bytes Vp6Inter(std::uint32_t seed) { return Concat({{0x94}, RandomBytes(120, seed)}); }

std::string Size(const VideoFrames& video) {
  return std::to_string(video.width) + "x" + std::to_string(video.height);
}

}  // namespace

// A zero width or height selects the codec's own default. Codecs 4 and 5 ignore both arguments,
// since their size must fit the fixed macroblock counts in Vp6Key.
VideoFrames MakeVideoFrames(const TempDir& dir, int codec, std::size_t count, std::uint16_t width,
                            std::uint16_t height) {
  VideoFrames video;
  video.codec = codec;
  const std::string path = dir / ("codec" + std::to_string(codec) + ".flv");
  switch (codec) {
    case 2:
      video.width = width != 0 ? width : 64;
      video.height = height != 0 ? height : 48;
      for (const FlvTag& tag : FfmpegVideoTags("flv", Size(video), count, path)) {
        // Drops the FLV byte that holds frame type and codec, which is not part of the H.263 data.
        video.frames.emplace_back(tag.body.begin() + 1, tag.body.end());
      }
      break;
    case 3:
    case 6:
      video.width = width != 0 ? width : 96;
      video.height = height != 0 ? height : 64;
      for (const FlvTag& tag :
           FfmpegVideoTags(codec == 3 ? "flashsv" : "flashsv2", Size(video), count, path)) {
        // Unlike codec 2, the body keeps its first byte.
        video.frames.push_back(tag.body);
      }
      video.flvPath = path;
      break;
    case 4:
    case 5:
      // The 4 by 3 macroblocks of Vp6Key decode to 64x48, larger than this size, which is why
      // CropFilter has a crop to give.
      video.width = 60;
      video.height = 40;
      for (std::size_t i = 0; i < count; ++i) {
        // Seeds differ by codec and frame, and alpha adds 50: frame 3 of codec 5 uses 503 for
        // colour and 553 for alpha.
        const auto seed = static_cast<std::uint32_t>(codec * 100 + static_cast<int>(i));
        const Bytes colour = i % 4 == 0 ? Vp6Key(seed) : Vp6Inter(seed);
        if (codec == 4) {
          video.frames.push_back(colour);
        } else {
          // The offset of the alpha frame, then the colour and the alpha frames.
          const Bytes alpha = i % 4 == 0 ? Vp6Key(seed + 50) : Vp6Inter(seed + 50);
          // The offset takes three bytes, highest first. A key frame has 6 + 300 = 306 bytes,
          // which gives 0, 1, 50.
          const auto n = static_cast<std::uint16_t>(colour.size());
          video.frames.push_back(Concat(
              {{0, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n & 0xFF)}, colour, alpha}));
        }
      }
      break;
    default:
      throw std::invalid_argument("no frames for this codec");
  }
  return video;
}

std::string CropFilter(const VideoFrames& video) {
  if (video.codec != 4 && video.codec != 5) {
    return "";
  }
  return "crop=" + std::to_string(video.width) + ":" + std::to_string(video.height) + ":0:0";
}

std::vector<FrameHash> ReferenceHashes(const TempDir& dir, const VideoFrames& video) {
  if (video.codec == 6) {
    return FrameHashes(video.flvPath);
  }
  const std::string path = dir / ("reference" + std::to_string(video.codec) + ".swf");
  // The rate is 8.8 fixed point, so 0x0A00 is 10 frames a second, the rate of the ffmpeg test
  // source.
  WriteFile(path, VideoMovie(video.codec, video.width, video.height, 0x0A00, video.frames));
  return FrameHashes(path, CropFilter(video));
}

// Text after the last newline becomes a line without one: "a\nb" gives "a\n" and "b". Empty text
// gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t newline = text.find('\n', from);
    const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

}  // namespace swftest
