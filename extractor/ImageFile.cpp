#include "extractor/ImageFile.hpp"

ImageResult FinishImageFile(BinaryFile& output) {
  // A failed flush in the middle of a file may be followed by writes that
  // succeed, so the last write's status alone proves nothing.
  const bool everyWriteOk = !output.WriteFailed();
  output.Close();
  if (everyWriteOk && output.Status() == FileOk) {
    return ImageResult{};
  }
  return ImageResult{ImageOutcome::kNotWritten, output.SystemError()};
}
