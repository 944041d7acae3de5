// The process's temporary files, for the files of output/ alone: every file
// is made, renamed and removed here, so that a signal's cleanup can find
// them all and no call runs while it removes them.
#ifndef ZORBX_OUTPUT_TEMPORARIES_HPP
#define ZORBX_OUTPUT_TEMPORARIES_HPP

#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "strlib/String.hpp"

// Where the last '/' of `name` ends; 0 when there is none.
// FolderLength("out/m1.jpg") == 4, FolderLength("m1.jpg") == 0
int FolderLength(const String& name);

// The folders that hold the process's temporary files: their names tell them
// apart (TemporaryName), so the folders are all that is kept, whatever the
// number of files. Files are made, renamed and removed under the gate,
// shared, so that threads do so at once; the signal's cleanup takes the gate
// alone, once every such call is done, and keeps it: no file is made any more.
class Temporaries {
 public:
  // Opens `name` (in `folder`) as a new file for `file`; false when it cannot.
  bool Create(const String& name, const String& folder, BinaryFile& file);
  // As rename(2): 0, or the errno value.
  int Rename(const String& from, const String& to);
  // As rename where nothing stands at `to`, in one call; EEXIST otherwise.
  int RenameIfFree(const String& from, const String& to);
  // As rename, but EEXIST rather than replace anything at `to`, across hosts too.
  int RenameNew(const String& from, const String& to);
  void Remove(const String& name);
  // Removes them all, for good: the gate is kept until the process ends.
  void RemoveAllForGood();
  // The folders that files were made in ("" for the current one), which the
  // cleanup looks in.
  std::set<std::string> Folders();

 private:
  std::shared_mutex gate_;
  std::mutex setLock_;
  std::set<std::string> folders_;
  // The folder of the latest file, none before the first: most runs have one.
  std::optional<std::string> lastFolder_;
};

// The one set of the process.
Temporaries& TheTemporaries();

#endif  // ZORBX_OUTPUT_TEMPORARIES_HPP
