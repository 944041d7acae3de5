// What the media tests share: byte sources over memory, runs of ffmpeg (the
// independent decoder every result is checked against), and readings of the
// SWF and FLV files that ffmpeg makes, written from the formats' own layouts.
#ifndef ZORBX_TESTS_SUPPORT_MEDIATOOLS_HPP
#define ZORBX_TESTS_SUPPORT_MEDIATOOLS_HPP

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "binfile/BinaryFile.hpp"
#include "binfile/ByteSource.hpp"
#include "media/Media.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// Runs ffmpeg (or another tool on PATH) with `arguments`, its standard
// output to `outputPath` when given; gives its exit status. The test fails
// when the tool is missing.
int RunTool(const std::string& tool, const std::vector<std::string>& arguments,
            const std::string& outputPath = "");

// ffmpeg's decoding of `path` as raw samples of `sampleFormat` (s16le, u8):
// throws when ffmpeg fails.
Bytes DecodeAudio(const std::string& path, const std::string& sampleFormat = "s16le",
                  const std::vector<std::string>& inputOptions = {});

struct FrameHash {
  std::string size;
  std::string md5;
  bool operator==(const FrameHash& other) const { return size == other.size && md5 == other.md5; }
};
std::ostream& operator<<(std::ostream& out, const FrameHash& hash);
// ffmpeg's framemd5 of every decoded frame of `path`'s first stream, after
// the filter `filter` when given: size and hash, without the timestamps.
std::vector<FrameHash> FrameHashes(const std::string& path, const std::string& filter = "");

struct ProbedPacket {
  long pts = 0;  // in the stream's own time base
  long size = 0;
  bool key = false;
};
// ffprobe's packets of the first stream of `path`.
std::vector<ProbedPacket> ProbePackets(const std::string& path);
// ffprobe's value of one stream entry (codec_name, sample_rate, width, ...).
std::string ProbeStream(const std::string& path, const std::string& entry);

struct SwfTag {
  int code = 0;
  Bytes body;
};
// The tags of an uncompressed movie.
std::vector<SwfTag> SwfTags(const Bytes& movie);

struct FlvTag {
  int type = 0;
  std::uint32_t timestamp = 0;
  Bytes body;
};
struct FlvFile {
  bool valid = false;  // the header, and every tag's size and back-pointer, agree
  int flags = 0;       // audio 4, video 1
  std::vector<FlvTag> tags;
};
FlvFile ReadFlv(const Bytes& file);

// Runs `write` on a BinaryFile opened for writing at `path` and closes it;
// gives whether the close was clean.
bool WriteOutput(const std::string& path, const std::function<void(BinaryFile&)>& write);

// A DefineSound's data written to `path` by the media library; with `cut`,
// the data is what a tag that the movie cut short holds.
MediaResult WriteSound(const std::string& path, std::uint8_t info, std::uint32_t sampleCount,
                       const Bytes& data, bool cut = false);
// A stream of `blocks` written to `path`; `each` gets every block's own
// outcome. With `lastCut`, the last block is what a tag cut short holds.
MediaResult WriteStream(const std::string& path, std::uint8_t info, const std::vector<Bytes>& blocks,
                        std::vector<MediaProblem>* each = nullptr, bool lastCut = false);

// Movies for ffmpeg's own reading: a SoundStreamHead2 of `info` (with
// `samplesPerBlock`) and one SoundStreamBlock a frame; one DefineSound; one
// DefineVideoStream with one VideoFrame a frame.
Bytes SoundStreamMovie(std::uint8_t info, const std::vector<Bytes>& blocks,
                       std::uint16_t samplesPerBlock = 0);
Bytes DefineSoundMovie(std::uint8_t info, std::uint32_t sampleCount, const Bytes& data);
Bytes VideoMovie(int codec, std::uint16_t width, std::uint16_t height, std::uint16_t frameRate,
                 const std::vector<Bytes>& frames);

// `count` bytes of a fixed pseudo-random sequence that `seed` picks.
Bytes RandomBytes(std::size_t count, std::uint32_t seed);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_MEDIATOOLS_HPP
