// The process's temporary files, for the files of output/ alone: every file
// is made, renamed, linked and removed here, so that a signal's cleanup can
// find them all and no call runs while it removes them. Most files have no
// name until their commit (O_TMPFILE), and so leave nothing behind however
// the process ends; the others have a temporary name of the process's own.
#ifndef ZORBX_OUTPUT_TEMPORARIES_HPP
#define ZORBX_OUTPUT_TEMPORARIES_HPP

#include <atomic>
#include <cstddef>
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
  // How many files of no name may be open at once: the rest are named. 0
  // (as at the start) names every file, and so does a system that cannot
  // link such files (no /proc/self/fd, and no right to link by descriptor).
  void SetMostUnnamed(std::size_t most);
  std::size_t MostUnnamed() const { return mostUnnamed_.load(); }
  // Opens a new file of no name in `folder` for `file`, within that bound;
  // gives a descriptor of its own that keeps the file until Link or
  // CloseUnnamed. -1, with nothing made, past the bound or where the
  // folder's file system makes no such file (or cannot make any file).
  int CreateUnnamed(const String& folder, BinaryFile& file);
  // Gives the file of no name `descriptor` the name `to` where nothing
  // stands there, in one call: 0, or the errno value (EEXIST when anything
  // stands there, across hosts too).
  int Link(int descriptor, const String& to);
  // As Link, replacing a regular file at `to`: linked as `temporary` and
  // renamed over it, with no cleanup able to run in between.
  int LinkReplacing(int descriptor, const String& temporary, const String& to);
  // Closes it: the file is gone, unless it was linked.
  void CloseUnnamed(int descriptor);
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
  std::atomic<std::size_t> mostUnnamed_{0};
  std::atomic<std::size_t> unnamed_{0};  // files of no name open
  std::mutex setLock_;
  std::set<std::string> folders_;
  // The folder of the latest file, none before the first: most runs have one.
  std::optional<std::string> lastFolder_;
};

// The one set of the process.
Temporaries& TheTemporaries();

#endif  // ZORBX_OUTPUT_TEMPORARIES_HPP
