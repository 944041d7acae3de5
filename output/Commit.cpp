#include "output/Commit.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "output/Temporaries.hpp"

namespace {

bool Exists(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) == 0;
}

// A descriptor of its own for reading `temporary`'s bytes; -1 when it
// cannot be opened.
int OpenToRead(const TemporaryFile& temporary) {
  if (temporary.Descriptor() >= 0) {
    return fcntl(temporary.Descriptor(), F_DUPFD_CLOEXEC, 0);
  }
  return temporary.Name().Length() > 0 ? open(temporary.Name().CStr(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)
                                       : -1;
}

// Up to `count` bytes at `offset`, as many as there are; -1 when the read fails.
ssize_t ReadAt(int fd, std::uint8_t* buffer, std::size_t count, off_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, buffer + done, count - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return -1;
    }
    if (n == 0) {
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Whether the files open as `a` and `b`, of `size` bytes each, hold the same bytes.
bool SameContents(int a, int b, off_t size) {
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::uint8_t> left(kBlock);
  std::vector<std::uint8_t> right(kBlock);
  for (off_t at = 0; at < size;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(kBlock)));
    if (ReadAt(a, left.data(), count, at) != static_cast<ssize_t>(count) ||
        ReadAt(b, right.data(), count, at) != static_cast<ssize_t>(count) ||
        std::memcmp(left.data(), right.data(), count) != 0) {
      return false;
    }
    at += static_cast<off_t>(count);
  }
  return true;
}

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// The regular file open as `fd` (with `size` bytes) has the bytes `listed`
// stands for.
bool HasListedBytes(int fd, off_t size, const ListedBytes& listed) {
  if (static_cast<std::uint64_t>(size) != listed.size) {
    return false;
  }
  constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::uint8_t> buffer(kBlock);
  std::uint64_t digest = kDigestStart;
  for (off_t at = 0; at < size;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(kBlock)));
    if (ReadAt(fd, buffer.data(), count, at) != static_cast<ssize_t>(count)) {
      return false;
    }
    digest = DigestBytes(buffer.data(), count, digest);
    at += static_cast<off_t>(count);
  }
  return digest == listed.digest;
}

}  // namespace

bool RunNames::Listed(const String& name, ListedBytes& bytes) const {
  const auto found = listed_.find(Hash(name));
  if (found == listed_.end()) {
    return false;
  }
  bytes = found->second;
  return true;
}

bool SameBytes(const TemporaryFile& temporary, const String& name, const RunNames& names) {
  ListedBytes listed;
  const bool listing = temporary.Listed(listed);
  ListedBytes earlier;
  if (listing && names.Listed(name, earlier)) {
    return earlier == listed;
  }
  struct stat standing {};
  if ((!listing && !temporary.Held()) || lstat(name.CStr(), &standing) != 0 || !S_ISREG(standing.st_mode) ||
      (listing && static_cast<std::uint64_t>(standing.st_size) != listed.size)) {
    return false;
  }
  if (listing) {
    const Descriptor theirs(open(name.CStr(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat opened {};
    return theirs.Get() >= 0 && fstat(theirs.Get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
           HasListedBytes(theirs.Get(), opened.st_size, listed);
  }
  const Descriptor mine(OpenToRead(temporary));
  struct stat written {};
  if (mine.Get() < 0 || fstat(mine.Get(), &written) != 0 || written.st_size != standing.st_size) {
    return false;
  }
  // O_NONBLOCK: whatever came to stand at the name meanwhile, opening it never waits.
  const Descriptor theirs(open(name.CStr(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  struct stat opened {};
  if (theirs.Get() < 0 || fstat(theirs.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_size != written.st_size) {
    return false;
  }
  return SameContents(mine.Get(), theirs.Get(), written.st_size);
}

std::uint64_t RunNames::Hash(const String& name) {
  // Not std::hash: the same on every platform.
  return DigestBytes(reinterpret_cast<const std::uint8_t*>(name.CStr()),
                     static_cast<std::size_t>(name.Length()));
}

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

Commit CommitFile(TemporaryFile temporary, const String& wanted, const OutputPlan& plan, RunNames& names) {
  Commit commit;
  commit.file = wanted;
  Temporaries& files = TheTemporaries();
  const int unnamed = temporary.Descriptor();
  // Where nothing stands, in one call: a file of no name is linked, a named
  // one renamed.
  const auto takeFree = [&](const String& name) {
    return unnamed >= 0 ? files.Link(unnamed, name) : files.RenameIfFree(temporary.Name(), name);
  };
  if (!plan.noClobber) {
    // Nothing at the name is the common case, and takes one call; what
    // stands there is looked at only then, and only a regular file replaced.
    int reason = plan.list ? EEXIST : takeFree(wanted);
    if (reason == EEXIST || reason == EINVAL || reason == ENOSYS) {
      commit.error = NameRefused(wanted);
      if (!commit.error.Failed() && !plan.list) {
        reason = unnamed >= 0 ? files.LinkReplacing(unnamed, TemporaryName(wanted), wanted)
                              : files.Rename(temporary.Name(), wanted);
      } else {
        reason = 0;
      }
    }
    if (reason != 0) {
      commit.error = FileError{reason};
    }
    if (commit.error.Failed()) {
      return commit;
    }
    temporary.Release();
    commit.replaced = names.Written(wanted);
    names.Add(wanted);
    return commit;
  }
  // How often a name that another process takes meanwhile is judged again.
  constexpr int kMostTries = 4;
  int n = 1;
  int tries = 0;
  for (;;) {
    const String name = n == 1 ? wanted : Numbered(wanted, n);
    if (names.Written(name) || Exists(name)) {
      if (SameBytes(temporary, name, names)) {
        temporary.Discard();
        commit.file = name;
        commit.unchanged = true;
        names.Add(name);
        return commit;
      }
      ++n;
      tries = 0;
      continue;
    }
    int reason = 0;
    if (!plan.list) {
      reason = unnamed >= 0 ? files.Link(unnamed, name) : files.RenameNew(temporary.Name(), name);
    }
    if (reason == EEXIST) {
      // Another process took it in the meantime: its file is judged as any
      // other, unless the name keeps coming and going.
      if (++tries >= kMostTries) {
        ++n;
        tries = 0;
      }
      continue;
    }
    commit.file = name;
    commit.error = FileError{reason};
    if (reason != 0) {
      return commit;
    }
    ListedBytes listed;
    if (temporary.Listed(listed)) {
      names.AddListed(name, listed);
    }
    temporary.Release();
    names.Add(name);
    return commit;
  }
}
