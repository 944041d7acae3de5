#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>

#include "media/Adpcm.hpp"
#include "media/Containers.hpp"
#include "media/Media.hpp"
#include "media/Mp3Frames.hpp"
#include "media/Speex.hpp"
#include "media/StreamOutcome.hpp"

namespace {

enum class Output { kNone, kMp3, kPcm, kG711, kAdpcm, kNellymoser, kSpeex };

struct SoundFormat {
  Output output = Output::kNone;
  int format = 0;
  int channels = 1;
  std::uint32_t rate = 0;
  int bits = 8;  // as stored, for PCM and G.711
};

constexpr std::uint32_t kRates[4] = {5512, 11025, 22050, 44100};
constexpr std::size_t kBlockBytes = 16 * 1024;
constexpr std::size_t kNellymoserBlock = 64;
constexpr std::uint64_t kNellymoserBlockSamples = 256;
constexpr std::uint64_t kSpeexFrameSamples = 320;
// A Speex frame is read whole from a window that holds at least this much
// when the data goes on; a longer one goes out with the rest unparsed.
constexpr std::size_t kSpeexLongestFrame = 2048;

SoundFormat Describe(std::uint8_t info) {
  SoundFormat f;
  f.format = info >> 4;
  f.channels = (info & 1) != 0 ? 2 : 1;
  f.rate = kRates[info >> 2 & 3];
  f.bits = (info & 2) != 0 ? 16 : 8;
  switch (f.format) {
    case 0:
    case 3:
      f.output = Output::kPcm;
      break;
    case 1:
      f.output = Output::kAdpcm;
      break;
    case 2:
      f.output = Output::kMp3;
      break;
    case 4:
      f.output = Output::kNellymoser;
      f.rate = 16000;
      break;
    case 5:
      f.output = Output::kNellymoser;
      f.rate = 8000;
      break;
    case 6:
      f.output = Output::kNellymoser;
      break;
    case 7:
    case 8:
      f.output = Output::kG711;
      f.bits = 8;
      break;
    case 11:
      f.output = Output::kSpeex;
      f.rate = 16000;
      break;
    default:
      break;
  }
  return f;
}

// The millisecond at which the sample at `position` plays, to the nearest.
std::uint32_t AudioTimestamp(std::uint64_t position, std::uint32_t rate) {
  const std::uint64_t ms = (position * 1000 + rate / 2) / rate;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

struct Piece {
  MediaProblem problem = MediaProblem::kNone;
  int error = 0;
};

// Reads the source to its end through one block, handing each part to
// `take`; gives the failure met, 0 for none.
template <class Take>
int ReadThrough(ByteSource& source, Take take) {
  std::uint8_t block[kBlockBytes];
  for (;;) {
    const ReadResult got = source.Read(block, sizeof block);
    take(block, got.count);
    if (got.Failed()) {
      return got.error;
    }
    if (got.count < sizeof block) {
      return 0;
    }
  }
}

// One sound's file: the header at once, then its data, piece by piece (the
// whole data of a DefineSound, or each block of a stream).
class SoundFile {
 public:
  SoundFile(std::uint8_t info, BinaryFile& output) : info_(info), format_(Describe(info)), output_(output) {
    switch (format_.output) {
      case Output::kPcm:
        wav_.emplace(output, 1, format_.channels, format_.rate, format_.bits);
        break;
      case Output::kG711:
        wav_.emplace(output, format_.format == 7 ? 6 : 7, format_.channels, format_.rate, 8);
        break;
      case Output::kAdpcm:
        wav_.emplace(output, 1, format_.channels, format_.rate, 16);
        break;
      case Output::kNellymoser:
      case Output::kSpeex:
        flv_.emplace(output, true, false);
        break;
      case Output::kMp3:
      case Output::kNone:
        break;
    }
  }

  bool Known() const { return format_.output != Output::kNone; }
  int Format() const { return format_.format; }
  std::uint64_t Samples() const { return samples_; }

  // `sampleCount` is a DefineSound's; a stream block has none.
  Piece Write(ByteSource& data, const std::optional<std::uint32_t>& sampleCount) {
    switch (format_.output) {
      case Output::kMp3:
        return WriteMp3(data, sampleCount ? 2 : 4);
      case Output::kPcm:
      case Output::kG711:
        return WriteSamples(data, sampleCount);
      case Output::kAdpcm:
        return WriteAdpcm(data, sampleCount);
      case Output::kNellymoser:
        return WriteNellymoser(data, !sampleCount);
      case Output::kSpeex:
        return WriteSpeex(data);
      case Output::kNone:
        break;
    }
    return {MediaProblem::kUnknownSoundFormat, 0};
  }

  // False when the output failed.
  bool Finish() {
    bool good = !moveFailed_;
    if (wav_) {
      good = wav_->Finish() && good;
    } else if (flv_) {
      good = !flv_->Failed() && good;
    }
    return good && !output_.WriteFailed();
  }

 private:
  MediaProblem Cut(bool streamBlock) const {
    return streamBlock ? MediaProblem::kBlockCutShort : MediaProblem::kSoundCutShort;
  }

  // Only the frames: the seek samples of a DefineSound (2 bytes) or the
  // sample count and seek samples of a stream block (4 bytes) go. The data
  // goes out as stored; cut short, it is taken back to its last whole frame.
  Piece WriteMp3(ByteSource& data, std::size_t headerBytes) {
    std::uint8_t header[4];
    const ReadResult got = data.Read(header, headerBytes);
    if (got.Failed()) {
      return {MediaProblem::kReadFailed, got.error};
    }
    if (got.count < headerBytes) {
      return {data.CutShort() ? MediaProblem::kTagCut : Cut(headerBytes == 4), 0};
    }
    Mp3FrameScanner frames;
    std::uint64_t written = 0;
    const int error = ReadThrough(data, [&](const std::uint8_t* bytes, std::size_t n) {
      output_.WriteBytes(bytes, static_cast<std::uint32_t>(n));
      frames.Take(bytes, n);
      written += n;
    });
    if (error != 0) {
      return {MediaProblem::kReadFailed, error};
    }
    if (!data.CutShort()) {
      return {};
    }
    // Asked only now: a stream that is whole never needs a position, past 4 GiB neither.
    const std::uint32_t end = output_.Tell();
    if (output_.Status() == FileOk) {
      output_.SetPos(static_cast<std::uint32_t>(end - (written - frames.WholeEnd())));
    }
    if (output_.Status() == FileOk) {
      output_.Truncate();
    }
    moveFailed_ = moveFailed_ || output_.Status() != FileOk;
    return {MediaProblem::kTagCut, 0};
  }

  // Whole samples of every channel as stored; a part of one at the end is
  // left out, so that the next block stays in step. A DefineSound that has
  // its SampleCount whole is whole, whatever part of a sample follows.
  Piece WriteSamples(ByteSource& data, const std::optional<std::uint32_t>& sampleCount) {
    const std::size_t frame = static_cast<std::size_t>(format_.channels * format_.bits / 8);
    std::uint64_t bytes = 0;
    const int error = ReadThrough(data, [&](const std::uint8_t* block, std::size_t n) {
      bytes += n;
      wav_->Write(block, n - n % frame);
    });
    const std::uint64_t frames = bytes / frame;
    samples_ += frames;
    if (error != 0) {
      return {MediaProblem::kReadFailed, error};
    }
    if (data.CutShort()) {
      return {MediaProblem::kTagCut, 0};
    }
    const bool damaged = sampleCount ? frames < *sampleCount : bytes % frame != 0;
    return {damaged ? Cut(!sampleCount) : MediaProblem::kNone, 0};
  }

  Piece WriteAdpcm(ByteSource& data, const std::optional<std::uint32_t>& sampleCount) {
    const std::uint64_t limit = sampleCount ? *sampleCount : std::numeric_limits<std::uint64_t>::max();
    if (limit == 0) {
      return {};
    }
    const MediaResult outcome = DecodeAdpcm(data, format_.channels, limit, *wav_);
    samples_ += outcome.samples;
    if (outcome.problem == MediaProblem::kReadFailed) {
      return {outcome.problem, outcome.systemError};
    }
    // Past its samples the data is not read, so a cut there is not the sound's.
    if (outcome.samples < limit && data.CutShort()) {
      return {MediaProblem::kTagCut, 0};
    }
    if (outcome.problem != MediaProblem::kNone) {
      return {outcome.problem, outcome.systemError};
    }
    if (outcome.samples < limit && sampleCount) {
      return {MediaProblem::kAdpcmShortOfCount, 0};
    }
    return {};
  }

  void AudioTag(const std::uint8_t* body, std::size_t n) {
    flv_->Tag(kFlvAudio, AudioTimestamp(samples_, format_.rate), &info_, 1, body, n);
  }

  // One 64-byte block (256 samples) to a tag; a part of one at the end is
  // left out.
  Piece WriteNellymoser(ByteSource& data, bool streamBlock) {
    std::uint64_t bytes = 0;
    const int error = ReadThrough(data, [&](const std::uint8_t* block, std::size_t n) {
      bytes += n;
      for (std::size_t at = 0; at + kNellymoserBlock <= n; at += kNellymoserBlock) {
        AudioTag(block + at, kNellymoserBlock);
        samples_ += kNellymoserBlockSamples;
      }
    });
    if (error != 0) {
      return {MediaProblem::kReadFailed, error};
    }
    if (data.CutShort()) {
      return {MediaProblem::kTagCut, 0};
    }
    if (bytes % kNellymoserBlock == 0) {
      return {};
    }
    return {streamBlock ? MediaProblem::kBlockCutShort : MediaProblem::kPartBlock, 0};
  }

  // One 20 ms frame to a tag, while the frames can be told apart; what
  // cannot be goes out whole in one last tag, counted as one frame. Data cut
  // short keeps the frames told apart: the rest may end inside one.
  Piece WriteSpeex(ByteSource& data) {
    std::uint8_t window[4 * kSpeexLongestFrame];
    std::size_t size = 0;
    std::size_t at = 0;
    bool ended = false;
    for (;;) {
      if (!ended && size - at < kSpeexLongestFrame) {
        std::copy(window + at, window + size, window);
        size -= at;
        at = 0;
        const std::size_t wanted = sizeof window - size;
        const ReadResult got = data.Read(window + size, wanted);
        size += got.count;
        ended = got.count < wanted;
        if (got.Failed()) {
          return {MediaProblem::kReadFailed, got.error};
        }
      }
      if (at == size) {
        return {data.CutShort() ? MediaProblem::kTagCut : MediaProblem::kNone, 0};
      }
      const std::size_t length = SpeexFrameLength(window + at, size - at);
      if (length == 0) {
        break;
      }
      AudioTag(window + at, length);
      samples_ += kSpeexFrameSamples;
      at += length;
    }
    flv_->BeginTag(kFlvAudio, AudioTimestamp(samples_, format_.rate),
                   static_cast<std::uint32_t>(1 + size - at));
    flv_->TagData(&info_, 1);
    flv_->TagData(window + at, size - at);
    int error = 0;
    if (!ended) {
      error =
          ReadThrough(data, [this](const std::uint8_t* block, std::size_t n) { flv_->TagData(block, n); });
    }
    if (error == 0 && data.CutShort()) {
      flv_->DropTag();
      return {MediaProblem::kTagCut, 0};
    }
    flv_->EndTag();
    samples_ += kSpeexFrameSamples;
    return {error != 0 ? MediaProblem::kReadFailed : MediaProblem::kNone, error};
  }

  const std::uint8_t info_;
  const SoundFormat format_;
  BinaryFile& output_;
  std::optional<WavWriter> wav_;
  std::optional<FlvWriter> flv_;
  std::uint64_t samples_ = 0;
  bool moveFailed_ = false;  // taking MP3 data back to its last whole frame failed
};

}  // namespace

const char* SoundFileExtension(std::uint8_t soundInfo) {
  switch (Describe(soundInfo).output) {
    case Output::kMp3:
      return "mp3";
    case Output::kPcm:
    case Output::kG711:
    case Output::kAdpcm:
      return "wav";
    case Output::kNellymoser:
    case Output::kSpeex:
      return "flv";
    case Output::kNone:
      break;
  }
  return nullptr;
}

MediaResult WriteDefineSound(std::uint8_t soundInfo, std::uint32_t sampleCount, ByteSource& data,
                             BinaryFile& output) {
  MediaResult result;
  result.number = soundInfo >> 4;
  result.expected = sampleCount;
  if (SoundFileExtension(soundInfo) == nullptr) {
    result.problem = MediaProblem::kUnknownSoundFormat;
    return result;
  }
  SoundFile file(soundInfo, output);
  const Piece piece = file.Write(data, sampleCount);
  const bool written = file.Finish();
  result.samples = file.Samples();
  result.problem = written ? piece.problem : MediaProblem::kWriteFailed;
  result.systemError = piece.error;
  return result;
}

class SoundStreamWriter::Impl {
 public:
  Impl(std::uint8_t info, BinaryFile& output) {
    result_.number = info >> 4;
    if (SoundFileExtension(info) != nullptr) {
      file_.emplace(info, output);
    } else {
      result_.problem = MediaProblem::kUnknownSoundFormat;
    }
  }

  MediaProblem WriteBlock(ByteSource& block) {
    if (!file_ || finished_) {
      return result_.problem;
    }
    const Piece piece = file_->Write(block, std::nullopt);
    if (piece.problem == MediaProblem::kTagCut) {
      cut_ = true;
    } else {
      NoteStreamOutcome(result_, blocks_, piece.problem, piece.error);
    }
    ++blocks_;
    return piece.problem;
  }

  MediaResult Finish() {
    if (!file_ || finished_) {
      return result_;
    }
    finished_ = true;
    const bool written = file_->Finish();
    result_.samples = file_->Samples();
    ConcludeStream(result_, !written, cut_, MediaProblem::kBlocksDamaged);
    return result_;
  }

 private:
  std::optional<SoundFile> file_;
  MediaResult result_;
  std::uint32_t blocks_ = 0;
  bool cut_ = false;
  bool finished_ = false;
};

SoundStreamWriter::SoundStreamWriter(std::uint8_t soundInfo, BinaryFile& output)
    : impl_(new Impl(soundInfo, output)) {}

SoundStreamWriter::~SoundStreamWriter() = default;

MediaProblem SoundStreamWriter::WriteBlock(ByteSource& block) { return impl_->WriteBlock(block); }

MediaResult SoundStreamWriter::Finish() { return impl_->Finish(); }
