#include "extractor/TagWalk.hpp"

#include <cstdint>

#include "extractor/ImageFile.hpp"
#include "extractor/JpegJoin.hpp"
#include "extractor/TagData.hpp"

namespace {

enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineBitsJpeg3 = 35,
};

class TagWalk {
 public:
  TagWalk(const String& baseName, std::FILE* out) : baseName_(baseName), out_(out) {}

  bool Run(BinaryFile& input);

 private:
  void DefineBits(TagData& tag);
  void JpegTablesTag(TagData& tag);
  void DefineBitsJpeg2(TagData& tag);
  void DefineBitsJpeg3(TagData& tag);

  // Reads the character id and prints the tag's line with its output name.
  // False, with nothing printed, when the tag holds no whole id.
  bool StartImage(TagData& tag, const char* label);
  void Report(ImageOutcome outcome);

  const String& baseName_;
  std::FILE* out_;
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
        std::fprintf(out_, "Error reading file.\n");
        return false;
      }
      std::fprintf(out_, "Unexpected end of file.\n");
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
  if (outcome == ImageOutcome::kNotCreated) {
    std::fprintf(out_, "Error creating file.\n");
  } else if (outcome == ImageOutcome::kNotWritten) {
    std::fprintf(out_, "Error writing file.\n");
  }
  allWritten_ = allWritten_ && outcome == ImageOutcome::kWritten;
}

void TagWalk::DefineBits(TagData& tag) {
  if (StartImage(tag, "DefineBits")) {
    Report(WriteDefineBits(tag, tables_, outputName_));
  }
}

void TagWalk::JpegTablesTag(TagData& tag) {
  std::fprintf(out_, "Jpeg Tables -> %u bytes\n", tag.Remaining());
  tables_.Replace(tag);
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  if (StartImage(tag, "DefineBits2")) {
    Report(WriteDefineBitsJpeg2(tag, outputName_));
  }
}

void TagWalk::DefineBitsJpeg3(TagData& tag) { StartImage(tag, "DefineBits3"); }

}  // namespace

bool WalkTags(BinaryFile& input, const String& baseName, std::FILE* out) {
  return TagWalk(baseName, out).Run(input);
}
