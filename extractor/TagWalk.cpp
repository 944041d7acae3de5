#include "extractor/TagWalk.hpp"

#include <cstdint>
#include <cstring>

#include "binfile/Coding.hpp"
#include "extractor/ImageFile.hpp"
#include "extractor/JpegJoin.hpp"
#include "extractor/PictureTags.hpp"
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
  TagWalk(const String& movieName, const String& baseName, bool allPictures, const Report& report)
      : movieName_(movieName), baseName_(baseName), allPictures_(allPictures), report_(report) {}

  bool Run(BinaryFile& input);

 private:
  void DefineBits(TagData& tag);
  void JpegTablesTag(TagData& tag);
  void DefineBitsJpeg2(TagData& tag);
  void DefineBitsJpeg3(TagData& tag, const char* label, bool deblocking);
  void DefineBitsLossless(TagData& tag, const char* label, int version);

  // Names the image file of the tag with character id `id` and prints the
  // tag's line with that name.
  void Announce(const char* label, std::uint16_t id, const char* extension);
  // Reads the character id and announces a JPEG file; false, with nothing
  // printed, when the tag holds no whole id.
  bool StartImage(TagData& tag, const char* label);
  void Finished(const ImageResult& result);
  void Decoded(const PictureResult& picture);

  const String& movieName_;
  const String& baseName_;
  const bool allPictures_;
  const Report& report_;
  JpegTables tables_;
  String outputName_;
  bool allWritten_ = true;
};

bool TagWalk::Run(BinaryFile& input) {
  for (;;) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    input.ReadTagHeader(code, length);
    if (input.Status() != FileOk) {
      if (input.ReadFailed()) {
        report_.Failure(Message::kErrorReading, movieName_, input.SystemError());
        return false;
      }
      report_.Line(Message::kUnexpectedEnd);
      report_.Diagnose(movieName_, Message::kEndsBeforeEnd);
      return allWritten_;
    }
    TagData tag(input, length);
    switch (code) {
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
        if (allPictures_) {
          DefineBitsJpeg3(tag, "DefineBits4", true);
        }
        break;
      case kTagDefineBitsLossless:
        if (allPictures_) {
          DefineBitsLossless(tag, "DefineBitsLossless", 1);
        }
        break;
      case kTagDefineBitsLossless2:
        if (allPictures_) {
          DefineBitsLossless(tag, "DefineBitsLossless2", 2);
        }
        break;
      default:
        break;
    }
    tag.SkipRest();
    if (code == kTagEnd) {
      return allWritten_;
    }
  }
}

void TagWalk::Announce(const char* label, std::uint16_t id, const char* extension) {
  outputName_ = Format("%s%d.%s", baseName_, id, extension);
  report_.Item(label, outputName_);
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
  if (result.outcome == ImageOutcome::kWritten || result.outcome == ImageOutcome::kDiscarded) {
    return;
  }
  report_.Failure(result.outcome == ImageOutcome::kNotCreated ? Message::kErrorCreating : Message::kErrorWriting,
                  outputName_, result.systemError);
  allWritten_ = false;
}

// Damaged picture data is the movie's fault, not the run's: a line, and no file.
void TagWalk::Decoded(const PictureResult& picture) { report_.Problem(picture, outputName_); }

void TagWalk::DefineBits(TagData& tag) {
  if (StartImage(tag, "DefineBits")) {
    Finished(WriteDefineBits(tag, tables_, outputName_));
  }
}

void TagWalk::JpegTablesTag(TagData& tag) {
  report_.Line(Message::kTables, tag.Remaining());
  tables_.Replace(tag);
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  std::uint16_t id = 0;
  if (tag.NextWord(id)) {
    Announce("DefineBits2", id, allPictures_ ? PictureExtension(tag) : "jpg");
    Finished(WriteDefineBitsJpeg2(tag, outputName_));
  }
}

// The character id, the length of the image data, for DefineBitsJPEG4 a
// deblocking filter, then the image data and the alpha data, zlib-compressed.
void TagWalk::DefineBitsJpeg3(TagData& tag, const char* label, bool deblocking) {
  if (!allPictures_) {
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
  const ImageResult written = WriteDefineBitsJpeg2(image, outputName_, jpegData ? &jpeg : nullptr);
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
  Finished(WriteJpegAlphaPng(jpeg, tag, outputName_, picture));
  Decoded(picture);
}

void TagWalk::DefineBitsLossless(TagData& tag, const char* label, int version) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  Announce(label, id, "png");
  PictureResult picture;
  Finished(WriteLosslessPng(tag, version, outputName_, picture));
  Decoded(picture);
}

}  // namespace

bool WalkTags(BinaryFile& input, const String& movieName, const String& baseName, bool allPictures,
              const Report& report) {
  return TagWalk(movieName, baseName, allPictures, report).Run(input);
}
