/*
 * Makes, names and removes output files in calls that hold gate_ shared, until RemoveAllForGood
 * takes it alone. A file starts under a temporary name (Create) or with none (CreateUnnamed), and
 * a rename or a link later gives it its final one. Create notes the folder under setLock_ for the
 * cleanup to scan; a file of no name needs no note, as the kernel drops it with its last
 * descriptor.
 */
#include "output/Temporaries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "output/ProcessId.hpp"

namespace {

// Uses lstat, so a symbolic link that points nowhere still counts as something there.
bool Exists(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) == 0;
}

// Links the file of no name open as `descriptor` at `to`. /proc/self/fd
// takes anyone's link; AT_EMPTY_PATH, where /proc is missing, only a
// process that may read any folder.
int LinkDescriptor(int descriptor, const String& to) {
  char path[40];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", descriptor);
  errno = 0;
  // The /proc entry is a symbolic link, so it must be followed to reach the open file itself.
  if (linkat(AT_FDCWD, path, AT_FDCWD, to.CStr(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  // ENOENT may also mean that the folder of `to` is missing, so the second way is tried only when
  // /proc is.
  if (errno == ENOENT && access("/proc/self/fd", F_OK) != 0) {
    errno = 0;
    if (linkat(descriptor, "", AT_FDCWD, to.CStr(), AT_EMPTY_PATH) == 0) {
      return 0;
    }
  }
  return errno;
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
    // The optional tells "no folder yet" from "", so a first file in the current folder is
    // recorded too.
    if (!lastFolder_ || *lastFolder_ != folder.CStr()) {
      lastFolder_ = folder.CStr();
      folders_.insert(*lastFolder_);
    }
  }
  file.OpenNew(name);
  return file.Status() == FileOk;
}

void Temporaries::SetMostUnnamed(std::size_t most) {
  const bool linkable = access("/proc/self/fd", F_OK) == 0 || geteuid() == 0;
  mostUnnamed_ = linkable ? most : 0;
}

int Temporaries::CreateUnnamed(const String& folder, BinaryFile& file) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  // fetch_add gives the count before this file: with a bound of 2 and 2 open it gives 2, and the
  // place is handed back.
  if (unnamed_.fetch_add(1) >= mostUnnamed_.load()) {
    --unnamed_;
    return -1;
  }
  // The mode is that of a named file: 0666 less the umask.
  const int own = open(folder.Length() > 0 ? folder.CStr() : ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  // A second descriptor on the same file: `file` writes through this one, while `own` keeps the
  // file alive for a later Link.
  const int writer = own >= 0 ? fcntl(own, F_DUPFD_CLOEXEC, 0) : -1;
  if (writer >= 0) {
    file.OpenNewDescriptor(writer);
    if (file.Status() == FileOk) {
      return own;
    }
  }
  if (own >= 0) {
    close(own);
  }
  --unnamed_;
  return -1;
}

int Temporaries::Link(int descriptor, const String& to) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  return LinkDescriptor(descriptor, to);
}

int Temporaries::LinkReplacing(int descriptor, const String& temporary, const String& to) {
  const std::shared_lock<std::shared_mutex> pass(gate_);
  const int linked = LinkDescriptor(descriptor, temporary);
  if (linked != 0) {
    return linked;
  }
  errno = 0;
  if (std::rename(temporary.CStr(), to.CStr()) != 0) {
    // Kept before unlink, which may change errno.
    const int reason = errno;
    unlink(temporary.CStr());
    return reason;
  }
  return 0;
}

// Call it once for each descriptor that CreateUnnamed gave: one call too many at 0 would wrap the
// unsigned count, and later files would be refused.
void Temporaries::CloseUnnamed(int descriptor) {
  close(descriptor);
  --unnamed_;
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
  // Locked without a guard, so it stays held after the return and later calls that need it wait
  // for ever.
  gate_.lock();
  const std::lock_guard<std::mutex> hold(setLock_);
  // The closing '-' keeps process 47 from taking the files of process 4711.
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
