// Every file of a run is whole or absent: it is written with no name in its
// final folder and linked into place by the commit (Commit.hpp) once its
// movie is done; or, where that cannot be, under a temporary name of the
// process's own, renamed into place. What stands at a file's final name is
// never opened.
#ifndef ZORBX_OUTPUT_OUTPUTFILE_HPP
#define ZORBX_OUTPUT_OUTPUTFILE_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "binfile/BinaryFile.hpp"
#include "output/FileError.hpp"
#include "strlib/String.hpp"

// Where DigestBytes starts.
constexpr std::uint64_t kDigestStart = 14695981039346656037ULL;

struct OutputPlan {
  bool list = false;       // read and check everything as for a real run, write nothing
  bool noClobber = false;  // never replace a file: a taken name gets _2, _3, ...
  // Files take the names that the movie gives their ids (--names), known
  // only at the commit: each waits under a temporary name.
  bool lateNames = false;
};

// The temporary name of a file to be called `finalName`: hidden, in the
// same folder, unique to the process.
// TemporaryName("out/m1.jpg") == "out/.m1.jpg.zorbx-<pid>-<n>"
String TemporaryName(const String& finalName);

// Why a file may not take `name`: none when nothing or a regular file stands
// there, else ELOOP for a symbolic link, EISDIR for a folder, and
// Refusal::kNotRegularFile for anything else.
// NameRefused("/dev/null") == FileError{0, Refusal::kNotRegularFile}
FileError NameRefused(const String& name);

// What a file that a listing run does not keep would hold: its size and a
// 64-bit digest of its bytes, so that -n can tell it from a file at its
// name as a real run compares their bytes.
struct ListedBytes {
  std::uint64_t size = 0;
  std::uint64_t digest = 0;
  bool operator==(const ListedBytes& other) const { return size == other.size && digest == other.digest; }
};

// The digest of `count` bytes, continued from `digest` (that of the bytes
// before them); FNV-1a, the same on every platform.
// DigestBytes(nullptr, 0) == kDigestStart
std::uint64_t DigestBytes(const std::uint8_t* bytes, std::size_t count, std::uint64_t digest = kDigestStart);

// How many files of no name may wait open at once; past that, and with 0
// (as at the start), files are written under temporary names.
void SetMostUnnamedFiles(std::size_t most);

// A file written, waiting for its commit: with no name, kept by a
// descriptor, or under its temporary name. It is the one way to give the
// file up: destroyed or discarded, it removes the file.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  // The file under the temporary name `name`.
  explicit TemporaryFile(const String& name) : name_(name) {}
  // The file of no name that `descriptor` keeps (Temporaries::CreateUnnamed).
  static TemporaryFile Unnamed(int descriptor);
  // No file, for a listing run that would have written `bytes`.
  static TemporaryFile ForListing(const ListedBytes& bytes);
  ~TemporaryFile() { Discard(); }
  TemporaryFile(TemporaryFile&& other) noexcept
      : name_(other.name_),
        descriptor_(std::exchange(other.descriptor_, -1)),
        listed_(std::exchange(other.listed_, false)),
        bytes_(other.bytes_) {
    other.name_ = String();
  }
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Whether a file waits; none for a file of a run that writes nothing.
  bool Held() const { return name_.Length() > 0 || descriptor_ >= 0; }
  // For a listing run's file: what it would hold, when known (-n).
  bool Listed(ListedBytes& bytes) const {
    bytes = bytes_;
    return listed_;
  }
  // The temporary name; empty for a file of no name.
  const String& Name() const { return name_; }
  // The descriptor of a file of no name; -1 for a named one.
  int Descriptor() const { return descriptor_; }
  // Removes the file, if one waits.
  void Discard();
  // Lets the file go as it now stands, once the commit has given it its
  // final name; gives the temporary name it had (empty for none).
  String Release();

 private:
  String name_;
  int descriptor_ = -1;
  bool listed_ = false;
  ListedBytes bytes_;
};

// The bytes of the file that `file` holds for its commit, into `bytes`;
// false, with the reason, when they cannot all be read.
bool ReadWaitingFile(const TemporaryFile& file, std::string& bytes, FileError& error);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile() { Discard(); }  // removes a temporary file that nobody took
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the file that will become `finalName` (listing: an anonymous one),
  // making its folder when it is missing. False, with the reason, when the
  // temporary file cannot be made, or with `refuseNow` when `finalName` is
  // refused (unless the plan keeps every file, which then looks for another
  // name); the commit refuses it anyway.
  bool Open(const String& finalName, const OutputPlan& plan, FileError& error, bool refuseNow = false);
  BinaryFile& File() { return file_; }

  // Closes the file after its last byte: true only when no write since the
  // open failed and the close succeeded; otherwise the reason, and the
  // temporary file is gone. With `readBack`, that is opened first on the
  // file's bytes through a descriptor of its own and left at the first of
  // them (closed when the file failed).
  bool Finish(FileError& error, BinaryFile* readBack = nullptr);
  // Removes what was written.
  void Discard();
  // The finished file, waiting for its commit.
  TemporaryFile Release() { return std::move(temporary_); }
  // The size of what Finish closed.
  std::uint64_t Bytes() const { return bytes_; }

 private:
  // Opens the temporary file in `folder`, as it stands.
  bool Create(const String& finalName, const String& folder, const OutputPlan& plan, FileError& error);

  BinaryFile file_;
  TemporaryFile temporary_;
  std::uint64_t bytes_ = 0;
  bool digestListed_ = false;  // a listing run's file, for -n
};

#endif  // ZORBX_OUTPUT_OUTPUTFILE_HPP
