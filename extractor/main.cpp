#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "extractor/Batch.hpp"
#include "extractor/Entry.hpp"
#include "extractor/OutputFiles.hpp"

// What the threads of -j and of the writers need is a small part of the
// usual 8 MiB of stack, and of a malloc arena of their own: a run of many
// threads takes neither for each.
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

int main(int argc, char* argv[]) {
  // A reader of the report that goes away must not end the extraction.
  std::signal(SIGPIPE, SIG_IGN);
  mallopt(M_ARENA_MAX, MallocArenas());
  pthread_attr_t threads;
  if (pthread_getattr_default_np(&threads) == 0) {
    pthread_attr_setstacksize(&threads, kThreadStack);
    pthread_setattr_default_np(&threads);
    pthread_attr_destroy(&threads);
  }
  CleanUpOnSignals();
  return RunZorbx(argc, argv, stdout, stderr);
}
