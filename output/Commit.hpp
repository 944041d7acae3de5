// The commit: a file written under its temporary name takes its final name,
// in report order, on one thread. A regular file at the name is replaced
// (its other links keep their bytes); anything else is left as it is.
#ifndef ZORBX_OUTPUT_COMMIT_HPP
#define ZORBX_OUTPUT_COMMIT_HPP

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "output/FileError.hpp"
#include "output/OutputFile.hpp"
#include "strlib/String.hpp"

// The names that files of this run have taken, for the commit. Names are
// kept as 64-bit hashes, so that a run over a whole archive holds a few
// bytes per file; two names that share one (a chance of one in 2^64 for a
// pair) are not to be met in any run.
class RunNames {
 public:
  bool Written(const String& name) const { return written_.count(Hash(name)) > 0; }
  void Add(const String& name) { written_.insert(Hash(name)); }
  // A listing run's: the bytes of the file listed under `name`, which is
  // written (Add) too; known only under -n.
  void AddListed(const String& name, const ListedBytes& bytes) { listed_[Hash(name)] = bytes; }
  bool Listed(const String& name, ListedBytes& bytes) const;

 private:
  static std::uint64_t Hash(const String& name);

  std::unordered_set<std::uint64_t> written_;
  std::unordered_map<std::uint64_t, ListedBytes> listed_;
};

struct Commit {
  String file;             // the name it took, or would have
  FileError error;         // why it could not take it
  bool replaced = false;   // it replaced a file written earlier in this run
  bool unchanged = false;  // a file with its bytes stood at the name, and was kept (-n)
};

// Whether a regular file stands at `name` with the bytes of `temporary`:
// the sizes compared first, the bytes only when the sizes are equal.
// Nothing but a regular file is opened. For a listing run's file, whether
// the file listed under `name` earlier in the run, or else the regular file
// at it, has the bytes it would hold, by their digest.
bool SameBytes(const TemporaryFile& temporary, const String& name, const RunNames& names);

// `wanted` with "_<n>" before its extension.
// Numbered("out/m1.jpg", 2) == "out/m1_2.jpg", Numbered("a.b/m", 3) == "a.b/m_3"
String Numbered(const String& wanted, int n);

// Gives `temporary` (none held when listing) the name `wanted`, or with the
// plan's noClobber the first of `wanted`, its `_2`, `_3`, ... that no file
// has taken, or that a regular file of the same bytes has, which is then
// kept as it is (unchanged); the temporary file is gone afterwards in every
// case.
Commit CommitFile(TemporaryFile temporary, const String& wanted, const OutputPlan& plan, RunNames& names);

#endif  // ZORBX_OUTPUT_COMMIT_HPP
