#include <csignal>
#include <cstdio>

#include "extractor/Entry.hpp"

int main(int argc, char* argv[]) {
  // A reader of the report that goes away must not end the extraction.
  std::signal(SIGPIPE, SIG_IGN);
  return RunZorbx(argc, argv, stdout, stderr);
}
