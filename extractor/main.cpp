#include <cstdio>

#include "extractor/Entry.hpp"

int main(int argc, char* argv[]) { return RunZorbx(argc, argv, stdout); }
