// Opening, filling and finishing one file: every file but the sound and
// video streams (which stay open across tags, see OutputFile) goes through
// here, so that none is written but under its temporary name and none
// passes for written after a failed write.
#ifndef ZORBX_OUTPUT_FILEWRITE_HPP
#define ZORBX_OUTPUT_FILEWRITE_HPP

#include <cstdint>
#include <utility>

#include "binfile/BinaryFile.hpp"
#include "output/FileError.hpp"
#include "output/OutputFile.hpp"
#include "strlib/String.hpp"

enum class FileOutcome {
  kWritten,
  kNotCreated,  // the file could not be opened for writing
  kNotWritten,  // a write or the close failed, for example on a full disk
  kDiscarded,   // left unwritten because its data turned out to be damaged
};

struct FileResult {
  FileOutcome outcome = FileOutcome::kWritten;
  FileError error;     // why it was not created or written
  TemporaryFile file;  // a written file, waiting for its commit
  std::uint64_t bytes = 0;
};

// The result of `file`, finished: written, or not written for `error`.
inline FileResult Finished(OutputFile& file, bool closed, const FileError& error) {
  if (!closed) {
    return FileResult{FileOutcome::kNotWritten, error, TemporaryFile(), 0};
  }
  return FileResult{FileOutcome::kWritten, FileError{}, file.Release(), file.Bytes()};
}

// Lets `fill(BinaryFile&)` write the file that is to become `name`, which is
// kept only when `fill` says it is whole (true) and every write succeeded;
// otherwise nothing is left of it (kDiscarded, or the failure). The file is
// finished with `readBack`, as OutputFile::Finish says.
template <typename Fill>
FileResult WriteWholeFile(const String& name, const OutputPlan& plan, Fill&& fill,
                          BinaryFile* readBack = nullptr) {
  OutputFile file;
  FileError error;
  // A file read back feeds another whose fate hangs on it: it is refused
  // at once rather than at its commit.
  if (!file.Open(name, plan, error, readBack != nullptr)) {
    return FileResult{FileOutcome::kNotCreated, error, TemporaryFile(), 0};
  }
  const bool whole = fill(file.File());
  const bool closed = file.Finish(error, readBack);
  if (closed && !whole) {
    return FileResult{FileOutcome::kDiscarded, FileError{}, TemporaryFile(), 0};
  }
  return Finished(file, closed, error);
}

// As WriteWholeFile, for a file whose data cannot turn out damaged while
// `fill(BinaryFile&)` writes it.
template <typename Fill>
FileResult WriteFile(const String& name, const OutputPlan& plan, Fill&& fill,
                     BinaryFile* readBack = nullptr) {
  return WriteWholeFile(
      name, plan,
      [&fill](BinaryFile& out) {
        fill(out);
        return true;
      },
      readBack);
}

#endif  // ZORBX_OUTPUT_FILEWRITE_HPP
