// What a run of many movies has done so far, for the line of progress and
// the summary that ends the run, both on standard error.
#ifndef ZORBX_REPORT_SUMMARY_HPP
#define ZORBX_REPORT_SUMMARY_HPP

#include <cstdint>
#include <string>

#include "report/Kinds.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"

struct RunCounts {
  std::uint64_t movies = 0;  // reported
  std::uint64_t cut = 0;     // of those, ended before their End tag
  std::uint64_t notValid = 0;
  std::uint64_t unreadable = 0;  // could not be opened or read
  KindCounts files{};            // files written (or, listing, that would be), by kind
  std::uint64_t bytes = 0;       // their bytes
  std::uint64_t damaged = 0;     // items whose data is damaged, whether their file is kept or not
  std::uint64_t unchanged = 0;   // files that stood at their names already (-n)

  // Adds the movie of `record`, committed.
  void Add(const MovieRecord& record);
  // The files of all kinds.
  std::uint64_t Files() const;
};

// `bytes` in SI units, with one decimal from 1 kB on.
// SiBytes(1) == "1 byte", SiBytes(999) == "999 bytes", SiBytes(1250000) == "1.2 MB",
// SiBytes(999960) == "1.0 MB"
String SiBytes(std::uint64_t bytes);

// The summary of a run, without "zorbx: ", in the words of `listing` (files
// listed, not written): the movies and how those that failed ended, the
// files by kind and their bytes, what was damaged and what was kept
// unchanged; counts of 0 are left out.
// "182 movies (3 cut, 1 not valid): 254 pictures, 48 sounds, 1.2 GB written; 12 damaged"
String SummaryText(const RunCounts& counts, bool listing);

#endif  // ZORBX_REPORT_SUMMARY_HPP
