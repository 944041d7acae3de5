// Opening, filling and finishing one image file: every image goes through
// here, so that none is opened through a link at its name and none passes
// for written after a failed write.
#ifndef ZORBX_EXTRACTOR_IMAGEFILE_HPP
#define ZORBX_EXTRACTOR_IMAGEFILE_HPP

#include "binfile/BinaryFile.hpp"
#include "strlib/String.hpp"

enum class ImageOutcome {
  kWritten,
  kNotCreated,  // the file could not be opened for writing
  kNotWritten,  // a write or the close failed, for example on a full disk
  kDiscarded,   // left unwritten because its data turned out to be damaged
};

struct ImageResult {
  ImageOutcome outcome = ImageOutcome::kWritten;
  int systemError = 0;  // why it was not created or written
};

// Closes an image file after its last byte: kWritten only when no write
// since the open failed and the close, which writes what is still buffered,
// succeeded. With `readBack`, that is opened first on the file's bytes
// through a descriptor of its own, and left at the first of them once the
// file is written (closed otherwise).
ImageResult FinishImageFile(BinaryFile& output, BinaryFile* readBack = nullptr);

// Creates or empties `name` (never through a symbolic link at that name),
// lets `fill(BinaryFile&)` write the image, and finishes the file (with
// `readBack`, as FinishImageFile says).
template <typename Fill>
ImageResult WriteImageFile(const String& name, Fill&& fill, BinaryFile* readBack = nullptr) {
  BinaryFile output;
  output.OpenWriteNoFollow(name);
  if (output.Status() != FileOk) {
    return ImageResult{ImageOutcome::kNotCreated, output.SystemError()};
  }
  fill(output);
  return FinishImageFile(output, readBack);
}

// The name under which WriteWholeImageFile writes an image until it is whole.
String PartName(const String& name);

// Gives the image its name once written whole, or removes what was written.
ImageResult RenameOrRemove(const ImageResult& written, bool keep, const String& part, const String& name);

// As WriteImageFile, but for an image that may turn out to be damaged while
// it is written: it is written under PartName(name), and takes `name` only
// when `fill(BinaryFile&)` says it is whole (true) and every write
// succeeded. Otherwise nothing is left under either name (kDiscarded, or
// the failure).
template <typename Fill>
ImageResult WriteWholeImageFile(const String& name, Fill&& fill) {
  const String part = PartName(name);
  bool keep = false;
  const ImageResult written = WriteImageFile(part, [&](BinaryFile& output) { keep = fill(output); });
  return RenameOrRemove(written, keep, part, name);
}

#endif  // ZORBX_EXTRACTOR_IMAGEFILE_HPP
