#include "extractor/TagWalk.hpp"

#include <cstdint>
#include <vector>

#include "extractor/ImageFile.hpp"
#include "extractor/Jpeg2.hpp"
#include "extractor/TagData.hpp"

namespace {

enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineBitsJpeg3 = 35,
};

// The start-of-image marker alone: what a DefineBits image is joined to
// before any usable JPEGTables tag, so that its data is written as stored.
const std::vector<std::uint8_t> kNoTables = {0xFF, 0xD8};

class TagWalk {
 public:
  TagWalk(const String& baseName, std::FILE* out) : baseName_(baseName), out_(out) {}

  bool Run(BinaryFile& input);

 private:
  void DefineBits(TagData& tag);
  void JpegTables(TagData& tag);
  void DefineBitsJpeg2(TagData& tag);
  void DefineBitsJpeg3(TagData& tag);

  // Reads the character id and prints the tag's line with its output name.
  // False, with nothing printed, when the tag holds no whole id.
  bool StartImage(TagData& tag, const char* label);
  void Report(ImageOutcome outcome);

  const String& baseName_;
  std::FILE* out_;
  std::vector<std::uint8_t> jpegTables_ = kNoTables;
  String outputName_;
  BinaryFile output_;
  bool allWritten_ = true;
};

bool TagWalk::Run(BinaryFile& input) {
  for (;;) {
    std::uint32_t code = 0;
    std::uint32_t length = 0;
    input.ReadTagHeader(code, length);
    if (input.Status() != FileOk) {
      std::fprintf(out_, "Unexpected end of file.\n");
      return allWritten_;
    }
    TagData tag(input, length);
    switch (code) {
      case kTagDefineBits:
        DefineBits(tag);
        break;
      case kTagJpegTables:
        JpegTables(tag);
        break;
      case kTagDefineBitsJpeg2:
        DefineBitsJpeg2(tag);
        break;
      case kTagDefineBitsJpeg3:
        DefineBitsJpeg3(tag);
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

bool TagWalk::StartImage(TagData& tag, const char* label) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return false;
  }
  outputName_ = Format("%s%d.jpg", baseName_, id);
  std::fprintf(out_, "%s -> %s\n", label, outputName_.CStr());
  return true;
}

void TagWalk::Report(ImageOutcome outcome) {
  if (outcome == ImageOutcome::NotCreated) {
    std::fprintf(out_, "Error creating file.\n");
  } else if (outcome == ImageOutcome::NotWritten) {
    std::fprintf(out_, "Error writing file.\n");
  }
  allWritten_ = allWritten_ && outcome == ImageOutcome::Written;
}

void TagWalk::DefineBits(TagData& tag) {
  if (!StartImage(tag, "DefineBits")) {
    return;
  }
  output_.OpenWrite(outputName_);
  if (output_.Status() != FileOk) {
    Report(ImageOutcome::NotCreated);
    return;
  }
  tag.Skip(2);  // the image's start-of-image marker: the tables bring their own
  for (const std::uint8_t b : jpegTables_) {
    output_.WriteByte(b);
  }
  tag.CopyRest(output_);
  Report(FinishImage(output_));
}

void TagWalk::JpegTables(TagData& tag) {
  const std::uint32_t length = tag.Remaining();
  std::fprintf(out_, "Jpeg Tables -> %u bytes\n", length);
  jpegTables_ = kNoTables;
  if (length < 4) {
    return;  // no room for a start and an end marker
  }
  // Kept as read, so that a length that the movie does not hold takes no memory.
  constexpr std::uint32_t kFirstReserve = 64 * 1024;
  const std::uint32_t tablesLength = length - 2;  // less the end-of-image marker
  jpegTables_.clear();
  jpegTables_.reserve(tablesLength < kFirstReserve ? tablesLength : kFirstReserve);
  std::uint8_t b = 0;
  while (jpegTables_.size() < tablesLength && tag.Next(b)) {
    jpegTables_.push_back(b);
  }
  jpegTables_.shrink_to_fit();
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  if (StartImage(tag, "DefineBits2")) {
    Report(ExtractJpeg2(tag, outputName_));
  }
}

void TagWalk::DefineBitsJpeg3(TagData& tag) { StartImage(tag, "DefineBits3"); }

}  // namespace

bool WalkTags(BinaryFile& input, const String& baseName, std::FILE* out) {
  return TagWalk(baseName, out).Run(input);
}
