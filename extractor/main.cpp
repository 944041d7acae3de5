/*
 * Sets up the process and exits with the status RunZorbx returns.
 */
#include "extractor/Entry.hpp"

int main(int argc, char* argv[]) {
  SetUpProcess();
  return RunZorbx(argc, argv, stdout, stderr);
}
