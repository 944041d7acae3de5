// A run over many movies: each read into its record, up to N at once, and
// each committed and reported in the order of the command line, so that
// what the run prints and leaves is that of one movie at a time.
#ifndef ZORBX_RUN_RUN_HPP
#define ZORBX_RUN_RUN_HPP

#include <cstddef>
#include <cstdint>

#include "output/Commit.hpp"
#include "output/OutputFile.hpp"
#include "report/MovieRecord.hpp"
#include "report/Output.hpp"
#include "run/Options.hpp"

// Exit statuses of a run.
enum ExitStatus : int {
  kExitOk = 0,
  kExitFailure = 1,  // a movie could not be opened or read, a file not written, or the report lost
  kExitUsage = 2,    // a wrong command line, or no movie
};

// The name that `item`'s file is to take before the commit's own rules:
// with the plan's lateNames, the name that the movie gives its id after the
// id, else the one the walk gave it.
String FinalWanted(const MovieRecord& record, const Item& item, const OutputPlan& plan);

// Gives the files of the first `upTo` items of `record` (all of them at
// most) their final names, in report order, from the first item that an
// earlier call left.
void CommitRecord(MovieRecord& record, const OutputPlan& plan, RunNames& names, std::size_t upTo = SIZE_MAX);

// Every movie of `options` (one at least), each reported to `output`; gives
// the exit status.
int RunMovies(const Options& options, Output& output);

#endif  // ZORBX_RUN_RUN_HPP
