#include "extractor/OutputFiles.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <system_error>
#include <thread>

namespace {

bool Exists(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) == 0;
}

std::atomic<unsigned long> gTemporaryCount{0};

long ProcessId() {
  static const long id = static_cast<long>(getpid());
  return id;
}

// Where the last '/' of `name` ends; 0 when there is none.
int FolderLength(const String& name) {
  const char* text = name.CStr();
  int length = 0;
  for (int i = 0; text[i] != '\0'; ++i) {
    if (text[i] == '/') {
      length = i + 1;
    }
  }
  return length;
}

// The folders that hold the process's temporary files, so that a signal can
// remove them: their names tell them apart (TemporaryName), so the folders
// are all that is kept, whatever the number of files. Files are made,
// renamed and removed under the gate, shared, so that threads do so at
// once; the signal's cleanup takes the gate alone, once every such call is
// done, and keeps it: no file is made any more.
class Temporaries {
 public:
  // Opens `name` (in `folder`) as a new file for `file`; false when it cannot.
  bool Create(const String& name, const String& folder, BinaryFile& file) {
    const std::shared_lock<std::shared_mutex> pass(gate_);
    {
      const std::lock_guard<std::mutex> hold(setLock_);
      if (lastFolder_ != folder.CStr()) {
        lastFolder_ = folder.CStr();
        folders_.insert(lastFolder_);
      }
    }
    file.OpenNew(name);
    return file.Status() == FileOk;
  }

  int Rename(const String& from, const String& to) {
    const std::shared_lock<std::shared_mutex> pass(gate_);
    errno = 0;
    if (std::rename(from.CStr(), to.CStr()) != 0) {
      return errno;
    }
    return 0;
  }

  // As rename where nothing stands at `to`, in one call; EEXIST otherwise.
  int RenameIfFree(const String& from, const String& to) {
    const std::shared_lock<std::shared_mutex> pass(gate_);
    errno = 0;
    if (renameat2(AT_FDCWD, from.CStr(), AT_FDCWD, to.CStr(), RENAME_NOREPLACE) != 0) {
      return errno;
    }
    return 0;
  }

  // As rename, but fails with EEXIST rather than replace anything at `to`.
  int RenameNew(const String& from, const String& to) {
    const std::shared_lock<std::shared_mutex> pass(gate_);
    // A hard link is made only where nothing stands. Where the file system
    // has no hard links, a check and a rename come as close.
    if (link(from.CStr(), to.CStr()) != 0) {
      if (errno != EPERM && errno != EOPNOTSUPP) {
        return errno;
      }
      if (Exists(to)) {
        return EEXIST;
      }
      if (std::rename(from.CStr(), to.CStr()) != 0) {
        return errno;
      }
      return 0;
    }
    unlink(from.CStr());
    return 0;
  }

  void Remove(const String& name) {
    const std::shared_lock<std::shared_mutex> pass(gate_);
    unlink(name.CStr());
  }

  // Removes them all, for good: the gate is kept until the process ends.
  void RemoveAllForGood() {
    gate_.lock();
    const std::lock_guard<std::mutex> hold(setLock_);
    const std::string mark = ".zorbx-" + std::to_string(ProcessId()) + "-";
    for (const std::string& folder : folders_) {
      DIR* entries = opendir(folder.empty() ? "." : folder.c_str());
      if (entries == nullptr) {
        continue;
      }
      while (const dirent* entry = readdir(entries)) {
        const std::string name = entry->d_name;
        if (name[0] == '.' && name.find(mark) != std::string::npos) {
          unlinkat(dirfd(entries), entry->d_name, 0);
        }
      }
      closedir(entries);
    }
  }

 private:
  std::shared_mutex gate_;
  std::mutex setLock_;
  std::set<std::string> folders_;
  std::string lastFolder_;  // the folder of the latest file: most runs have one
};

Temporaries& TheTemporaries() {
  static Temporaries temporaries;
  return temporaries;
}

// `wanted` with "_<n>" before its extension.
String Numbered(const String& wanted, int n) {
  const char* text = wanted.CStr();
  int dot = 0;
  for (int i = FolderLength(wanted); text[i] != '\0'; ++i) {
    if (text[i] == '.') {
      dot = i + 1;
    }
  }
  if (dot == 0) {
    return Format("%s_%d", wanted, n);
  }
  return Format("%s_%d%s", Left(wanted, dot - 1), n, MidFrom(wanted, dot));
}

}  // namespace

void CleanUpOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Every thread started later inherits the mask, so only this one takes them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    std::thread([signals]() {
      int signal = 0;
      while (sigwait(&signals, &signal) != 0) {
      }
      TheTemporaries().RemoveAllForGood();
      std::signal(signal, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      raise(signal);
    }).detach();
  } catch (const std::system_error&) {
    // A system out of threads still gets its run; a signal then ends it at
    // once, as it would any program, and leaves the temporary files.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}

String TemporaryName(const String& finalName) {
  return TemporaryName(finalName, gTemporaryCount.fetch_add(1) + 1);
}

String TemporaryName(const String& finalName, unsigned long number) {
  // Room for the rest within the 255 bytes that a name may have.
  constexpr int kLongestKept = 200;
  const int folder = FolderLength(finalName);
  const String base = Left(MidFrom(finalName, folder + 1), kLongestKept);
  return Format("%s.%s.zorbx-%ld-%lu", Left(finalName, folder), base, ProcessId(), number);
}

int NameRefused(const String& name) {
  struct stat info {};
  if (lstat(name.CStr(), &info) != 0 || S_ISREG(info.st_mode)) {
    return 0;
  }
  if (S_ISLNK(info.st_mode)) {
    return ELOOP;
  }
  return S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const String& finalName, const OutputPlan& plan, int& reason, bool refuseNow) {
  reason = plan.noClobber || !refuseNow ? 0 : NameRefused(finalName);
  if (reason != 0) {
    return false;
  }
  if (plan.list) {
    file_.OpenAnonymous();
    reason = file_.Status() == FileOk ? 0 : file_.SystemError();
    return reason == 0;
  }
  const unsigned long number = gTemporaryCount.fetch_add(1) + 1;
  const String temporary = TemporaryName(finalName, number);
  if (!TheTemporaries().Create(temporary, Left(finalName, FolderLength(finalName)), file_)) {
    reason = file_.SystemError() != 0 ? file_.SystemError() : EINTR;
    return false;
  }
  temporary_ = temporary;
  number_ = number;
  return true;
}

bool OutputFile::Finish(int& reason, BinaryFile* readBack) {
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
  reason = written ? 0 : file_.SystemError();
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
  if (temporary_.Length() > 0) {
    TheTemporaries().Remove(temporary_);
    temporary_ = String();
  }
}

String OutputFile::Release() {
  const String temporary = temporary_;
  temporary_ = String();
  return temporary;
}

std::uint64_t RunNames::Hash(const String& name) {
  // FNV-1a, 64-bit: the same on every platform, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char* c = name.CStr(); *c != '\0'; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
  }
  return hash;
}

void RemoveTemporary(const String& temporary) {
  if (temporary.Length() > 0) {
    TheTemporaries().Remove(temporary);
  }
}

Commit CommitFile(const String& temporary, const String& wanted, const OutputPlan& plan, RunNames& names) {
  Commit commit;
  commit.file = wanted;
  if (!plan.noClobber) {
    // Nothing at the name is the common case, and takes one call; what
    // stands there is looked at only then, and only a regular file replaced.
    commit.reason = plan.list ? EEXIST : TheTemporaries().RenameIfFree(temporary, wanted);
    if (commit.reason == EEXIST || commit.reason == EINVAL || commit.reason == ENOSYS) {
      commit.reason = NameRefused(wanted);
      if (commit.reason == 0 && !plan.list) {
        commit.reason = TheTemporaries().Rename(temporary, wanted);
      }
    }
    if (commit.reason != 0) {
      RemoveTemporary(temporary);
      return commit;
    }
    commit.replaced = names.Written(wanted);
    names.Add(wanted);
    return commit;
  }
  for (int n = 1;; ++n) {
    const String name = n == 1 ? wanted : Numbered(wanted, n);
    if (names.Written(name) || Exists(name)) {
      continue;
    }
    const int reason = plan.list ? 0 : TheTemporaries().RenameNew(temporary, name);
    if (reason == EEXIST) {
      continue;  // another process took it in the meantime
    }
    commit.file = name;
    commit.reason = reason;
    if (reason != 0) {
      RemoveTemporary(temporary);
      return commit;
    }
    names.Add(name);
    return commit;
  }
}
