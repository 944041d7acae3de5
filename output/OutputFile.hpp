// Every file of a run is whole or absent: it is written under a temporary
// name of the process's own, in its final folder, and renamed into place by
// the commit (Commit.hpp) once its movie is done. What stands at a file's
// final name is never opened.
#ifndef ZORBX_OUTPUT_OUTPUTFILE_HPP
#define ZORBX_OUTPUT_OUTPUTFILE_HPP

#include <cstdint>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "output/FileError.hpp"
#include "strlib/String.hpp"

struct OutputPlan {
  bool list = false;       // read and check everything as for a real run, write nothing
  bool noClobber = false;  // never replace a file: a taken name gets _2, _3, ...
};

// The temporary name of a file to be called `finalName`: hidden, in the
// same folder, unique to the process.
// TemporaryName("out/m1.jpg") == "out/.m1.jpg.zorbx-<pid>-<n>"
String TemporaryName(const String& finalName);

// Why a file may not take `name`: none when nothing or a regular file stands
// there, else ELOOP for a symbolic link, EISDIR for a folder, and
// Refusal::kNotRegularFile for anything else.
// NameRefused("/dev/null") == FileError{0, Refusal::kNotRegularFile}
FileError NameRefused(const String& name);

// A file written under its temporary name, waiting for its commit. It is the
// one way to give the file up: destroyed or discarded, it removes the file.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  explicit TemporaryFile(const String& name) : name_(name) {}
  ~TemporaryFile() { Discard(); }
  TemporaryFile(TemporaryFile&& other) noexcept : name_(other.Release()) {}
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Whether a file waits; none for a file of a run that writes nothing.
  bool Held() const { return name_.Length() > 0; }
  const String& Name() const { return name_; }
  // Removes the file, if one waits.
  void Discard();
  // The name of the file, which the caller now answers for.
  String Release();

 private:
  String name_;
};

// The bytes of the file that `file` holds for its commit, into `bytes`;
// false, with the reason, when they cannot all be read.
bool ReadWaitingFile(const TemporaryFile& file, std::string& bytes, FileError& error);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }  // removes a temporary file that nobody took
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file that will become `finalName` (listing: an anonymous one).
  // False, with the reason, when the temporary file cannot be made, or with
  // `refuseNow` when `finalName` is refused (unless the plan keeps every
  // file, which then looks for another name); the commit refuses it anyway.
  bool Open(const String& finalName, const OutputPlan& plan, FileError& error, bool refuseNow = false);
  BinaryFile& File() { return file_; }

  // Closes the file after its last byte: true only when no write since the
  // open failed and the close succeeded; otherwise the reason, and the
  // temporary file is gone. With `readBack`, that is opened first on the
  // file's bytes through a descriptor of its own and left at the first of
  // them (closed when the file failed).
  bool Finish(FileError& error, BinaryFile* readBack = nullptr);
  // Removes what was written.
  void Discard();
  // The finished file, waiting for its commit.
  TemporaryFile Release() { return std::move(temporary_); }
  // The size of what Finish closed.
  std::uint64_t Bytes() const { return bytes_; }

 private:
  BinaryFile file_;
  TemporaryFile temporary_;
  std::uint64_t bytes_ = 0;
};

#endif  // ZORBX_OUTPUT_OUTPUTFILE_HPP
