// Every file of a run is whole or absent: it is written under a temporary
// name of the process's own, in its final folder, and renamed into place by
// the commit once the movie is done. What stands at a file's final name is
// never opened: a regular file is replaced (its other links keep their
// bytes); anything else is left as it is and the file is not created. A
// signal that ends the run removes the temporary files first.
#ifndef ZORBX_EXTRACTOR_OUTPUTFILES_HPP
#define ZORBX_EXTRACTOR_OUTPUTFILES_HPP

#include <cstdint>
#include <string>
#include <unordered_set>

#include "binfile/BinaryFile.hpp"
#include "strlib/String.hpp"

struct OutputPlan {
  bool list = false;       // read and check everything as for a real run, write nothing
  bool noClobber = false;  // never replace a file: a taken name gets _2, _3, ...
};

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary file of the
// process, then end it by that signal. A thread of its own waits for them;
// when the system gives no thread, the signals keep their default action.
// Call it once, before any other thread starts.
void CleanUpOnSignals();

// The temporary name of a file to be called `finalName`: hidden, in the
// same folder, unique to the process.
// TemporaryName("out/m1.jpg") == "out/.m1.jpg.zorbx-<pid>-<n>"
String TemporaryName(const String& finalName);
// The temporary name of the `number`th temporary file of the process.
String TemporaryName(const String& finalName, unsigned long number);

// The reason given for a FIFO, a device or a socket at a file's name.
constexpr int kNotRegularFile = -1;
// The reason given for a sound or video file past the most open at once.
constexpr int kTooManyMediaFiles = -2;

// Why a file may not take `name`: 0 when nothing or a regular file stands
// there, else the reason (ELOOP for a symbolic link, EISDIR for a folder,
// kNotRegularFile for anything else).
int NameRefused(const String& name);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();  // removes a temporary file that nobody took
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file that will become `finalName` (listing, an anonymous one).
  // False, with the reason, when the temporary file cannot be made, or with
  // `refuseNow` when `finalName` is refused (unless the plan keeps every
  // file, which then looks for another name); the commit refuses it anyway.
  bool Open(const String& finalName, const OutputPlan& plan, int& reason, bool refuseNow = false);
  BinaryFile& File() { return file_; }

  // Closes the file after its last byte: true only when no write since the
  // open failed and the close succeeded; otherwise the reason, and the
  // temporary file is gone. With `readBack`, that is opened first on the
  // file's bytes through a descriptor of its own and left at the first of
  // them (closed when the file failed).
  bool Finish(int& reason, BinaryFile* readBack = nullptr);
  // Removes what was written.
  void Discard();
  // The temporary file, which the caller now answers for; empty when listing.
  String Release();
  // Its number, for TemporaryName; 0 when listing. Before Release.
  unsigned long Number() const { return number_; }
  // The size of what Finish closed.
  std::uint64_t Bytes() const { return bytes_; }

 private:
  BinaryFile file_;
  String temporary_;
  unsigned long number_ = 0;
  std::uint64_t bytes_ = 0;
};

// The names that files of this run have taken, for the commit, which runs
// on one thread, movie after movie, in the order of the command line.
// Names are kept as 64-bit hashes, so that a run over a whole archive holds
// a few bytes per file; two names that share one (a chance of one in 2^64
// for a pair) are not to be met in any run.
class RunNames {
 public:
  bool Written(const String& name) const { return written_.count(Hash(name)) > 0; }
  void Add(const String& name) { written_.insert(Hash(name)); }

 private:
  static std::uint64_t Hash(const String& name);

  std::unordered_set<std::uint64_t> written_;
};

struct Commit {
  String file;            // the name it took, or would have
  int reason = 0;         // why it could not take it, else 0
  bool replaced = false;  // it replaced a file written earlier in this run
};

// Gives the file written as `temporary` (none when listing) the name
// `wanted`, or with the plan's noClobber the first of `wanted`, its `_2`,
// `_3`, ... that no file has taken; the temporary file is gone afterwards.
Commit CommitFile(const String& temporary, const String& wanted, const OutputPlan& plan, RunNames& names);

// Removes a temporary file that will not be committed.
void RemoveTemporary(const String& temporary);

#endif  // ZORBX_EXTRACTOR_OUTPUTFILES_HPP
