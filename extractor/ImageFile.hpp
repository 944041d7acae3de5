// Opening, filling and finishing one image file: every image goes through
// here, so that none is written but under its temporary name (see
// OutputFiles.hpp) and none passes for written after a failed write.
#ifndef ZORBX_EXTRACTOR_IMAGEFILE_HPP
#define ZORBX_EXTRACTOR_IMAGEFILE_HPP

#include <cstdint>

#include "binfile/BinaryFile.hpp"
#include "extractor/MovieRecord.hpp"
#include "extractor/OutputFiles.hpp"
#include "strlib/String.hpp"

enum class ImageOutcome {
  kWritten,
  kNotCreated,  // the file could not be opened for writing
  kNotWritten,  // a write or the close failed, for example on a full disk
  kDiscarded,   // left unwritten because its data turned out to be damaged
};

struct ImageResult {
  ImageOutcome outcome = ImageOutcome::kWritten;
  int systemError = 0;          // why it was not created or written
  unsigned long temporary = 0;  // the number of the temporary file a written file waits in
  std::uint64_t bytes = 0;
};

// Gives `item` what became of its file: the file waiting for its commit, or
// the failure (which `record` then has too).
void RecordResult(const ImageResult& result, Item& item, MovieRecord& record);

// Lets `fill(BinaryFile&)` write the image that is to become `name`, which
// is kept only when `fill` says it is whole (true) and every write
// succeeded; otherwise nothing is left of it (kDiscarded, or the failure).
// The file is finished with `readBack`, as OutputFile::Finish says.
template <typename Fill>
ImageResult WriteWholeImageFile(const String& name, const OutputPlan& plan, Fill&& fill,
                                BinaryFile* readBack = nullptr) {
  OutputFile file;
  int reason = 0;
  // A file read back feeds another whose fate hangs on it: it is refused
  // at once rather than at its commit.
  if (!file.Open(name, plan, reason, readBack != nullptr)) {
    return ImageResult{ImageOutcome::kNotCreated, reason, 0, 0};
  }
  const bool whole = fill(file.File());
  if (!file.Finish(reason, readBack)) {
    return ImageResult{ImageOutcome::kNotWritten, reason, 0, 0};
  }
  if (!whole) {
    RemoveTemporary(file.Release());
    return ImageResult{ImageOutcome::kDiscarded, 0, 0, 0};
  }
  const ImageResult written{ImageOutcome::kWritten, 0, file.Number(), file.Bytes()};
  file.Release();
  return written;
}

// As WriteWholeImageFile, for an image whose data cannot turn out damaged
// while `fill(BinaryFile&)` writes it.
template <typename Fill>
ImageResult WriteImageFile(const String& name, const OutputPlan& plan, Fill&& fill,
                           BinaryFile* readBack = nullptr) {
  return WriteWholeImageFile(
      name, plan,
      [&fill](BinaryFile& out) {
        fill(out);
        return true;
      },
      readBack);
}

#endif  // ZORBX_EXTRACTOR_IMAGEFILE_HPP
