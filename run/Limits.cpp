#include "run/Limits.hpp"

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "output/FileError.hpp"

namespace {

// What one movie may hold open at once: its media files, its input, a
// picture and the picture's read-back; and what the process holds besides.
constexpr rlim_t kFilesPerJob = kMostMediaFilesOpen + 8;
constexpr rlim_t kFilesBesideJobs = 16;
// What one writer may hold open: the file it writes, and the read-back
// JPEG files of the alpha PNGs queued for it.
constexpr rlim_t kFilesPerWriter = 20;

// What the threads of -j and of the writers need is a small part of the
// usual 8 MiB of stack, and of a malloc arena of their own.
constexpr std::size_t kThreadStack = 4 * 1024 * 1024;
constexpr int kMallocArenas = 4;
// The address space that each arena beside the first reserves at once.
constexpr std::uint64_t kArenaSpace = 64 * 1024 * 1024;

// Under a limit on the address space, the arenas take their share of it at
// most, as the threads' stacks do.
int MallocArenas() {
  const std::uint64_t share = AddressSpaceShare();
  if (share == 0) {
    return kMallocArenas;
  }
  return static_cast<int>(std::min<std::uint64_t>(1 + share / kArenaSpace, kMallocArenas));
}

}  // namespace

int CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

std::uint64_t AddressSpaceShare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 0;
  }
  return std::max<std::uint64_t>(limit.rlim_cur / 4, 1);
}

void SetUpThreads() {
  mallopt(M_ARENA_MAX, MallocArenas());
  pthread_attr_t threads;
  if (pthread_getattr_default_np(&threads) == 0) {
    pthread_attr_setstacksize(&threads, kThreadStack);
    pthread_setattr_default_np(&threads);
    pthread_attr_destroy(&threads);
  }
}

// A thread that finds no memory ends the run, where fewer threads only make
// it slower.
int ThreadsWithinAddressSpace() {
  const std::uint64_t share = AddressSpaceShare();
  if (share == 0) {
    return INT_MAX;
  }
  std::size_t stack = 8 << 20;
  pthread_attr_t threads;
  if (pthread_getattr_default_np(&threads) == 0) {
    pthread_attr_getstacksize(&threads, &stack);
    pthread_attr_destroy(&threads);
  }
  return static_cast<int>(std::min<std::uint64_t>(share / std::max<std::size_t>(stack, 1), INT_MAX));
}

// More jobs than fit would fail to create files that fewer create, and -j N
// must write what -j 1 writes.
int JobsWithinFileLimit(int jobs) {
  rlimit limit{};
  if (jobs <= 1 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return jobs;
  }
  const rlim_t wanted = kFilesBesideJobs + kFilesPerJob * static_cast<rlim_t>(jobs);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    const rlimit raised{std::min(wanted, limit.rlim_max), limit.rlim_max};
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
    }
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
    return jobs;
  }
  const rlim_t fit =
      limit.rlim_cur > kFilesBesideJobs ? (limit.rlim_cur - kFilesBesideJobs) / kFilesPerJob : 0;
  return static_cast<int>(std::max<rlim_t>(fit, 1));
}

std::size_t UnnamedWithinFileLimit(int jobs, int writers) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return 0;
  }
  const rlim_t held = kFilesBesideJobs + kFilesPerJob * static_cast<rlim_t>(std::max(jobs, 1)) +
                      kFilesPerWriter * static_cast<rlim_t>(std::max(writers, 0));
  const rlim_t wanted = held + kMostUnnamedWanted;
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    const rlimit raised{std::min(wanted, limit.rlim_max), limit.rlim_max};
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
    }
  }
  if (limit.rlim_cur == RLIM_INFINITY) {
    return kMostUnnamedWanted;
  }
  return limit.rlim_cur > held
             ? static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur - held, kMostUnnamedWanted))
             : 0;
}

int DefaultWriters(int cores, int jobs) { return std::max(0, std::min(4, cores - jobs)); }
