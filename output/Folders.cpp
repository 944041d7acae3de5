/*
 * Walks the path from its top part down, so each folder's parent stands before it is made.
 */
#include "output/Folders.hpp"

#include <sys/stat.h>

#include <cerrno>

int MakeFolders(const String& folder) {
  const char* text = folder.CStr();
  // Starting at 1 skips a leading slash: "/a/b" gives "/a", then "/a/b".
  for (int i = 1; i <= folder.Length(); ++i) {
    if (i < folder.Length() && text[i] != '/') {
      continue;
    }
    const String upTo = Left(folder, i);
    struct stat info {};
    if (stat(upTo.CStr(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
      }
      continue;
    }
    // EEXIST passes because another process may make the folder after the stat.
    if (mkdir(upTo.CStr(), 0777) != 0 && errno != EEXIST) {
      return errno;
    }
  }
  return 0;
}
