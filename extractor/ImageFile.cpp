#include "extractor/ImageFile.hpp"

ImageOutcome FinishImageFile(BinaryFile& output) {
  // A failed flush in the middle of a file may be followed by writes that
  // succeed, so the last write's status alone proves nothing.
  const bool everyWriteOk = !output.WriteFailed();
  output.Close();
  return everyWriteOk && output.Status() == FileOk ? ImageOutcome::kWritten : ImageOutcome::kNotWritten;
}
