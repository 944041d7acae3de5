#include "output/Commit.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "output/Temporaries.hpp"

namespace {

bool Exists(const String& name) {
  struct stat info {};
  return lstat(name.CStr(), &info) == 0;
}

}  // namespace

std::uint64_t RunNames::Hash(const String& name) {
  // FNV-1a, 64-bit: the same on every platform, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char* c = name.CStr(); *c != '\0'; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
  }
  return hash;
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
  for (int n = 1;; ++n) {
    const String name = n == 1 ? wanted : Numbered(wanted, n);
    if (names.Written(name) || Exists(name)) {
      continue;
    }
    int reason = 0;
    if (!plan.list) {
      reason = unnamed >= 0 ? files.Link(unnamed, name) : files.RenameNew(temporary.Name(), name);
    }
    if (reason == EEXIST) {
      continue;  // another process took it in the meantime
    }
    commit.file = name;
    commit.error = FileError{reason};
    if (reason != 0) {
      return commit;
    }
    temporary.Release();
    names.Add(name);
    return commit;
  }
}
