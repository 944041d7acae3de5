#include "extractor/ImageFile.hpp"

#include <cerrno>
#include <cstdio>

ImageResult FinishImageFile(BinaryFile& output, BinaryFile* readBack) {
  if (readBack != nullptr) {
    readBack->OpenReadBack(output);
  }
  // A failed flush in the middle of a file may be followed by writes that
  // succeed, so the last write's status alone proves nothing.
  const bool everyWriteOk = !output.WriteFailed();
  output.Close();
  const bool written = everyWriteOk && output.Status() == FileOk;
  if (readBack != nullptr) {
    if (written) {
      readBack->SetPos(0);
    }
    if (!written || readBack->Status() != FileOk) {
      readBack->Close();
    }
  }
  if (written) {
    return ImageResult{};
  }
  return ImageResult{ImageOutcome::kNotWritten, output.SystemError()};
}

String PartName(const String& name) { return name + ".part"; }

ImageResult RenameOrRemove(const ImageResult& written, bool keep, const String& part, const String& name) {
  if (written.outcome == ImageOutcome::kNotCreated) {
    return written;
  }
  if (written.outcome != ImageOutcome::kWritten || !keep) {
    std::remove(part.CStr());
    return written.outcome != ImageOutcome::kWritten ? written : ImageResult{ImageOutcome::kDiscarded, 0};
  }
  // rename() replaces whatever has the name, a link too, without following it.
  errno = 0;
  if (std::rename(part.CStr(), name.CStr()) != 0) {
    const int reason = errno;
    std::remove(part.CStr());
    return ImageResult{ImageOutcome::kNotWritten, reason};
  }
  return written;
}
