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
  TagWalk(const String& movieName, const String& baseName, const Report& report)
      : movieName_(movieName), baseName_(baseName), report_(report) {}

  bool Run(BinaryFile& input);

 private:
  void DefineBits(TagData& tag);
  void JpegTablesTag(TagData& tag);
  void DefineBitsJpeg2(TagData& tag);
  void DefineBitsJpeg3(TagData& tag);

  // Reads the character id and prints the tag's line with its output name.
  // False, with nothing printed, when the tag holds no whole id.
  bool StartImage(TagData& tag, const char* label);
  void Finished(const ImageResult& result);

  const String& movieName_;
  const String& baseName_;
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
        report_.Line("Error reading file.");
        report_.DiagnoseSystemError(movieName_, input.SystemError());
        return false;
      }
      report_.Line("Unexpected end of file.");
      report_.Diagnose(movieName_, "ends before its End tag");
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
  report_.Line(Format("%s -> %s", label, outputName_));
  return true;
}

void TagWalk::Finished(const ImageResult& result) {
  if (result.outcome == ImageOutcome::kWritten) {
    return;
  }
  report_.Line(result.outcome == ImageOutcome::kNotCreated ? "Error creating file." : "Error writing file.");
  report_.DiagnoseSystemError(outputName_, result.systemError);
  allWritten_ = false;
}

void TagWalk::DefineBits(TagData& tag) {
  if (StartImage(tag, "DefineBits")) {
    Finished(WriteDefineBits(tag, tables_, outputName_));
  }
}

void TagWalk::JpegTablesTag(TagData& tag) {
  report_.Line(Format("Jpeg Tables -> %u bytes", tag.Remaining()));
  tables_.Replace(tag);
}

void TagWalk::DefineBitsJpeg2(TagData& tag) {
  if (StartImage(tag, "DefineBits2")) {
    Finished(WriteDefineBitsJpeg2(tag, outputName_));
  }
}

void TagWalk::DefineBitsJpeg3(TagData& tag) { StartImage(tag, "DefineBits3"); }

}  // namespace

bool WalkTags(BinaryFile& input, const String& movieName, const String& baseName, const Report& report) {
  return TagWalk(movieName, baseName, report).Run(input);
}
