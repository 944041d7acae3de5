// The sounds and videos a movie stores, written as MP3, WAV and FLV files.
// Streaming: every input goes through fixed blocks in one pass, so memory stays
// the same whatever the length of a sound or a video. Nothing here opens or
// names files, prints or throws. The caller opens the output for writing and
// reading ("wb+": sizes are patched by moving back), closes it, and decides its
// fate when a problem is reported; the output's buffer may hold the last bytes
// until then, so a write failure can also first show at the close.
#ifndef ZORBX_MEDIA_MEDIA_HPP
#define ZORBX_MEDIA_MEDIA_HPP

#include <cstdint>
#include <memory>

#include "binfile/BinaryFile.hpp"
#include "binfile/ByteSource.hpp"

enum class MediaProblem {
  kNone,
  kUnknownSoundFormat,  // `number` is the format; nothing written
  kUnknownCodec,        // `number` is the codec; nothing written
  // A DefineSound's data ends early: before an MP3 sound's seek samples, within
  // a sample, a Nellymoser block, or short of SampleCount for PCM and G.711.
  kSoundCutShort,
  kAdpcmTooShort,       // ADPCM data ends before its code size and its first packet header
  kAdpcmShortOfCount,   // ADPCM data ends after `samples` of the `expected` samples
  kBlocksDamaged,       // `count` stream blocks, the first `first`, had `firstCause`; the others kept
  kBlockCutShort,       // as a cause: a block too short for its header or ending within a sample or block
  kFramesDamaged,       // `count` video frames, the first of frame number `first`, had `firstCause`
  kFrameCutShort,       // as a cause: a frame with fewer bytes than its tag's length
  kFrameHeaderDamaged,  // as a cause: the codec's own header cannot be read (or, for screen video, is
                        // of another codec); written all the same, H.263 and VP6 as inter frames
  kFrameEmpty,          // as a cause: a frame with no data; no tag written
  kFrameTooLarge,       // as a cause: more than an FLV tag holds (16 MiB); the rest left out
  kReadFailed,          // the source failed with `systemError`
  kWriteFailed,         // a write, or a move back to patch a size, failed on the output
  // The source was cut (ByteSource::CutShort) inside a sound's data, a stream's block or
  // a frame: the file keeps every whole unit before the cut (PCM and G.711 sample
  // frames, ADPCM codes, MP3 frames, Nellymoser blocks, the Speex frames told apart,
  // video frames) and no part of one.
  kTagCut,
  kPartBlock,  // a Nellymoser DefineSound's data ends within a block: the whole blocks are written
};

// Whether a file given `problem` keeps what was written: every whole unit of
// a sound or video whose data stops inside one. True for kNone.
// KeepsWholeUnits(MediaProblem::kTagCut) == true, KeepsWholeUnits(MediaProblem::kSoundCutShort) == false
inline bool KeepsWholeUnits(MediaProblem problem) {
  return problem == MediaProblem::kNone || problem == MediaProblem::kTagCut ||
         problem == MediaProblem::kPartBlock;
}

struct MediaResult {
  MediaProblem problem = MediaProblem::kNone;
  // For kBlocksDamaged and kFramesDamaged: what the first damaged one had.
  MediaProblem firstCause = MediaProblem::kNone;
  int number = 0;              // the sound format or video codec
  std::uint32_t count = 0;     // damaged blocks or frames
  std::uint32_t first = 0;     // the first damaged block (from 0) or frame (its FrameNum)
  std::uint64_t samples = 0;   // samples per channel written (PCM, ADPCM, G.711, Nellymoser, Speex)
  std::uint32_t expected = 0;  // a DefineSound's SampleCount
  int systemError = 0;         // kReadFailed: the source's errno value (EBADMSG: damaged input)
};

// The SWF sound-info byte: format (4 bits), rate (2), 16-bit (1), stereo (1).
// The extension of the file a sound of this byte is written as: "mp3", "wav",
// "flv", or nullptr for a format not known.
// SoundFileExtension(0x2E) == "mp3", SoundFileExtension(0x1A) == "wav", SoundFileExtension(0xF0) == nullptr
const char* SoundFileExtension(std::uint8_t soundInfo);

// A DefineSound's SoundData. `sampleCount` is its SampleCount (per channel):
// ADPCM gives exactly that many samples, PCM and G.711 are written as stored
// and only checked against it (a part of a sample frame after that many is
// left out); MP3, Nellymoser and Speex do not use it. Data cut short gives
// kTagCut, but for ADPCM once its samples are all there: what follows them
// is not read.
MediaResult WriteDefineSound(std::uint8_t soundInfo, std::uint32_t sampleCount, ByteSource& data,
                             BinaryFile& output);

// One sound stream: the format its head gives, then each SoundStreamBlock's
// data in turn. A damaged block is left out (or kept as far as it goes) and
// the stream goes on; Finish tells of all of them at once.
class SoundStreamWriter {
 public:
  // Writes the file's header, unless the format is not known.
  SoundStreamWriter(std::uint8_t soundInfo, BinaryFile& output);
  ~SoundStreamWriter();
  SoundStreamWriter(const SoundStreamWriter&) = delete;
  SoundStreamWriter& operator=(const SoundStreamWriter&) = delete;

  // One block; gives its own outcome: kNone, a cause (kBlockCutShort,
  // kAdpcmTooShort), kTagCut, kReadFailed, kWriteFailed or
  // kUnknownSoundFormat. A block cut short is the stream's last.
  MediaProblem WriteBlock(ByteSource& block);
  // Writes what is held and patches the sizes; the stream's outcome, kTagCut
  // before kBlocksDamaged when a block was cut short. Later calls give it
  // again and write nothing.
  MediaResult Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Codecs 2 (H.263), 3 (screen video), 4 (VP6), 5 (VP6 with alpha), 6 (screen video 2).
bool VideoCodecKnown(int codec);

// A frame's FLV timestamp in milliseconds: frameNum x 1000 / frameRate,
// rounded to the nearest (halves up), with frameRate the movie's 8.8 fixed
// point value (256 is one frame a second). A rate of 0 sets no time: every
// frame is at 0. Past 32 bits the timestamp stays at 0xFFFFFFFF.
// VideoTimestamp(3, 0x1800) == 125, VideoTimestamp(1, 0x1800) == 42, VideoTimestamp(7, 0) == 0
std::uint32_t VideoTimestamp(std::uint16_t frameNum, std::uint16_t frameRate);

struct VideoStreamInfo {
  int codec = 0;            // DefineVideoStream's CodecID
  std::uint16_t width = 0;  // its size, which VP6 frames are cropped to
  std::uint16_t height = 0;
  std::uint16_t frameRate = 0;  // the movie's, 8.8 fixed point
};

// One DefineVideoStream and its VideoFrame tags, as one FLV video file.
class VideoStreamWriter {
 public:
  // Writes the FLV header, unless the codec is not known.
  VideoStreamWriter(const VideoStreamInfo& info, BinaryFile& output);
  ~VideoStreamWriter();
  VideoStreamWriter(const VideoStreamWriter&) = delete;
  VideoStreamWriter& operator=(const VideoStreamWriter&) = delete;

  // One frame's VideoData (after StreamID and FrameNum) as one video tag.
  // `lengthHint` is how many bytes the tag says follow; the tag is written
  // with that size, streamed, and its size patched when another number of
  // bytes came (0 when not known). A frame whose data is cut short is not a
  // frame: it is left out, with kTagCut. Gives the frame's own outcome.
  MediaProblem WriteFrame(std::uint16_t frameNum, ByteSource& data, std::uint32_t lengthHint);
  // The stream's outcome, kTagCut before kFramesDamaged when a frame was cut
  // short; later calls give it again.
  MediaResult Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

#endif  // ZORBX_MEDIA_MEDIA_HPP
