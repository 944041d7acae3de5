#include "walk/TagWalk.hpp"

#include <cstdint>

#include "report/Report.hpp"
#include "walk/Handoff.hpp"
#include "walk/MediaTags.hpp"
#include "walk/PictureTags.hpp"
#include "walk/SymbolTags.hpp"
#include "walk/TagCodes.hpp"
#include "walk/TagData.hpp"

namespace {

// The main timeline, or a sprite's: of a sprite's tags only its stream
// sound and its video frames are read.
struct Timeline {
  bool sprite = false;
  std::uint16_t spriteId = 0;
  SoundStream sound;
  bool headPassedOver = false;  // its stream sound is counted as passed over
};

class TagWalk {
 public:
  TagWalk(const WalkSettings& settings, std::uint16_t frameRate, MovieRecord& record)
      : settings_(settings),
        record_(record),
        handoff_(settings.pool, settings_.plan, record),
        pictures_(settings_, record, handoff_),
        media_(settings_.baseName, settings_.plan, frameRate, record) {}

  bool Run(BinaryFile& input);

 private:
  // The tags of `timeline` to its End tag or the end of `input`; false when
  // the input ended first.
  bool Walk(BinaryFile& input, Timeline& timeline);
  // One tag of `timeline`.
  void Tag(std::uint32_t code, TagData& tag, Timeline& timeline);
  // The end of the main timeline's tags: why, when they did not reach End.
  void Ended(BinaryFile& input);
  void DefineSprite(TagData& tag);
  // A tag of `kind` that the run was not asked for.
  void PassOver(Kind kind) { ++record_.passedOver[KindIndex(kind)]; }

  const WalkSettings& settings_;
  MovieRecord& record_;
  Handoff handoff_;
  PictureTags pictures_;
  MediaTags media_;
};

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
  handoff_.Finish();
  return ended;
}

void TagWalk::Ended(BinaryFile& input) {
  if (input.ReadFailed()) {
    record_.EndEarly(MovieStatus::kReadError, SystemReason(input.SystemError()));
  } else {
    record_.EndEarly(MovieStatus::kCut, MessageFormat(Message::kEndsBeforeEnd));
  }
}

bool TagWalk::Walk(BinaryFile& input, Timeline& timeline) {
  for (;;) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    input.ReadTagHeader(code, length);
    if (input.Status() != FileOk) {
      return false;
    }
    TagData tag(input, length);
    const std::size_t itemsBefore = record_.items.size();
    Tag(code, tag, timeline);
    tag.SkipRest();
    if (input.ReadFailed()) {
      // The files of this tag hold what came before the failure only.
      for (std::size_t i = itemsBefore; i < record_.items.size(); ++i) {
        record_.items[i].incomplete = true;
      }
    }
    if (!timeline.sprite && settings_.settled) {
      settings_.settled(record_, handoff_.Settle());
    }
    if (code == kTagEnd) {
      return true;
    }
  }
}

void TagWalk::Tag(std::uint32_t code, TagData& tag, Timeline& timeline) {
  const bool main = !timeline.sprite;
  // Of the picture tags, only those of the main timeline are pictures.
  const bool pictures = settings_.pictures;
  const bool allPictures = pictures && settings_.allPictures;
  switch (code) {
    case kTagDefineBits:
      if (main && pictures) {
        pictures_.DefineBits(tag, code);
      } else if (main) {
        PassOver(Kind::kPictures);
      }
      break;
    case kTagJpegTables:
      if (main && pictures) {
        pictures_.JpegTablesTag(tag, code);
      }
      break;
    case kTagDefineBitsJpeg2:
      if (main && pictures) {
        pictures_.DefineBitsJpeg2(tag, code);
      } else if (main) {
        PassOver(Kind::kPictures);
      }
      break;
    case kTagDefineBitsJpeg3:
      if (main && pictures) {
        pictures_.DefineBitsJpeg3(tag, code, Message::kLabelDefineBits3, false);
      }
      // Without -a it has its line, and no file.
      if (main && !allPictures) {
        PassOver(Kind::kPictures);
      }
      break;
    case kTagDefineBitsJpeg4:
      if (main && allPictures) {
        pictures_.DefineBitsJpeg3(tag, code, Message::kLabelDefineBits4, true);
      } else if (main) {
        PassOver(Kind::kPictures);
      }
      break;
    case kTagDefineBitsLossless:
    case kTagDefineBitsLossless2:
      if (main && allPictures) {
        const bool second = code == kTagDefineBitsLossless2;
        pictures_.DefineBitsLossless(tag, code, second ? Message::kLabelLossless2 : Message::kLabelLossless,
                                     second ? 2 : 1);
      } else if (main) {
        PassOver(Kind::kPictures);
      }
      break;
    case kTagDefineSound:
      if (main && settings_.sounds) {
        media_.DefineSound(tag, code);
      } else if (main) {
        PassOver(Kind::kSounds);
      }
      break;
    case kTagSoundStreamHead:
    case kTagSoundStreamHead2:
      if (settings_.sounds) {
        media_.StreamHead(tag, timeline.sound);
      } else if (!timeline.headPassedOver) {
        // A timeline has one stream sound, whatever heads it has.
        timeline.headPassedOver = true;
        PassOver(Kind::kSounds);
      }
      break;
    case kTagSoundStreamBlock:
      if (settings_.sounds) {
        media_.StreamBlock(tag, code, timeline.sound, timeline.sprite, timeline.spriteId);
      }
      break;
    case kTagDefineSprite:
      // Walked also when its streams are not asked for, to count them.
      if (main) {
        DefineSprite(tag);
      }
      break;
    case kTagDefineVideoStream:
      if (main && settings_.video) {
        media_.DefineVideoStream(tag);
      } else if (main) {
        PassOver(Kind::kVideo);
      }
      break;
    case kTagVideoFrame:
      if (settings_.video) {
        media_.VideoFrame(tag, code);
      }
      break;
    case kTagDefineBinaryData:
      if (main && settings_.binary) {
        media_.DefineBinaryData(tag, code);
      } else if (main) {
        PassOver(Kind::kBinary);
      }
      break;
    case kTagExportAssets:
    case kTagSymbolClass:
      if (main) {
        ReadSymbols(tag, record_);
      }
      break;
    default:
      break;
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

}  // namespace

bool WalkTags(BinaryFile& input, const WalkSettings& settings, MovieRecord& record) {
  const MovieHeader& header = record.header;
  const auto frameRate = static_cast<std::uint16_t>(header.frameRate << 8 | header.frameRateFraction);
  return TagWalk(settings, frameRate, record).Run(input);
}
