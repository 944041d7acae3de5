// Writes the benchmark's movies, all real libjpeg data, and optionally the
// images that zorbx must write from them, under the names it gives them.
//   make_bench_movie large OUTPUT.swf MEGABYTES [EXPECTED_DIR]
//     1920x1080 pictures: DefineBits images sharing one JPEGTables tag,
//     alternating with DefineBitsJPEG2 images, up to about MEGABYTES.
//   make_bench_movie small OUTPUT.swf COUNT [EXPECTED_DIR]
//     COUNT small pictures of a few KB, half of each kind.
//   make_bench_movie lossless OUTPUT.swf COUNT
//     COUNT DefineBitsLossless2 pictures of 256x256, each with pixels of its own.
//   make_bench_movie slow OUTPUT.swf SIDE
//     one DefineBitsLossless2 picture of SIDE x SIDE, slow to write as PNG.
// The movie is written as it is made, so the generator holds only the pictures.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;

struct Shape {
  int width;
  int height;
  int pictures;  // distinct pictures of each kind, used in turn
  int bitsQuality;
  int jpeg2Quality;
};

constexpr Shape kLarge = {1920, 1080, 4, 90, 92};
constexpr Shape kSmall = {160, 120, 32, 80, 85};

// One image tag as stored, and the one stream that extraction must give.
struct Image {
  std::uint16_t code;
  Bytes data;      // after the character id
  Bytes expected;  // the image file's bytes
};

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t less) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.end() - static_cast<std::ptrdiff_t>(less));
}

// The image kinds in turn: DefineBits pictures joined to `tables`, and
// DefineBitsJPEG2 pictures holding a tables stream and an image stream.
std::vector<Image> MakeImages(const Shape& shape, Bytes& tables) {
  std::vector<Image> images;
  for (int i = 0; i < shape.pictures; ++i) {
    const auto bits =
        swftest::EncodeJpeg(swftest::TestPicture(shape.width, shape.height, 2 * i + 1), shape.bitsQuality);
    if (i == 0) {
      tables = bits.tables;
    } else if (bits.tables != tables) {
      throw std::runtime_error("DefineBits pictures do not share their tables");
    }
    const auto two =
        swftest::EncodeJpeg(swftest::TestPicture(shape.width, shape.height, 2 * i + 2), shape.jpeg2Quality);
    // The image's start-of-image marker goes, the tables' end-of-image marker too.
    images.push_back(
        {swftest::kDefineBits, bits.image, swftest::Concat({Slice(tables, 0, 2), Slice(bits.image, 2, 0)})});
    images.push_back({swftest::kDefineBitsJpeg2, swftest::Concat({two.tables, two.image}),
                      swftest::Concat({Slice(two.tables, 0, 2), Slice(two.image, 2, 0)})});
  }
  return images;
}

class MovieWriter {
 public:
  explicit MovieWriter(const std::string& path) : file_(path, std::ios::binary | std::ios::trunc) {
    if (!file_) {
      throw std::runtime_error("cannot create " + path);
    }
  }
  void Put(const Bytes& bytes) {
    file_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Tag(std::uint16_t code, const Bytes& body) {
    Put(swftest::TagHeader(code, static_cast<std::uint32_t>(body.size())));
    Put(body);
  }
  void Finish() {
    file_.close();
    if (!file_) {
      throw std::runtime_error("cannot write the movie");
    }
  }

 private:
  std::ofstream file_;
};

std::size_t TagSize(std::size_t bodySize) { return (bodySize >= 63 ? 6 : 2) + bodySize; }

// "dir/movie.swf" gives "dir/movie"; zorbx names its images after that.
std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".swf") == 0 ? name.substr(0, name.size() - 4)
                                                                          : name;
}

int Run(const std::string& kind, const std::string& output, long amount, const std::string& expectedDir) {
  const Shape& shape = kind == "large" ? kLarge : kSmall;
  Bytes tables;
  const std::vector<Image> images = MakeImages(shape, tables);

  // How many image tags: a size for the large movie, a count for the small one.
  const swftest::SwfBuilder header = swftest::SwfBuilder().FrameArea(0, 0, shape.width, shape.height);
  const std::size_t fixed = header.HeaderSize() + TagSize(3) + TagSize(tables.size()) + TagSize(0) + 2;
  std::size_t size = fixed;
  std::size_t count = 0;
  if (kind == "large") {
    const std::size_t target = static_cast<std::size_t>(amount) * 1000 * 1000;
    while (size < target && count < 65535) {
      size += TagSize(2 + images[count % images.size()].data.size());
      ++count;
    }
  } else {
    count = static_cast<std::size_t>(amount);
    for (std::size_t i = 0; i < count; ++i) {
      size += TagSize(2 + images[i % images.size()].data.size());
    }
  }
  if (size > 0xFFFFFFFFU) {
    throw std::runtime_error("the movie would be too large for its header");
  }

  MovieWriter movie(output);
  const Bytes headerBytes = swftest::SwfBuilder(header).FileLength(static_cast<std::uint32_t>(size)).Build();
  movie.Put(headerBytes);
  movie.Tag(swftest::kSetBackgroundColor, {0xFF, 0xFF, 0xFF});
  movie.Tag(swftest::kJpegTables, tables);
  const std::string base = expectedDir.empty() ? "" : expectedDir + "/" + BaseName(output);
  for (std::size_t i = 0; i < count; ++i) {
    const Image& image = images[i % images.size()];
    const auto id = static_cast<std::uint16_t>(i + 1);
    movie.Tag(image.code, swftest::ImageBody(id, image.data));
    if (!base.empty()) {
      swftest::WriteFile(base + std::to_string(id) + ".jpg", image.expected);
    }
  }
  movie.Tag(swftest::kShowFrame, {});
  movie.Put(swftest::Word(swftest::kEnd));
  movie.Finish();
  std::printf("%s: %zu bytes, %zu images\n", output.c_str(), size, count);
  return 0;
}

// The zlib stream of a DefineBitsLossless2 picture of format 5: the test
// picture's colours, opaque, as premultiplied ARGB.
Bytes LosslessPixels(int side, int seed) {
  const swftest::Picture picture = swftest::TestPicture(side, side, seed);
  Bytes argb;
  argb.reserve(picture.rgb.size() / 3 * 4);
  for (std::size_t i = 0; i < picture.rgb.size(); i += 3) {
    argb.insert(argb.end(), {0xFF, picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]});
  }
  return swftest::Zlib(argb, 6);
}

int RunLossless(const std::string& kind, const std::string& output, long amount) {
  const int side = kind == "slow" ? static_cast<int>(amount) : 256;
  const long count = kind == "slow" ? 1 : amount;
  swftest::SwfBuilder movie;
  movie.FrameArea(0, 0, side, side);
  for (long i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint16_t>(i + 1);
    movie.LongTag(swftest::kDefineBitsLossless2,
                  swftest::ImageBody(id, swftest::LosslessData(5, side, side, LosslessPixels(side, id))));
  }
  MovieWriter writer(output);
  writer.Put(movie.Tag(swftest::kShowFrame, {}).End().Build());
  writer.Finish();
  std::printf("%s: %ld pictures of %dx%d\n", output.c_str(), count, side, side);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool lossless =
      argc >= 2 && (std::strcmp(argv[1], "lossless") == 0 || std::strcmp(argv[1], "slow") == 0);
  const bool kindOk =
      argc >= 2 && (lossless || std::strcmp(argv[1], "large") == 0 || std::strcmp(argv[1], "small") == 0);
  const long amount = argc >= 4 ? std::strtol(argv[3], nullptr, 10) : 0;
  // Ids are 16-bit, so at most 65535 images.
  if (!kindOk || (argc != 4 && argc != 5) || amount < 1 || amount > (lossless ? 8191 : 65535)) {
    std::fprintf(stderr,
                 "use: make_bench_movie large OUTPUT.swf MEGABYTES [EXPECTED_DIR]\n"
                 "     make_bench_movie small OUTPUT.swf COUNT [EXPECTED_DIR]\n"
                 "     make_bench_movie lossless OUTPUT.swf COUNT\n"
                 "     make_bench_movie slow OUTPUT.swf SIDE\n");
    return 2;
  }
  try {
    if (lossless) {
      return RunLossless(argv[1], argv[2], amount);
    }
    return Run(argv[1], argv[2], amount, argc == 5 ? argv[4] : "");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_bench_movie: %s\n", error.what());
    return 1;
  }
}
