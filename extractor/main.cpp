#include <csignal>
#include <cstdio>

#include "extractor/Entry.hpp"
#include "extractor/OutputFiles.hpp"

int main(int argc, char* argv[]) {
  // A reader of the report that goes away must not end the extraction.
  std::signal(SIGPIPE, SIG_IGN);
  CleanUpOnSignals();
  return RunZorbx(argc, argv, stdout, stderr);
}
