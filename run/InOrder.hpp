// The ordered parallel loop of a run: records made on many threads, handed
// over in the order of the command line.
#ifndef ZORBX_RUN_INORDER_HPP
#define ZORBX_RUN_INORDER_HPP

#include <cstddef>
#include <functional>

#include "report/MovieRecord.hpp"

// What the records made ahead of the one being handed over may hold, as
// MovieRecord::HeldBytes counts it: 32 MiB, about 100,000 files' lines.
constexpr std::size_t kLookAheadBytes = std::size_t{32} << 20;
// And how many records at most, whatever they hold.
constexpr std::size_t kMostAhead = std::size_t{1} << 16;

// Makes the records of items 0 to count - 1 with `make`, on up to `jobs`
// threads (at most 4 for each core), and hands each to `take` on the
// calling thread in order. A thread starts the next item while the records
// made and waiting hold less than `lookAhead` bytes (and are fewer than
// kMostAhead), or while fewer items than threads are ahead of the one
// waited for: one slow item holds up the hand-over, not the making.
// With `lookAhead` 1, at most `jobs` items are made or waiting at once
// beyond those taken.
void ForEachInOrder(std::size_t count, int jobs, const std::function<MovieRecord(std::size_t)>& make,
                    const std::function<void(std::size_t, MovieRecord&)>& take,
                    std::size_t lookAhead = kLookAheadBytes);

#endif  // ZORBX_RUN_INORDER_HPP
