#include "output/OutputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "output/Folders.hpp"
#include "output/ProcessId.hpp"
#include "output/Temporaries.hpp"

namespace {

std::atomic<unsigned long> gTemporaryCount{0};

bool NothingAt(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) != 0 && errno == ENOENT;
}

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

void SetMostUnnamedFiles(std::size_t most) { TheTemporaries().SetMostUnnamed(most); }

TemporaryFile TemporaryFile::Unnamed(int descriptor) {
  TemporaryFile file;
  file.descriptor_ = descriptor;
  return file;
}

TemporaryFile TemporaryFile::ForListing(const ListedBytes& bytes) {
  TemporaryFile file;
  file.listed_ = true;
  file.bytes_ = bytes;
  return file;
}

std::uint64_t DigestBytes(const std::uint8_t* bytes, std::size_t count, std::uint64_t digest) {
  for (std::size_t i = 0; i < count; ++i) {
    digest = (digest ^ bytes[i]) * 1099511628211ULL;
  }
  return digest;
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    Discard();
    descriptor_ = std::exchange(other.descriptor_, -1);
    listed_ = std::exchange(other.listed_, false);
    bytes_ = other.bytes_;
    name_ = other.Release();
  }
  return *this;
}

bool ReadWaitingFile(const TemporaryFile& file, std::string& bytes, FileError& error) {
  // A file of no name is read through its own descriptor, by position, so
  // that whatever else holds the descriptor keeps its place.
  const int descriptor =
      file.Descriptor() >= 0 ? file.Descriptor() : open(file.Name().CStr(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  int reason = descriptor < 0 || fstat(descriptor, &info) != 0 ? errno : 0;
  if (reason == 0) {
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = pread(descriptor, &bytes[done], bytes.size() - done, static_cast<off_t>(done));
      if (got <= 0) {
        reason = got < 0 ? errno : EIO;
        break;
      }
      done += static_cast<std::size_t>(got);
    }
  }
  if (descriptor >= 0 && descriptor != file.Descriptor()) {
    close(descriptor);
  }
  error = FileError{reason};
  return reason == 0;
}

void TemporaryFile::Discard() {
  if (descriptor_ >= 0) {
    TheTemporaries().CloseUnnamed(descriptor_);
    descriptor_ = -1;
  }
  if (name_.Length() > 0) {
    TheTemporaries().Remove(name_);
    name_ = String();
  }
}

String TemporaryFile::Release() {
  if (descriptor_ >= 0) {
    TheTemporaries().CloseUnnamed(descriptor_);
    descriptor_ = -1;
  }
  const String name = name_;
  name_ = String();
  return name;
}

bool OutputFile::Open(const String& finalName, const OutputPlan& plan, FileError& error, bool refuseNow) {
  error = plan.noClobber || plan.lateNames || !refuseNow ? FileError{} : NameRefused(finalName);
  if (error.Failed()) {
    return false;
  }
  if (plan.list) {
    digestListed_ = plan.noClobber;
    file_.OpenAnonymous();
    error = FileError{file_.Status() == FileOk ? 0 : file_.SystemError()};
    return !error.Failed();
  }
  const String folder = Left(finalName, FolderLength(finalName));
  if (Create(finalName, folder, plan, error)) {
    return true;
  }
  // The first file of a folder that -R or --folders names makes it.
  if (error.systemError != ENOENT || folder.Length() == 0) {
    return false;
  }
  const int made = MakeFolders(folder);
  if (made != 0) {
    error = FileError{made};
    return false;
  }
  return Create(finalName, folder, plan, error);
}

bool OutputFile::Create(const String& finalName, const String& folder, const OutputPlan& plan,
                        FileError& error) {
  Temporaries& files = TheTemporaries();
  // A file that is to replace another needs a name of its own to be
  // renamed over it; with -n none is replaced. A file whose name is known
  // only at the commit has one too.
  if (files.MostUnnamed() > 0 && !plan.lateNames && (plan.noClobber || NothingAt(finalName))) {
    const int unnamed = files.CreateUnnamed(folder, file_);
    if (unnamed >= 0) {
      temporary_ = TemporaryFile::Unnamed(unnamed);
      return true;
    }
  }
  const String temporary = TemporaryName(finalName);
  if (!files.Create(temporary, folder, file_)) {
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
  // A listing run under -n tells a file that would stand unchanged by its
  // bytes' digest, read back before the anonymous file goes.
  BinaryFile listed;
  if (digestListed_) {
    listed.OpenReadBack(file_);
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
  } else if (digestListed_) {
    ListedBytes bytes;
    listed.SetPos(0);
    std::uint8_t buffer[16384];
    bytes.digest = kDigestStart;
    for (std::uint32_t n = sizeof buffer; n == sizeof buffer;) {
      n = listed.ReadBytes(buffer, sizeof buffer);
      bytes.digest = DigestBytes(buffer, n, bytes.digest);
      bytes.size += n;
    }
    // A digest that could not be read leaves the file as one no file matches.
    if (!listed.ReadFailed()) {
      temporary_ = TemporaryFile::ForListing(bytes);
    }
  }
  return written;
}

void OutputFile::Discard() {
  file_.Close();
  temporary_.Discard();
}
