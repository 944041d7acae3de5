// A run over many movies: each read into its record, up to N at once, and
// each committed and reported in the order of the command line, so that
// what the run prints and leaves is that of one movie at a time.
#ifndef ZORBX_EXTRACTOR_BATCH_HPP
#define ZORBX_EXTRACTOR_BATCH_HPP

#include <cstddef>
#include <cstdint>
#include <functional>

#include "extractor/CommandLine.hpp"
#include "extractor/MovieRecord.hpp"
#include "extractor/OutputFiles.hpp"
#include "extractor/Report.hpp"

// The cores this process may run on.
int CoresAvailable();

// The bytes of address space that each kind of memory the threads bring
// (their stacks, the malloc arenas) may take: a quarter of the limit on it,
// or 0 when there is no limit.
// Under `ulimit -v 409600`, AddressSpaceShare() == 100 << 20.
std::uint64_t AddressSpaceShare();

// Makes the records of items 0 to count - 1 with `make`, on up to `jobs`
// threads (at most 4 for each core), and hands each to `take` on the
// calling thread in order. At most 8 times `jobs` records are made or
// waiting at any time.
void ForEachInOrder(std::size_t count, int jobs, const std::function<MovieRecord(std::size_t)>& make,
                    const std::function<void(std::size_t, MovieRecord&)>& take);

// Gives the files of `record` their final names, in report order.
void CommitRecord(MovieRecord& record, const OutputPlan& plan, RunNames& names);

// Every movie of `options`; gives the exit status.
int RunMovies(const Options& options, Output& output);

#endif  // ZORBX_EXTRACTOR_BATCH_HPP
