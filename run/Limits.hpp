// The limits that a run works within: the cores it may use, the open files
// and the address space that the system allows it, and the threads that fit.
#ifndef ZORBX_RUN_LIMITS_HPP
#define ZORBX_RUN_LIMITS_HPP

#include <cstddef>
#include <cstdint>

// The cores this process may run on; at least 1.
int CoresAvailable();

// The bytes of address space that each kind of memory the threads bring
// (their stacks, the malloc arenas) may take: a quarter of the limit on it,
// or 0 when there is no limit.
// Under `ulimit -v 409600`, AddressSpaceShare() == 100 << 20.
std::uint64_t AddressSpaceShare();

// Gives the threads that start from now on a smaller stack and the process
// fewer malloc arenas, each within the address space's share: a run of many
// threads takes neither for each. Call it before any thread starts.
void SetUpThreads();

// How many threads may start in the address space that a limit leaves the
// process, so that the movies have the rest; INT_MAX when there is no limit.
int ThreadsWithinAddressSpace();

// As many of `jobs` as the limit on open files lets run at once, each with
// every file it may open, after raising that limit as far as it goes.
// JobsWithinFileLimit(1) == 1
int JobsWithinFileLimit(int jobs);

// How many files of no name may wait open for their commit at once, beside
// what `jobs` readers and `writers` writers hold open, after raising the
// limit on open files for them as far as it goes: at most
// kMostUnnamedWanted, fewer under a lower hard limit, and the files past
// them are named. With no limit on open files it is kMostUnnamedWanted.
constexpr std::size_t kMostUnnamedWanted = 8192;
std::size_t UnnamedWithinFileLimit(int jobs, int writers);

// The writers a run has by default: up to 4, leaving a core to each movie
// read at once; none when no core is left over.
// DefaultWriters(15, 1) == 4, DefaultWriters(2, 1) == 1, DefaultWriters(1, 1) == 0, DefaultWriters(8, 8) == 0
int DefaultWriters(int cores, int jobs);

#endif  // ZORBX_RUN_LIMITS_HPP
