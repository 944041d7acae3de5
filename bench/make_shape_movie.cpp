// Writes the benchmark's movie of shapes, the SVG files that zorbx --shapes
// must write from it under the names it gives them, and those files' bytes
// one after another for the floor (pieces_to_files).
//   make_shape_movie OUTPUT.swf COUNT EXPECTED_DIR PIECES
//     COUNT DefineShape3 grids of 1 to 6 cells a side, ids 1 to COUNT.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/GridShape.hpp"
#include "binfile/Coding.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"
#include "vector/ShapeRecords.hpp"
#include "vector/Svg.hpp"

namespace {

// "dir/movie.swf" gives "movie"; zorbx names its files after that.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".swf") == 0 ? name.substr(0, name.size() - 4)
                                                                          : name;
}

int Run(const std::string& output, long count, const std::string& expectedDir,
        const std::string& piecesPath) {
  swftest::SwfBuilder movie;
  std::ofstream pieces(piecesPath, std::ios::binary | std::ios::trunc);
  const std::string base = expectedDir + "/" + BaseName(output);
  std::size_t bytes = 0;
  for (long i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint16_t>(i + 1);
    const swftest::Bytes body = bench::GridShape(1 + static_cast<int>(i % 6), static_cast<unsigned>(i), id);
    movie.LongTag(swftest::kDefineShape3, body);
    VectorShape shape;
    if (!ReadShapeTag(kTagDefineShape3, body.data(), body.size(), shape).ok()) {
      throw std::runtime_error("a shape does not read back");
    }
    const std::string svg = WriteShapeSvg(shape, nullptr).text;
    swftest::WriteFile(base + std::to_string(id) + ".svg", swftest::Bytes(svg.begin(), svg.end()));
    std::uint8_t length[4];
    EncodeFixed32(length, static_cast<std::uint32_t>(svg.size()));
    pieces.write(reinterpret_cast<const char*>(length), sizeof length);
    pieces.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    bytes += svg.size();
  }
  pieces.close();
  const swftest::Bytes built = movie.End().Build();
  swftest::WriteFile(output, built);
  if (!pieces) {
    throw std::runtime_error("cannot write " + piecesPath);
  }
  std::printf("%s: %zu bytes, %ld shapes, %zu SVG bytes\n", output.c_str(), built.size(), count, bytes);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const long count = argc == 5 ? std::strtol(argv[2], nullptr, 10) : 0;
  if (count < 1 || count > 65535) {
    std::fprintf(stderr, "use: make_shape_movie OUTPUT.swf COUNT EXPECTED_DIR PIECES\n");
    return 2;
  }
  try {
    return Run(argv[1], count, argv[3], argv[4]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_shape_movie: %s\n", e.what());
    return 1;
  }
}
