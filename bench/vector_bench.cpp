// Times the vector library on many shapes against the floor of writing the
// same SVG bytes as files, and on single shapes of growing size to show
// that the work grows linearly with the edges.
//   vector_bench [SHAPES [RUNS]]   default: 10000 shapes, 5 runs
// Prints the median seconds of each side, their ratio, then for each grid
// size its edges, median seconds, and time per edge relative to the first
// (which grows a little as the chaining's tables outgrow the caches).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/GridShape.hpp"
#include "tests/support/ShapeTags.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/Svg.hpp"

namespace {

using swftest::Bytes;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool WriteWhole(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    return false;
  }
  const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  char folder[] = "/tmp/vector_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) {
    return 1;
  }
  std::vector<Bytes> tags;
  std::vector<std::string> texts;
  std::size_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    tags.push_back(bench::GridShape(1 + i % 6, static_cast<unsigned>(i)));
    VectorShape shape;
    ReadShapeTag(kTagDefineShape3, tags.back().data(), tags.back().size(), shape);
    texts.push_back(WriteShapeSvg(shape, nullptr).text);
    bytes += texts.back().size();
  }
  std::vector<double> library;
  std::vector<double> floor;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < tags.size(); ++i) {
      VectorShape shape;
      ReadShapeTag(kTagDefineShape3, tags[i].data(), tags[i].size(), shape);
      if (!WriteWhole(std::string(folder) + "/s" + std::to_string(i) + ".svg",
                      WriteShapeSvg(shape, nullptr).text)) {
        return 1;
      }
    }
    library.push_back(Seconds(start));
    start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (!WriteWhole(std::string(folder) + "/f" + std::to_string(i) + ".svg", texts[i])) {
        return 1;
      }
    }
    floor.push_back(Seconds(start));
  }
  std::printf("%d shapes, %zu SVG bytes: read and written %.3f s, the bytes written alone %.3f s: %.2fx\n",
              count, bytes, Median(library), Median(floor), Median(library) / Median(floor));
  double first = 0;
  for (int cells : {50, 100, 200}) {
    const Bytes tag = bench::GridShape(cells, 1);
    std::vector<double> times;
    std::size_t edges = 0;
    std::size_t bytesOfOne = 0;
    for (int run = 0; run < runs; ++run) {
      const auto start = std::chrono::steady_clock::now();
      VectorShape shape;
      ReadShapeTag(kTagDefineShape3, tag.data(), tag.size(), shape);
      const std::size_t n = WriteShapeSvg(shape, nullptr).text.size();
      times.push_back(Seconds(start));
      edges = shape.layers[0].edges.size();
      bytesOfOne = n;
    }
    const double perEdge = Median(times) / static_cast<double>(edges);
    if (first == 0) {
      first = perEdge;
    }
    std::printf("grid %3d: %6zu edges, %8zu SVG bytes, %.4f s, per edge %.2f of the first\n", cells, edges,
                bytesOfOne, Median(times), perEdge / first);
  }
  const std::string clean = std::string("rm -rf ") + folder;
  return std::system(clean.c_str()) == 0 ? 0 : 1;
}
