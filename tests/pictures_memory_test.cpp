// The largest pictures players accept go through in the same small memory as
// narrow ones: each run is a forked child whose peak resident memory comes
// back through wait4, measured against a child that does nothing. The
// inputs are made and the outputs checked in children too, so that this
// process stays as small as it began.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "pictures/Picture.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/PngFiles.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

// What a picture may take on top of the process: 4 MiB and a row, or twice
// that with the sanitizers' red zones around every block.
const long kAllowedGrowthKib = (4 * 1024 + 32) * (UnderSanitizer() ? 2 : 1);
// The whole child, its share of this process included; not checked under the
// sanitizers, whose shadow memory counts too.
constexpr long kAllowedPeakKib = 16 * 1024;
// Between a picture of 16 rows and one of 2048 rows of the same width.
constexpr long kAllowedRowsGrowthKib = 512;

struct ChildRun {
  int status = -1;  // the exit status, -1 when the child did not exit
  long peakKib = 0;
};

ChildRun RunInChild(const std::function<int()>& job) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(job());
  }
  ChildRun run;
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKib = usage.ru_maxrss;
  }
  return run;
}

// Writes a zlib stream of `height` rows of `rowBytes`, each made by `makeRow`,
// without holding more than a row.
bool WriteZlibRows(const std::string& path, std::uint32_t rowBytes, std::uint32_t height,
                   const std::function<void(std::uint32_t, std::uint8_t*)>& makeRow) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    return false;
  }
  z_stream stream{};
  deflateInit(&stream, 1);
  const std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[rowBytes]);
  std::uint8_t out[64 * 1024];
  bool ok = true;
  for (std::uint32_t y = 0; y <= height && ok; ++y) {
    const bool last = y == height;
    if (!last) {
      makeRow(y, row.get());
    }
    stream.next_in = row.get();
    stream.avail_in = last ? 0 : rowBytes;
    int status = Z_OK;
    do {
      stream.next_out = out;
      stream.avail_out = sizeof out;
      status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
      const std::size_t produced = sizeof out - stream.avail_out;
      ok = ok && std::fwrite(out, 1, produced, file) == produced;
    } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
  }
  deflateEnd(&stream);
  return std::fclose(file) == 0 && ok;
}

// Premultiplied pixels with their un-premultiplied values, for one pixel in four.
struct Sample {
  std::uint8_t a, r, g, b;        // as stored
  std::uint8_t outR, outG, outB;  // as written
} const kSamples[] = {
    {0, 0, 0, 0, 0, 0, 0},         {1, 1, 0, 1, 255, 0, 255},       {128, 3, 64, 127, 6, 128, 253},
    {128, 128, 0, 1, 255, 0, 2},   {200, 150, 0, 199, 191, 0, 254}, {2, 1, 2, 0, 128, 255, 0},
    {255, 9, 99, 199, 9, 99, 199}, {3, 1, 2, 3, 85, 170, 255},
};

// The stored ARGB pixel and the RGBA pixel it must give.
void LosslessPixel(std::uint32_t x, std::uint32_t y, std::uint8_t* argb, std::uint8_t* rgba) {
  if ((x + y) % 4 != 0) {
    const auto r = static_cast<std::uint8_t>(x & 0xFF);
    const auto g = static_cast<std::uint8_t>(y & 0xFF);
    const auto b = static_cast<std::uint8_t>((x ^ y) & 0xFF);
    argb[0] = 255, argb[1] = r, argb[2] = g, argb[3] = b;
    rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = 255;
    return;
  }
  const Sample& s = kSamples[(x / 4 + y) % 8];
  argb[0] = s.a, argb[1] = s.r, argb[2] = s.g, argb[3] = s.b;
  rgba[0] = s.outR, rgba[1] = s.outG, rgba[2] = s.outB, rgba[3] = s.a;
}

std::uint8_t AlphaAt(std::uint32_t x, std::uint32_t y) { return static_cast<std::uint8_t>(x * 3 + y * 5); }

// The child's side of a run: `encode` into `pngPath`, 0 when all went well.
int EncodeJob(const std::function<PictureResult(BinaryFile&)>& encode, const std::string& pngPath) {
  BinaryFile output;
  output.OpenWrite(pngPath.c_str());
  const PictureResult result = encode(output);
  output.Close();
  return result.problem == PictureProblem::kNone && output.Status() == FileOk
             ? 0
             : 10 + static_cast<int>(result.problem);
}

int EncodeLosslessJob(const std::string& dataPath, const std::string& pngPath, std::uint32_t width,
                      std::uint32_t height) {
  BinaryFile input;
  input.OpenRead(dataPath.c_str());
  // The plain header, then the zlib stream from the file.
  class LosslessSource : public ByteSource {
   public:
    LosslessSource(BinaryFile& stream, std::uint32_t width, std::uint32_t height)
        : stream_(stream),
          header_{5, static_cast<std::uint8_t>(width & 0xFF), static_cast<std::uint8_t>(width >> 8),
                  static_cast<std::uint8_t>(height & 0xFF), static_cast<std::uint8_t>(height >> 8)} {}
    ReadResult Read(std::uint8_t* buffer, std::size_t n) override {
      const std::size_t fromHeader = std::min(n, sizeof header_ - given_);
      std::copy_n(header_ + given_, fromHeader, buffer);
      given_ += fromHeader;
      const ReadResult rest = stream_.Read(buffer + fromHeader, n - fromHeader);
      return ReadResult{fromHeader + rest.count, rest.error};
    }

   private:
    BinaryFile& stream_;
    std::uint8_t header_[5];
    std::size_t given_ = 0;
  } data(input, width, height);
  return EncodeJob([&](BinaryFile& output) { return EncodeLosslessPng(data, 2, output); }, pngPath);
}

int EncodeJpegAlphaJob(const std::string& jpegPath, const std::string& alphaPath,
                       const std::string& pngPath) {
  BinaryFile jpeg;
  jpeg.OpenRead(jpegPath.c_str());
  BinaryFile alpha;
  alpha.OpenRead(alphaPath.c_str());
  // The file as a source of its own.
  class FileBytes : public ByteSource {
   public:
    explicit FileBytes(BinaryFile& file) : file_(file) {}
    ReadResult Read(std::uint8_t* buffer, std::size_t n) override { return file_.Read(buffer, n); }

   private:
    BinaryFile& file_;
  } alphaData(alpha);
  return EncodeJob([&](BinaryFile& output) { return EncodeJpegAlphaPng(jpeg, alphaData, output); }, pngPath);
}

// 0 when the PNG holds exactly `expected` at every pixel of its size.
int CheckPngJob(const std::string& pngPath, std::uint32_t width, std::uint32_t height,
                const std::function<void(std::uint32_t, std::uint32_t, std::uint8_t*)>& expected) {
  const DecodedPng png = DecodePng(ReadFile(pngPath));
  if (!png.ok || png.warned || png.width != static_cast<int>(width) ||
      png.height != static_cast<int>(height) || png.channels != 4 || png.bitDepth != 8) {
    return 2;
  }
  std::uint8_t want[4];
  std::size_t i = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x, i += 4) {
      expected(x, y, want);
      if (!std::equal(want, want + 4, png.pixels.begin() + static_cast<std::ptrdiff_t>(i))) {
        return 3;
      }
    }
  }
  return 0;
}

class PictureMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (UnderValgrind()) {
      GTEST_SKIP() << "peak memory means nothing under valgrind";
    }
    baseline_ = RunInChild([] { return 0; });
    ASSERT_EQ(baseline_.status, 0);
  }

  // Bounds one run's peak; `label` names it in the log.
  void ExpectSmall(const ChildRun& run, const std::string& label) {
    std::printf("%s: peak %ld KiB, %ld KiB over a child that does nothing\n", label.c_str(), run.peakKib,
                run.peakKib - baseline_.peakKib);
    EXPECT_EQ(run.status, 0) << label;
    EXPECT_LE(run.peakKib - baseline_.peakKib, kAllowedGrowthKib) << label;
    if (!UnderSanitizer()) {
      EXPECT_LE(run.peakKib, kAllowedPeakKib) << label;
    }
  }

  TempDir dir_;
  ChildRun baseline_;
};

TEST_F(PictureMemory, LargestLosslessPictureInSmallMemory) {
  struct Size {
    std::uint32_t width, height;
  } const sizes[] = {{8191, 16}, {8191, 2048}};
  ChildRun runs[2];
  for (int i = 0; i < 2; ++i) {
    const Size size = sizes[i];
    const std::string label = "lossless " + std::to_string(size.width) + " x " + std::to_string(size.height);
    SCOPED_TRACE(label);
    const std::string data = dir_ / "data", png = dir_ / "picture.png";
    const ChildRun made = RunInChild([&] {
      std::uint8_t rgba[4];
      const bool written =
          WriteZlibRows(data, 4 * size.width, size.height, [&](std::uint32_t y, std::uint8_t* row) {
            for (std::uint32_t x = 0; x < size.width; ++x) {
              LosslessPixel(x, y, row + 4 * x, rgba);
            }
          });
      return written ? 0 : 1;
    });
    ASSERT_EQ(made.status, 0);
    runs[i] = RunInChild([&] { return EncodeLosslessJob(data, png, size.width, size.height); });
    ExpectSmall(runs[i], label);
    const ChildRun checked = RunInChild([&] {
      std::uint8_t argb[4];
      return CheckPngJob(
          png, size.width, size.height,
          [&](std::uint32_t x, std::uint32_t y, std::uint8_t* rgba) { LosslessPixel(x, y, argb, rgba); });
    });
    EXPECT_EQ(checked.status, 0) << "2: not a good PNG of that size, 3: a pixel differs";
  }
  EXPECT_LE(runs[1].peakKib - runs[0].peakKib, kAllowedRowsGrowthKib);
}

TEST_F(PictureMemory, LargestJpegWithAlphaInSmallMemory) {
  struct Size {
    std::uint32_t width, height;
  } const sizes[] = {{8191, 16}, {8191, 2048}};
  ChildRun runs[2];
  for (int i = 0; i < 2; ++i) {
    const Size size = sizes[i];
    const std::string label =
        "JPEG and alpha " + std::to_string(size.width) + " x " + std::to_string(size.height);
    SCOPED_TRACE(label);
    const std::string jpeg = dir_ / "picture.jpg", alpha = dir_ / "alpha", png = dir_ / "picture.png";
    const ChildRun made = RunInChild([&] {
      WriteFile(jpeg,
                EncodeJpeg(TestPicture(static_cast<int>(size.width), static_cast<int>(size.height), 4), 80)
                    .complete);
      const bool written =
          WriteZlibRows(alpha, size.width, size.height, [&](std::uint32_t y, std::uint8_t* row) {
            for (std::uint32_t x = 0; x < size.width; ++x) {
              row[x] = AlphaAt(x, y);
            }
          });
      return written ? 0 : 1;
    });
    ASSERT_EQ(made.status, 0);
    runs[i] = RunInChild([&] { return EncodeJpegAlphaJob(jpeg, alpha, png); });
    ExpectSmall(runs[i], label);
    const ChildRun checked = RunInChild([&] {
      const Decoded colours = DecodeJpeg(ReadFile(jpeg));
      if (!colours.ok) {
        return 4;
      }
      return CheckPngJob(png, size.width, size.height,
                         [&](std::uint32_t x, std::uint32_t y, std::uint8_t* rgba) {
                           const std::size_t at = (std::size_t{y} * size.width + x) * 3;
                           std::copy_n(&colours.picture.rgb[at], 3, rgba);
                           rgba[3] = AlphaAt(x, y);
                         });
    });
    EXPECT_EQ(checked.status, 0) << "2: not a good PNG of that size, 3: a pixel differs, 4: no JPEG";
  }
  EXPECT_LE(runs[1].peakKib - runs[0].peakKib, kAllowedRowsGrowthKib);
}

}  // namespace
