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
};

struct ImageResult {
  ImageOutcome outcome = ImageOutcome::kWritten;
  int systemError = 0;  // why it was not created or written
};

// Closes an image file after its last byte: kWritten only when no write
// since the open failed and the close, which writes what is still buffered,
// succeeded.
ImageResult FinishImageFile(BinaryFile& output);

// Creates or empties `name` (never through a symbolic link at that name),
// lets `fill(BinaryFile&)` write the image, and finishes the file.
template <typename Fill>
ImageResult WriteImageFile(const String& name, Fill&& fill) {
  BinaryFile output;
  output.OpenWriteNoFollow(name);
  if (output.Status() != FileOk) {
    return ImageResult{ImageOutcome::kNotCreated, output.SystemError()};
  }
  fill(output);
  return FinishImageFile(output);
}

#endif  // ZORBX_EXTRACTOR_IMAGEFILE_HPP
