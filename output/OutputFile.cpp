#include "output/OutputFile.hpp"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "output/ProcessId.hpp"
#include "output/Temporaries.hpp"

namespace {

std::atomic<unsigned long> gTemporaryCount{0};

}  // namespace

String TemporaryName(const String& finalName) {
  // Room for the rest within the 255 bytes that a name may have.
  constexpr int kLongestKept = 200;
  const unsigned long number = gTemporaryCount.fetch_add(1) + 1;
  const int folder = FolderLength(finalName);
  const String base = Left(MidFrom(finalName, folder + 1), kLongestKept);
  return Format("%s.%s.zorbx-%ld-%lu", Left(finalName, folder), base, ProcessId(), number);
}

FileError NameRefused(const String& name) {
  struct stat info {};
  if (lstat(name.CStr(), &info) != 0 || S_ISREG(info.st_mode)) {
    return FileError{};
  }
  if (S_ISLNK(info.st_mode)) {
    return FileError{ELOOP};
  }
  return S_ISDIR(info.st_mode) ? FileError{EISDIR} : FileError{0, Refusal::kNotRegularFile};
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    name_ = other.Release();
  }
  return *this;
}

bool ReadWaitingFile(const TemporaryFile& file, std::string& bytes, FileError& error) {
  BinaryFile waiting;
  waiting.OpenRead(file.Name());
  bool whole = false;
  if (waiting.Status() == FileOk) {
    const std::uint32_t size = waiting.Size();
    if (waiting.Status() == FileOk) {
      bytes.resize(size);
      const ReadResult got = waiting.Read(reinterpret_cast<std::uint8_t*>(&bytes[0]), size);
      whole = got.count == size && !got.Failed();
    }
  }
  if (!whole) {
    error = FileError{waiting.SystemError() != 0 ? waiting.SystemError() : EIO};
  }
  return whole;
}

void TemporaryFile::Discard() {
  if (Held()) {
    TheTemporaries().Remove(name_);
    name_ = String();
  }
}

String TemporaryFile::Release() {
  const String name = name_;
  name_ = String();
  return name;
}

bool OutputFile::Open(const String& finalName, const OutputPlan& plan, FileError& error, bool refuseNow) {
  error = plan.noClobber || !refuseNow ? FileError{} : NameRefused(finalName);
  if (error.Failed()) {
    return false;
  }
  if (plan.list) {
    file_.OpenAnonymous();
    error = FileError{file_.Status() == FileOk ? 0 : file_.SystemError()};
    return !error.Failed();
  }
  const String temporary = TemporaryName(finalName);
  if (!TheTemporaries().Create(temporary, Left(finalName, FolderLength(finalName)), file_)) {
    error = FileError{file_.SystemError() != 0 ? file_.SystemError() : EINTR};
    return false;
  }
  temporary_ = TemporaryFile(temporary);
  return true;
}

bool OutputFile::Finish(FileError& error, BinaryFile* readBack) {
  file_.Flush();
  if (readBack != nullptr) {
    readBack->OpenReadBack(file_);
  }
  if (!file_.CountedLength(bytes_)) {
    const std::uint32_t size = file_.Size();
    bytes_ = file_.Status() == FileOk ? size : 0;
  }
  // A failed flush in the middle of a file may be followed by writes that
  // succeed, so the last write's status alone proves nothing.
  const bool everyWriteOk = !file_.WriteFailed();
  file_.Close();
  const bool written = everyWriteOk && file_.Status() == FileOk;
  error = FileError{written ? 0 : file_.SystemError()};
  if (readBack != nullptr) {
    if (written) {
      readBack->SetPos(0);
    }
    if (!written || readBack->Status() != FileOk) {
      readBack->Close();
    }
  }
  if (!written) {
    Discard();
  }
  return written;
}

void OutputFile::Discard() {
  file_.Close();
  temporary_.Discard();
}
