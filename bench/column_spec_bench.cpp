// Times ApplyColumnSpec on specifications of growing numbers of items, to show
// how its cost grows: linear work takes about twice as long for twice the items.
//   column_spec_bench [RUNS [ITEMS...]]   default: 7 runs of 10000 20000 40000
// For each count it prints the median wall time of one call in seconds, the
// result's length, and the time relative to the first count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "strlib/ColumnSpec.hpp"
#include "strlib/String.hpp"

namespace {

// Every kind of item in turn, so that each path of the walk is taken.
std::string Specification(int items) {
  const char* const kItems[] = {"<ab>", "3-9 ", "40.6 ", "60-* ", "<>", "70-80 "};
  std::string spec;
  for (int i = 0; i < items; ++i) {
    spec += kItems[i % 6];
  }
  return spec;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) {
    counts.push_back(std::atoi(argv[i]));
  }
  if (counts.empty()) {
    counts = {10000, 20000, 40000};
  }
  if (runs < 1 || std::any_of(counts.begin(), counts.end(), [](int n) { return n < 1; })) {
    std::fprintf(stderr, "use: column_spec_bench [RUNS [ITEMS...]]\n");
    return 2;
  }
  const String source("The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::printf("%8s %12s %12s %8s\n", "items", "median s", "length", "ratio");
  double firstMedian = 0;
  for (const int items : counts) {
    const String spec(Specification(items).c_str());
    std::vector<double> seconds;
    int length = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      const String built = ApplyColumnSpec(source, spec);
      const auto end = std::chrono::steady_clock::now();
      seconds.push_back(std::chrono::duration<double>(end - start).count());
      length = built.Length();
    }
    const double median = Median(seconds);
    if (firstMedian == 0) {
      firstMedian = median;
    }
    std::printf("%8d %12.6f %12d %7.2fx\n", items, median, length, median / firstMedian);
  }
  return 0;
}
