#include <malloc.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "extractor/Entry.hpp"
#include "extractor/OutputFiles.hpp"

// What the threads of -j and of the writers need is a small part of the
// usual 8 MiB of stack, and of a malloc arena of their own (64 MiB of
// address space each): a run of many threads takes neither for each.
constexpr std::size_t kThreadStack = 4 * 1024 * 1024;
constexpr int kMallocArenas = 4;

int main(int argc, char* argv[]) {
  // A reader of the report that goes away must not end the extraction.
  std::signal(SIGPIPE, SIG_IGN);
  mallopt(M_ARENA_MAX, kMallocArenas);
  pthread_attr_t threads;
  if (pthread_getattr_default_np(&threads) == 0) {
    pthread_attr_setstacksize(&threads, kThreadStack);
    pthread_setattr_default_np(&threads);
    pthread_attr_destroy(&threads);
  }
  CleanUpOnSignals();
  return RunZorbx(argc, argv, stdout, stderr);
}
