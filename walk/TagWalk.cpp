#include "walk/TagWalk.hpp"

#include <algorithm>
#include <cstdint>

#include "report/Report.hpp"
#include "walk/FontTags.hpp"
#include "walk/Handoff.hpp"
#include "walk/MediaTags.hpp"
#include "walk/OpenFiles.hpp"
#include "walk/PictureFiles.hpp"
#include "walk/PictureTags.hpp"
#include "walk/ShapeTags.hpp"
#include "walk/SymbolTags.hpp"
#include "walk/TagCodes.hpp"
#include "walk/TagData.hpp"
#include "walk/TextTags.hpp"

namespace {

Message ShapeLabel(std::uint32_t code) {
  switch (code) {
    case kTagDefineShape2:
      return Message::kLabelDefineShape2;
    case kTagDefineShape3:
      return Message::kLabelDefineShape3;
    case kTagDefineShape4:
      return Message::kLabelDefineShape4;
    case kTagDefineMorphShape:
      return Message::kLabelDefineMorphShape;
    case kTagDefineMorphShape2:
      return Message::kLabelDefineMorphShape2;
    default:
      return Message::kLabelDefineShape;
  }
}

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
        handoff_(settings.pool, settings_.plan, record, PictureFilesIfShapes()),
        pictures_(settings_, record, handoff_, PictureFilesIfShapes()),
        media_(settings_.baseName, settings_.plan, frameRate, record, openFiles_),
        shapes_(settings_, record, handoff_, pictureFiles_),
        fonts_(settings_, record.header.version, record, openFiles_),
        texts_(settings_, record.header.version, record, fonts_.Catalog()) {}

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
  // What the shapes and the page know of the pictures, told only when one
  // of them is asked for.
  PictureFiles* PictureFilesIfShapes() {
    return settings_.shapes || settings_.preview ? &pictureFiles_ : nullptr;
  }

  const WalkSettings& settings_;
  MovieRecord& record_;
  PictureFiles pictureFiles_;
  Handoff handoff_;
  PictureTags pictures_;
  OpenFiles openFiles_;
  MediaTags media_;
  ShapeTags shapes_;
  FontTags fonts_;
  TextTags texts_;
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
  fonts_.Finish();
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
      // A font's file is final only at the movie's end, and the lines after
      // it wait with it.
      settings_.settled(record_, std::min(handoff_.Settle(), fonts_.FirstWaiting()));
    }
    if (code == kTagEnd) {
      return true;
    }
  }
}

void TagWalk::Tag(std::uint32_t code, TagData& tag, Timeline& timeline) {
  const bool main = !timeline.sprite;
  // Of the picture tags, only those of the main timeline are pictures.
  const bool pictures = main && settings_.pictures;
  const bool allPictures = pictures && settings_.allPictures;
  const bool shapes = main && settings_.shapes;
  // Texts need the fonts' codes, which their tags give, even when no font
  // file is asked for.
  const bool fonts = main && (settings_.fonts || settings_.texts);
  const bool texts = main && settings_.texts;
  // A picture not asked for is still known to the shapes that fill with it.
  const auto passOverPicture = [&] {
    if (!main) {
      return;
    }
    PassOver(Kind::kPictures);
    if (shapes) {
      pictures_.NotAsked(tag);
    }
  };
  switch (code) {
    case kTagDefineBits:
      if (pictures) {
        pictures_.DefineBits(tag, code);
      } else {
        passOverPicture();
      }
      break;
    case kTagJpegTables:
      if (pictures) {
        pictures_.JpegTablesTag(tag, code);
      }
      break;
    case kTagDefineBitsJpeg2:
      if (pictures) {
        pictures_.DefineBitsJpeg2(tag, code);
      } else {
        passOverPicture();
      }
      break;
    case kTagDefineBitsJpeg3:
      if (pictures) {
        pictures_.DefineBitsJpeg3(tag, code, Message::kLabelDefineBits3, false);
        // Without -a it has its line, and no file.
        if (!allPictures) {
          PassOver(Kind::kPictures);
        }
      } else {
        passOverPicture();
      }
      break;
    case kTagDefineBitsJpeg4:
      if (allPictures) {
        pictures_.DefineBitsJpeg3(tag, code, Message::kLabelDefineBits4, true);
      } else {
        passOverPicture();
      }
      break;
    case kTagDefineBitsLossless:
    case kTagDefineBitsLossless2:
      if (allPictures) {
        const bool second = code == kTagDefineBitsLossless2;
        pictures_.DefineBitsLossless(tag, code, second ? Message::kLabelLossless2 : Message::kLabelLossless,
                                     second ? 2 : 1);
      } else {
        passOverPicture();
      }
      break;
    case kTagDefineShape:
    case kTagDefineShape2:
    case kTagDefineShape3:
    case kTagDefineShape4:
      if (shapes) {
        shapes_.DefineShape(tag, code, ShapeLabel(code));
      } else if (main) {
        PassOver(Kind::kShapes);
      }
      break;
    case kTagDefineMorphShape:
    case kTagDefineMorphShape2:
      if (shapes) {
        shapes_.DefineMorphShape(tag, code, ShapeLabel(code));
      } else if (main) {
        PassOver(Kind::kShapes);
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
    case kTagDefineFont:
    case kTagDefineFont2:
    case kTagDefineFont3:
      if (fonts) {
        fonts_.DefineFont(tag, code);
      }
      if (main && !settings_.fonts) {
        PassOver(Kind::kFonts);
      }
      break;
    case kTagDefineFontInfo:
    case kTagDefineFontInfo2:
      if (fonts) {
        fonts_.FontInfo(tag, code);
      }
      break;
    case kTagDefineFontName:
      if (fonts) {
        fonts_.FontName(tag, code);
      }
      break;
    case kTagDefineFont4:
      if (fonts) {
        fonts_.DefineFont4(tag, code);
      }
      if (main && !settings_.fonts) {
        PassOver(Kind::kFonts);
      }
      break;
    case kTagDefineText:
    case kTagDefineText2:
      if (texts) {
        texts_.DefineText(tag, code);
      } else if (main) {
        PassOver(Kind::kTexts);
      }
      break;
    case kTagDefineEditText:
      if (texts) {
        texts_.DefineEditText(tag, code);
      } else if (main) {
        PassOver(Kind::kTexts);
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
