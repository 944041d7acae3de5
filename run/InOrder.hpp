// The ordered parallel loop of a run: records made on many threads, handed
// over in the order of the command line.
#ifndef ZORBX_RUN_INORDER_HPP
#define ZORBX_RUN_INORDER_HPP

#include <cstddef>
#include <functional>

#include "report/MovieRecord.hpp"

// Makes the records of items 0 to count - 1 with `make`, on up to `jobs`
// threads (at most 4 for each core), and hands each to `take` on the
// calling thread in order. At most 8 times `jobs` records are made or
// waiting at any time.
void ForEachInOrder(std::size_t count, int jobs, const std::function<MovieRecord(std::size_t)>& make,
                    const std::function<void(std::size_t, MovieRecord&)>& take);

#endif  // ZORBX_RUN_INORDER_HPP
