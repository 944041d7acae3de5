#include "extractor/TagWalk.hpp"

#include <cstdint>
#include <cstring>

#include "binfile/Coding.hpp"
#include "extractor/ImageFile.hpp"
#include "extractor/JpegJoin.hpp"
#include "extractor/PictureTags.hpp"
#include "extractor/Report.hpp"
#include "extractor/TagData.hpp"

namespace {

enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineBitsJpeg3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineBitsJpeg4 = 90,
};

class TagWalk {
 public:
  TagWalk(const WalkSettings& settings, MovieRecord& record) : settings_(settings), record_(record) {}

  bool Run(BinaryFile& input);

 private:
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

  const WalkSettings& settings_;
  MovieRecord& record_;
  std::uint32_t code_ = 0;
  JpegTables tables_;
};

bool TagWalk::Run(BinaryFile& input) {
  for (;;) {
    std::uint32_t length = 0;
    input.ReadTagHeader(code_, length);
    if (input.Status() != FileOk) {
      if (input.ReadFailed()) {
        record_.status = MovieStatus::kReadError;
        record_.endLine = Message::kErrorReading;
        record_.reason = SystemReason(input.SystemError());
        record_.failed = true;
      } else {
        record_.status = MovieStatus::kCut;
        record_.endLine = Message::kUnexpectedEnd;
        record_.reason = MessageFormat(Message::kEndsBeforeEnd);
      }
      record_.hasEndLine = true;
      return false;
    }
    TagData tag(input, length);
    switch (code_) {
      case kTagDefineBits:
        DefineBits(tag);
        break;
      case kTagJpegTables:
        JpegTablesTag(tag);
        break;
      case kTagDefineBitsJpeg2:
        DefineBitsJpeg2(tag);
        break;
      case kTagDefineBitsJpeg3:
        DefineBitsJpeg3(tag, "DefineBits3", false);
        break;
      case kTagDefineBitsJpeg4:
        if (settings_.allPictures) {
          DefineBitsJpeg3(tag, "DefineBits4", true);
        }
        break;
      case kTagDefineBitsLossless:
        if (settings_.allPictures) {
          DefineBitsLossless(tag, "DefineBitsLossless", 1);
        }
        break;
      case kTagDefineBitsLossless2:
        if (settings_.allPictures) {
          DefineBitsLossless(tag, "DefineBitsLossless2", 2);
        }
        break;
      default:
        break;
    }
    tag.SkipRest();
    if (code_ == kTagEnd) {
      return true;
    }
  }
}

void TagWalk::Announce(const char* label, std::uint16_t id, const char* extension) {
  Item item;
  item.label = label;
  item.code = code_;
  item.id = id;
  item.wanted = Format("%s%d.%s", settings_.baseName, id, extension);
  item.file = item.wanted;
  item.status = ItemStatus::kReported;
  record_.items.push_back(item);
}

bool TagWalk::StartImage(TagData& tag, const char* label) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return false;
  }
  Announce(label, id, "jpg");
  return true;
}

void TagWalk::Finished(const ImageResult& result) {
  Item& item = record_.items.back();
  switch (result.outcome) {
    case ImageOutcome::kWritten:
      item.status = ItemStatus::kWritten;
      item.temporary = result.temporary;
      item.bytes = result.bytes;
      return;
    case ImageOutcome::kDiscarded:
      return;
    case ImageOutcome::kNotCreated:
    case ImageOutcome::kNotWritten:
      item.status = ItemStatus::kError;
      item.hasProblem = true;
      item.problem = result.outcome == ImageOutcome::kNotCreated ? Message::kErrorCreating : Message::kErrorWriting;
      item.systemError = result.systemError;
      record_.failed = true;
      return;
  }
}

// Damaged picture data is the movie's fault, not the run's: a line, and no file.
void TagWalk::Decoded(const PictureResult& picture) {
  Message message = Message::kDamagedData;
  if (!ProblemMessage(picture.problem, message)) {
    return;
  }
  Item& item = record_.items.back();
  item.status = picture.problem == PictureProblem::kTooLarge ? ItemStatus::kTooLarge : ItemStatus::kDamaged;
  item.hasProblem = true;
  item.problem = message;
  item.picture = picture;
}

void TagWalk::DefineBits(TagData& tag) {
  if (StartImage(tag, "DefineBits")) {
    Finished(WriteDefineBits(tag, tables_, OutputName(), settings_.plan));
  }
}

void TagWalk::JpegTablesTag(TagData& tag) {
  Item item;
  item.label = "Jpeg Tables";
  item.code = code_;
  item.status = ItemStatus::kTables;
  item.bytes = tag.Remaining();
  record_.items.push_back(item);
  tables_.Replace(tag);
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  std::uint16_t id = 0;
  if (tag.NextWord(id)) {
    Announce("DefineBits2", id, settings_.allPictures ? PictureExtension(tag) : "jpg");
    Finished(WriteDefineBitsJpeg2(tag, OutputName(), settings_.plan));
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
  const ImageResult written = WriteDefineBitsJpeg2(image, OutputName(), settings_.plan, jpegData ? &jpeg : nullptr);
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
  return TagWalk(settings, record).Run(input);
}
