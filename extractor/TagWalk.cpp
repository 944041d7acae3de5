#include "extractor/TagWalk.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "binfile/Coding.hpp"
#include "extractor/ImageFile.hpp"
#include "extractor/JpegJoin.hpp"
#include "extractor/MediaTags.hpp"
#include "extractor/PictureTags.hpp"
#include "extractor/Report.hpp"
#include "extractor/TagData.hpp"

namespace {

// The most bytes of a movie that cannot be read by position that the walk
// holds for the pool.
constexpr std::size_t kMostHeld = 2 * 1024 * 1024;

enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineSound = 14,
  kTagSoundStreamHead = 18,
  kTagSoundStreamBlock = 19,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineBitsJpeg3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineSprite = 39,
  kTagSoundStreamHead2 = 45,
  kTagDefineVideoStream = 60,
  kTagVideoFrame = 61,
  kTagDefineBinaryData = 87,
  kTagDefineBitsJpeg4 = 90,
};

// The main timeline, or a sprite's: of a sprite's tags only its stream
// sound and its video frames are read.
struct Timeline {
  bool sprite = false;
  std::uint16_t spriteId = 0;
  SoundStream sound;
};

class TagWalk {
 public:
  TagWalk(const WalkSettings& settings, std::uint16_t frameRate, MovieRecord& record)
      : settings_(settings), record_(record), media_(settings_.baseName, settings_.plan, frameRate, record) {}

  bool Run(BinaryFile& input);

 private:
  // The tags of `timeline` to its End tag or the end of `input`; false when
  // the input ended first.
  bool Walk(BinaryFile& input, Timeline& timeline);
  // The end of the main timeline's tags: why, when they did not reach End.
  void Ended(BinaryFile& input);
  void DefineSprite(TagData& tag);
  void DefineBits(TagData& tag);
  void JpegTablesTag(TagData& tag);
  void DefineBitsJpeg2(TagData& tag);
  void DefineBitsJpeg3(TagData& tag, const char* label, bool deblocking);
  void DefineBitsLossless(TagData& tag, const char* label, int version);

  // Adds the line of the tag with character id `id`, naming its file.
  void Announce(const char* label, std::uint16_t id, const char* extension);
  // Reads the character id and announces a JPEG file; false, with nothing
  // added, when the tag holds no whole id.
  bool StartImage(TagData& tag, const char* label);
  const String& OutputName() { return record_.items.back().wanted; }
  void Finished(const ImageResult& result);
  void Decoded(const PictureResult& picture);

  // Writes the file of the latest item on the pool with `write(TagData&,
  // name, plan)`, from the tag's data detached; false, with nothing taken,
  // when there is no pool or the data cannot be detached.
  template <typename Write>
  bool Hand(TagData& tag, Write write);
  // Once the pool is done with the movie: each item its file's outcome.
  void CollectHanded();

  // What the pool made of an item's file, and a failed read of the movie
  // in doing so.
  struct Handed {
    std::size_t item;
    ImageResult result;
    int readFailure;
  };

  const WalkSettings& settings_;
  MovieRecord& record_;
  std::uint32_t code_ = 0;
  JpegTables tables_;
  MediaTags media_;
  WriterPool::Group group_;
  // The bytes read for files not yet written; a tag of more is written by
  // the walk itself.
  ByteBudget held_{kMostHeld};
  std::mutex handedLock_;
  std::vector<Handed> handed_;
};

template <typename Write>
bool TagWalk::Hand(TagData& tag, Write write) {
  const std::uint32_t length = tag.Remaining();
  if (settings_.pool == nullptr) {
    return false;
  }
  std::size_t held = 0;
  std::unique_ptr<ByteSource> data = tag.InHand() ? nullptr : tag.DetachByPosition();
  if (!data) {
    if (length > held_.Total()) {
      return false;
    }
    held = length;
    held_.Take(held);
    data = tag.DetachInMemory();
  }
  const std::shared_ptr<ByteSource> shared(std::move(data));
  const std::size_t item = record_.items.size() - 1;
  settings_.pool->Run(
      group_, [this, write, shared, length, held, item, name = OutputName(), plan = settings_.plan]() {
        BinaryFile input;
        input.OpenSource(*shared);
        TagData detached(input, length);
        Handed handed{item, write(detached, name, plan), input.ReadFailed() ? input.SystemError() : 0};
        {
          const std::lock_guard<std::mutex> hold(handedLock_);
          handed_.push_back(std::move(handed));
        }
        held_.Give(held);
      });
  return true;
}

bool TagWalk::Run(BinaryFile& input) {
  Timeline main;
  const bool ended = Walk(input, main);
  if (!ended) {
    Ended(input);
  }
  if (input.ReadFailed()) {
    media_.Abandon(main.sound);  // streams that lost the rest of their data
  }
  media_.FinishStream(main.sound);
  media_.FinishVideos();
  group_.Wait();
  CollectHanded();
  return ended;
}

void TagWalk::CollectHanded() {
  std::sort(handed_.begin(), handed_.end(), [](const Handed& a, const Handed& b) { return a.item < b.item; });
  std::vector<Item>& items = record_.items;
  for (const Handed& handed : handed_) {
    RecordResult(handed.result, items[handed.item], record_);
    items[handed.item].incomplete = items[handed.item].incomplete || handed.readFailure != 0;
  }
  // A writer that could not read the movie stands for a walk that stopped
  // there: what came after its item is given up, as the walk would not have
  // read it.
  const auto failed = std::find_if(handed_.begin(), handed_.end(),
                                   [](const Handed& handed) { return handed.readFailure != 0; });
  if (failed == handed_.end()) {
    return;
  }
  for (std::size_t i = failed->item + 1; i < items.size(); ++i) {
    if (items[i].temporary != 0) {
      RemoveTemporary(TemporaryName(items[i].wanted, items[i].temporary));
    }
  }
  items.resize(failed->item + 1);
  record_.EndEarly(MovieStatus::kReadError, SystemReason(failed->readFailure));
}

void TagWalk::Ended(BinaryFile& input) {
  if (input.ReadFailed()) {
    record_.EndEarly(MovieStatus::kReadError, SystemReason(input.SystemError()));
  } else {
    record_.EndEarly(MovieStatus::kCut, MessageFormat(Message::kEndsBeforeEnd));
  }
}

bool TagWalk::Walk(BinaryFile& input, Timeline& timeline) {
  const bool main = !timeline.sprite;
  for (;;) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    input.ReadTagHeader(code, length);
    if (input.Status() != FileOk) {
      return false;
    }
    TagData tag(input, length);
    code_ = code;  // a sprite's walk has codes of its own
    const std::size_t itemsBefore = record_.items.size();
    switch (code) {
      case kTagDefineBits:
        if (main) {
          DefineBits(tag);
        }
        break;
      case kTagJpegTables:
        if (main) {
          JpegTablesTag(tag);
        }
        break;
      case kTagDefineBitsJpeg2:
        if (main) {
          DefineBitsJpeg2(tag);
        }
        break;
      case kTagDefineBitsJpeg3:
        if (main) {
          DefineBitsJpeg3(tag, "DefineBits3", false);
        }
        break;
      case kTagDefineBitsJpeg4:
        if (main && settings_.allPictures) {
          DefineBitsJpeg3(tag, "DefineBits4", true);
        }
        break;
      case kTagDefineBitsLossless:
        if (main && settings_.allPictures) {
          DefineBitsLossless(tag, "DefineBitsLossless", 1);
        }
        break;
      case kTagDefineBitsLossless2:
        if (main && settings_.allPictures) {
          DefineBitsLossless(tag, "DefineBitsLossless2", 2);
        }
        break;
      case kTagDefineSound:
        if (main && settings_.sounds) {
          media_.DefineSound(tag, code_);
        }
        break;
      case kTagSoundStreamHead:
      case kTagSoundStreamHead2:
        if (settings_.sounds) {
          media_.StreamHead(tag, timeline.sound);
        }
        break;
      case kTagSoundStreamBlock:
        if (settings_.sounds) {
          media_.StreamBlock(tag, code_, timeline.sound, timeline.sprite, timeline.spriteId);
        }
        break;
      case kTagDefineSprite:
        if (main && (settings_.sounds || settings_.video)) {
          DefineSprite(tag);
        }
        break;
      case kTagDefineVideoStream:
        if (main && settings_.video) {
          media_.DefineVideoStream(tag);
        }
        break;
      case kTagVideoFrame:
        if (settings_.video) {
          media_.VideoFrame(tag, code_);
        }
        break;
      case kTagDefineBinaryData:
        if (main && settings_.binary) {
          media_.DefineBinaryData(tag, code_);
        }
        break;
      default:
        break;
    }
    tag.SkipRest();
    if (input.ReadFailed()) {
      // The files of this tag hold what came before the failure only.
      for (std::size_t i = itemsBefore; i < record_.items.size(); ++i) {
        record_.items[i].incomplete = true;
      }
    }
    if (code == kTagEnd) {
      return true;
    }
  }
}

// The sprite's id and frame count, then its own tags, read from a source
// bounded by the sprite's tag. A sprite cut short ends its stream there; the
// walk of the movie goes on after it.
void TagWalk::DefineSprite(TagData& tag) {
  Timeline sprite;
  sprite.sprite = true;
  std::uint16_t frames = 0;
  if (!tag.NextWord(sprite.spriteId) || !tag.NextWord(frames)) {
    return;
  }
  BinaryFile tags;
  tags.OpenSource(tag);
  Walk(tags, sprite);
  media_.FinishStream(sprite.sound);
}

void TagWalk::Announce(const char* label, std::uint16_t id, const char* extension) {
  record_.Add(label, code_, true, id, Format("%s%d.%s", settings_.baseName, id, extension));
}

bool TagWalk::StartImage(TagData& tag, const char* label) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return false;
  }
  Announce(label, id, "jpg");
  return true;
}

void TagWalk::Finished(const ImageResult& result) { RecordResult(result, record_.items.back(), record_); }

// Damaged picture data is the movie's fault, not the run's: a line, and no file.
void TagWalk::Decoded(const PictureResult& picture) {
  Message message = Message::kDamagedData;
  if (!ProblemMessage(picture.problem, message)) {
    return;
  }
  record_.items.back().DataProblem(
      picture.problem == PictureProblem::kTooLarge ? ItemStatus::kTooLarge : ItemStatus::kDamaged, message,
      picture.problem == PictureProblem::kUnknownFormat
          ? Format(MessageFormat(message), picture.format)
          : Format(MessageFormat(message), picture.width, picture.height));
}

void TagWalk::DefineBits(TagData& tag) {
  if (!StartImage(tag, "DefineBits")) {
    return;
  }
  const auto write = [tables = tables_](TagData& data, const String& name, const OutputPlan& plan) {
    return WriteDefineBits(data, tables, name, plan);
  };
  if (!Hand(tag, write)) {
    Finished(write(tag, OutputName(), settings_.plan));
  }
}

void TagWalk::JpegTablesTag(TagData& tag) {
  Item& item = record_.Add("Jpeg Tables", code_, false, 0, String());
  item.status = ItemStatus::kTables;
  item.bytes = tag.Remaining();
  tables_.Replace(tag);
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  std::uint16_t id = 0;
  if (tag.NextWord(id)) {
    Announce("DefineBits2", id, settings_.allPictures ? PictureExtension(tag) : "jpg");
    const auto write = [](TagData& data, const String& name, const OutputPlan& plan) {
      return WriteDefineBitsJpeg2(data, name, plan);
    };
    if (!Hand(tag, write)) {
      Finished(write(tag, OutputName(), settings_.plan));
    }
  }
}

// The character id, the length of the image data, for DefineBitsJPEG4 a
// deblocking filter, then the image data and the alpha data, zlib-compressed.
void TagWalk::DefineBitsJpeg3(TagData& tag, const char* label, bool deblocking) {
  if (!settings_.allPictures) {
    StartImage(tag, label);
    return;
  }
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  std::uint8_t fields[6];
  const std::uint32_t fieldBytes = deblocking ? 6 : 4;
  if (tag.Read(fields, fieldBytes).count < fieldBytes) {
    // Without -a this tag has its line; with it, the line and what is wrong.
    Announce(label, id, "jpg");
    Decoded(PictureResult{PictureProblem::kDataCutShort});
    return;
  }
  const std::uint32_t imageLength = DecodeFixed32(fields);
  TagData image = tag.Take(imageLength);
  const bool alphaCutOff = image.Remaining() < imageLength;
  const char* extension = PictureExtension(image);
  Announce(label, id, extension);
  if (image.Remaining() == 0) {
    Decoded(PictureResult{PictureProblem::kNoImageData});
    return;
  }
  const bool jpegData = std::strcmp(extension, "jpg") == 0;
  BinaryFile jpeg;
  const ImageResult written =
      WriteDefineBitsJpeg2(image, OutputName(), settings_.plan, jpegData ? &jpeg : nullptr);
  Finished(written);
  image.SkipRest();
  if (written.outcome != ImageOutcome::kWritten || !jpegData || (tag.Remaining() == 0 && !alphaCutOff)) {
    return;
  }
  Announce(label, id, "png");
  if (alphaCutOff) {
    Decoded(PictureResult{PictureProblem::kAlphaCutShort});
    return;
  }
  PictureResult picture;
  Finished(WriteJpegAlphaPng(jpeg, tag, OutputName(), settings_.plan, picture));
  Decoded(picture);
}

void TagWalk::DefineBitsLossless(TagData& tag, const char* label, int version) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  Announce(label, id, "png");
  PictureResult picture;
  Finished(WriteLosslessPng(tag, version, OutputName(), settings_.plan, picture));
  Decoded(picture);
}

}  // namespace

bool WalkTags(BinaryFile& input, const WalkSettings& settings, MovieRecord& record) {
  const MovieHeader& header = record.header;
  const auto frameRate = static_cast<std::uint16_t>(header.frameRate << 8 | header.frameRateFraction);
  return TagWalk(settings, frameRate, record).Run(input);
}
