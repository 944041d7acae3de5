#include <algorithm>
#include <limits>
#include <optional>

#include "binfile/BitReader.hpp"
#include "media/Containers.hpp"
#include "media/Media.hpp"
#include "media/StreamOutcome.hpp"

namespace {

constexpr int kCodecH263 = 2;
constexpr int kCodecScreen = 3;
constexpr int kCodecVp6 = 4;
constexpr int kCodecVp6Alpha = 5;
constexpr int kCodecScreen2 = 6;

constexpr std::uint8_t kKeyFrame = 1;
constexpr std::uint8_t kInterFrame = 2;
constexpr std::uint8_t kDisposableFrame = 3;

// The first part of a frame is read into this block before its tag is begun,
// which holds every codec header whole.
constexpr std::size_t kFirstPart = 64 * 1024;

struct FrameHead {
  std::uint8_t prefix[2] = {};  // written ahead of the frame's data
  std::size_t prefixLength = 0;
  bool damaged = false;
};

}  // namespace

bool VideoCodecKnown(int codec) { return codec >= kCodecH263 && codec <= kCodecScreen2; }

std::uint32_t VideoTimestamp(std::uint16_t frameNum, std::uint16_t frameRate) {
  if (frameRate == 0) {
    return 0;
  }
  const std::uint64_t ms = (std::uint64_t{frameNum} * 256000 + frameRate / 2) / frameRate;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
}

class VideoStreamWriter::Impl {
 public:
  Impl(const VideoStreamInfo& info, BinaryFile& output) : info_(info), output_(output) {
    result_.number = info.codec;
    if (VideoCodecKnown(info.codec)) {
      flv_.emplace(output, false, true);
      first_.reset(new std::uint8_t[kFirstPart]);
    } else {
      result_.problem = MediaProblem::kUnknownCodec;
    }
  }

  MediaProblem WriteFrame(std::uint16_t frameNum, ByteSource& data, std::uint32_t lengthHint) {
    if (!flv_ || finished_) {
      return result_.problem;
    }
    const ReadResult got = data.Read(first_.get(), kFirstPart);
    if (got.Failed() && got.count == 0) {
      return Note(frameNum, MediaProblem::kReadFailed, got.error);
    }
    // A frame that fits the first part is known to be cut before its tag is begun.
    if (got.count < kFirstPart && !got.Failed() && data.CutShort()) {
      cut_ = true;
      return MediaProblem::kTagCut;
    }
    if (got.count == 0) {
      return Note(frameNum, MediaProblem::kFrameEmpty, 0);
    }
    const std::uint8_t cropBefore = crop_;
    const FrameHead head = ReadHead(first_.get(), got.count);
    const std::uint64_t declared = head.prefixLength + std::uint64_t{lengthHint > 0 ? lengthHint : got.count};
    flv_->BeginTag(kFlvVideo, VideoTimestamp(frameNum, info_.frameRate),
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, FlvWriter::kMaxTagData)));
    bool fits = flv_->TagData(head.prefix, head.prefixLength) && flv_->TagData(first_.get(), got.count);
    std::uint64_t bytes = got.count;
    int error = got.error;
    if (!got.Failed() && got.count == kFirstPart) {
      error = ReadRest(data, fits, bytes);
    }
    if (error == 0 && data.CutShort()) {
      flv_->DropTag();
      crop_ = cropBefore;  // a frame left out sets nothing for those after it
      cut_ = true;
      return MediaProblem::kTagCut;
    }
    flv_->EndTag();
    if (error != 0) {
      return Note(frameNum, MediaProblem::kReadFailed, error);
    }
    if (bytes < lengthHint) {
      return Note(frameNum, MediaProblem::kFrameCutShort, 0);
    }
    if (!fits) {
      return Note(frameNum, MediaProblem::kFrameTooLarge, 0);
    }
    if (head.damaged) {
      return Note(frameNum, MediaProblem::kFrameHeaderDamaged, 0);
    }
    return MediaProblem::kNone;
  }

  MediaResult Finish() {
    if (!flv_ || finished_) {
      return result_;
    }
    finished_ = true;
    ConcludeStream(result_, flv_->Failed() || output_.WriteFailed(), cut_, MediaProblem::kFramesDamaged);
    return result_;
  }

 private:
  int ReadRest(ByteSource& data, bool& fits, std::uint64_t& bytes) {
    for (;;) {
      const ReadResult got = data.Read(first_.get(), kFirstPart);
      fits = flv_->TagData(first_.get(), got.count) && fits;
      bytes += got.count;
      if (got.Failed()) {
        return got.error;
      }
      if (got.count < kFirstPart) {
        return 0;
      }
    }
  }

  MediaProblem Note(std::uint16_t frameNum, MediaProblem cause, int error) {
    NoteStreamOutcome(result_, frameNum, cause, error);
    return cause;
  }

  FrameHead ReadHead(const std::uint8_t* bytes, std::size_t n) {
    FrameHead head;
    const auto codecBits = static_cast<std::uint8_t>(info_.codec);
    switch (info_.codec) {
      case kCodecH263: {
        const std::uint8_t type = H263FrameType(bytes, n);
        head.damaged = type == 0;
        head.prefix[0] = static_cast<std::uint8_t>((head.damaged ? kInterFrame : type) << 4 | codecBits);
        head.prefixLength = 1;
        break;
      }
      case kCodecVp6:
      case kCodecVp6Alpha: {
        const std::size_t at = info_.codec == kCodecVp6Alpha ? 3 : 0;
        const std::uint8_t type = Vp6FrameType(bytes + std::min(at, n), n - std::min(at, n));
        head.damaged = type == 0;
        head.prefix[0] = static_cast<std::uint8_t>((head.damaged ? kInterFrame : type) << 4 | codecBits);
        head.prefix[1] = crop_;
        head.prefixLength = 2;
        break;
      }
      case kCodecScreen:
      default: {  // screen video 2 as well
        // The frame's first byte already is the FLV video tag's own.
        const int type = bytes[0] >> 4;
        head.damaged = (bytes[0] & 0x0F) != codecBits || type < kKeyFrame || type > kInterFrame;
        break;
      }
    }
    return head;
  }

  // From the picture header: a 17-bit start code, a 5-bit version, an 8-bit
  // temporal reference, a 3-bit size (0 and 1 with their own width and height
  // of 8 and 16 bits), then the 2-bit picture type. 0 when unreadable.
  static std::uint8_t H263FrameType(const std::uint8_t* bytes, std::size_t n) {
    BitReader bits(bytes, n);
    const std::uint32_t startCode = bits.Take(17);
    const std::uint32_t version = bits.Take(5);
    bits.Take(8);
    const std::uint32_t size = bits.Take(3);
    if (size == 0) {
      bits.Take(16);
    } else if (size == 1) {
      bits.Take(32);
    }
    const std::uint32_t type = bits.Take(2);
    if (bits.Past() || startCode != 1 || version > 1 || type > 2) {
      return 0;
    }
    constexpr std::uint8_t kTypes[3] = {kKeyFrame, kInterFrame, kDisposableFrame};
    return kTypes[type];
  }

  // A key frame has its frame-mode bit (the first) clear and tells its coded
  // size in macroblocks, after 2 more bytes when its first byte's last bit is
  // set or its profile is 0; the crop down to the stream's own size comes
  // from it and holds for the frames after it. 0 when unreadable.
  std::uint8_t Vp6FrameType(const std::uint8_t* bytes, std::size_t n) {
    if (n == 0) {
      return 0;
    }
    if ((bytes[0] & 0x80) != 0) {
      return kInterFrame;
    }
    if (n < 2) {
      return 0;
    }
    const bool offsetFollows = (bytes[0] & 1) != 0 || (bytes[1] >> 1 & 3) == 0;
    const std::size_t sizeAt = offsetFollows ? 4 : 2;
    if (n < sizeAt + 2 || bytes[sizeAt] == 0 || bytes[sizeAt + 1] == 0) {
      return 0;
    }
    const int across = bytes[sizeAt + 1] * 16 - info_.width;
    const int down = bytes[sizeAt] * 16 - info_.height;
    const bool fits = across >= 0 && across <= 15 && down >= 0 && down <= 15;
    crop_ = static_cast<std::uint8_t>(fits ? across << 4 | down : 0);
    return kKeyFrame;
  }

  const VideoStreamInfo info_;
  BinaryFile& output_;
  std::optional<FlvWriter> flv_;
  std::unique_ptr<std::uint8_t[]> first_;
  MediaResult result_;
  std::uint8_t crop_ = 0;
  bool cut_ = false;
  bool finished_ = false;
};

VideoStreamWriter::VideoStreamWriter(const VideoStreamInfo& info, BinaryFile& output)
    : impl_(new Impl(info, output)) {}

VideoStreamWriter::~VideoStreamWriter() = default;

MediaProblem VideoStreamWriter::WriteFrame(std::uint16_t frameNum, ByteSource& data,
                                           std::uint32_t lengthHint) {
  return impl_->WriteFrame(frameNum, data, lengthHint);
}

MediaResult VideoStreamWriter::Finish() { return impl_->Finish(); }
