#include "output/Temporaries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "output/ProcessId.hpp"

namespace {

bool Exists(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) == 0;
}

}  // namespace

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

bool Temporaries::Create(const String& name, const String& folder, BinaryFile& file) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  {
    const std::lock_guard<std::mutex> hold(setLock_);
    if (!lastFolder_ || *lastFolder_ != folder.CStr()) {
      lastFolder_ = folder.CStr();
      folders_.insert(*lastFolder_);
    }
  }
  file.OpenNew(name);
  return file.Status() == FileOk;
}

int Temporaries::Rename(const String& from, const String& to) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  errno = 0;
  if (std::rename(from.CStr(), to.CStr()) != 0) {
    return errno;
  }
  return 0;
}

int Temporaries::RenameIfFree(const String& from, const String& to) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  errno = 0;
  if (renameat2(AT_FDCWD, from.CStr(), AT_FDCWD, to.CStr(), RENAME_NOREPLACE) != 0) {
    return errno;
  }
  return 0;
}

int Temporaries::RenameNew(const String& from, const String& to) {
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

void Temporaries::Remove(const String& name) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  unlink(name.CStr());
}

void Temporaries::RemoveAllForGood() {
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

std::set<std::string> Temporaries::Folders() {
  const std::lock_guard<std::mutex> hold(setLock_);
  return folders_;
}

Temporaries& TheTemporaries() {
  static Temporaries temporaries;
  return temporaries;
}
