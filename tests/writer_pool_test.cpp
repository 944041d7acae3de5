// The writer threads change nothing that a run prints or leaves: every file
// and line is that of a walk that writes each file itself, whatever the
// number of writers and whatever the movie.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

Bytes Cut(const Bytes& movie, std::size_t less) { return Slice(movie, 0, movie.size() - less); }

// Tables, DefineBits and DefineBitsJPEG2 pictures, some longer than every
// buffer of the program, some sharing their id; tables that change while a
// picture that uses the first ones may still be being written.
Bytes MixedMovie() {
  const Bytes otherTables = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x07, 0x07, 0xFF, 0xD9};
  const Bytes scan = Pattern(300000);
  const Bytes image = Concat({{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, scan, {0xFF, 0xD9}});
  return SwfBuilder()
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineBits, ImageBody(1, image))
      .Tag(kJpegTables, otherTables)
      .Tag(kDefineBits, ImageBody(5, image))
      .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTinyTables, image})))
      .Tag(kDefineBits, ImageBody(1, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(3, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({image, scan})))
      .Tag(kDefineBitsJpeg2, ImageBody(4, StoredPicture(7, 1, 70000)))
      .End()
      .Build();
}

// Lossless pictures of each version and JPEG pictures with alpha, whose PNGs
// the writers make, some damaged, some sharing their id.
Bytes PngMovie() {
  constexpr int kWidth = 64;
  constexpr int kHeight = 48;
  const JpegStreams jpeg = EncodeJpeg(TestPicture(kWidth, kHeight, 3), 80);
  const Bytes alpha = Pattern(kWidth * kHeight);
  const Bytes argb = Pattern(kWidth * kHeight * 4);
  // Two table entries, rows padded to 64 bytes.
  const Bytes mapped = Zlib(Concat({{10, 20, 30, 200, 100, 50}, Bytes(kWidth * kHeight, 1)}));
  const Bytes cut = Slice(Zlib(argb), 0, 100);
  SwfBuilder builder;
  for (std::uint16_t id = 1; id <= 12; ++id) {
    builder.Tag(kDefineBitsLossless2,
                ImageBody(id, LosslessData(5, kWidth, kHeight, Zlib(Pattern(argb.size() + id)))));
    builder.Tag(kDefineBitsLossless,
                ImageBody(static_cast<std::uint16_t>(id + 100), LosslessData(3, kWidth, kHeight, mapped, 1)));
    builder.Tag(kDefineBitsJpeg3,
                ImageBody(static_cast<std::uint16_t>(id + 200), Jpeg3Data(jpeg.complete, Zlib(alpha))));
  }
  return builder.Tag(kDefineBitsLossless2, ImageBody(7, LosslessData(5, kWidth, kHeight, cut)))
      .Tag(kDefineBitsJpeg3, ImageBody(300, Jpeg3Data(jpeg.complete, Slice(Zlib(alpha), 0, 30))))
      .Tag(kDefineBitsLossless2, ImageBody(3, LosslessData(5, kWidth, kHeight, Zlib(argb))))
      .End()
      .Build();
}

TEST(WriterPoolTest, EveryFileAndLineAsWithoutWriters) {
  const Bytes mixed = MixedMovie();
  const Bytes pngs = PngMovie();
  const Bytes sameId = PictureMovie(3, std::vector<std::uint16_t>(40, 0), 5000);
  struct Case {
    const char* label;
    Bytes movie;
    std::vector<std::string> options;
  } const cases[] = {
      {"pictures larger than the buffers, ids shared", mixed, {}},
      {"the same, every picture kept", mixed, {"-n"}},
      {"one id for forty pictures", sameId, {}},
      {"one id, every picture kept", sameId, {"-n"}},
      {"cut inside a large picture", Cut(mixed, 400000), {}},
      {"cut inside the last picture", Cut(mixed, 30000), {}},
      {"compressed, held for the writers", CompressCws(mixed), {"-z"}},
      {"compressed and cut", Cut(CompressCws(mixed), 1000), {"-z"}},
      {"PNGs, some damaged, ids shared", pngs, {"-a"}},
      {"PNGs, every one kept", pngs, {"-a", "-n"}},
      {"PNGs, cut inside one", Cut(pngs, 2000), {"-a"}},
      {"PNGs, compressed, held for the writers", CompressCws(pngs), {"-a", "-z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> none = c.options;
    none.push_back("--writers=0");
    const MovieRun alone = RunOnMovie(c.movie, none);
    ASSERT_FALSE(alone.files.empty());
    for (const char* writers : {"--writers=1", "--writers=2", "--writers=8"}) {
      SCOPED_TRACE(writers);
      std::vector<std::string> options = c.options;
      options.push_back(writers);
      const MovieRun run = RunOnMovie(c.movie, options);
      EXPECT_EQ(run.output, alone.output);
      EXPECT_EQ(run.errors, alone.errors);
      EXPECT_EQ(run.exitStatus, alone.exitStatus);
      EXPECT_TRUE(run.files == alone.files);
    }
  }
}

// The PNGs of lossless pictures and of JPEG pictures' alpha are made on the
// writers, not only by the walk, as long as their pixels fit the room for
// pictures in flight (16 MiB of RGBA); a larger one is made by the walk.
// strace tells the thread of each write; the walk's is the one that reads
// the movie.
TEST(WriterPoolTest, PicturesAreMadeOnTheWritersWithinTheirRoom) {
  const std::string strace = RequiredTool("strace");
  const JpegStreams jpeg = EncodeJpeg(TestPicture(64, 48, 3), 80);
  SwfBuilder lossless;
  SwfBuilder alpha;
  for (std::uint16_t id = 1; id <= 24; ++id) {
    lossless.Tag(kDefineBitsLossless2,
                 ImageBody(id, LosslessData(5, 64, 48, Zlib(Pattern(64 * 48 * 4 + id)))));
    alpha.Tag(kDefineBitsJpeg3, ImageBody(id, Jpeg3Data(jpeg.complete, Zlib(Pattern(64 * 48 + id)))));
  }
  // 2049 x 2048 pixels of RGBA: just past 16 MiB.
  const Bytes past = SwfBuilder()
                         .Tag(kDefineBitsLossless2,
                              ImageBody(1, LosslessData(5, 2049, 2048, Zlib(Bytes(2049 * 2048 * 4, 0)))))
                         .End()
                         .Build();
  struct Case {
    const char* label;
    Bytes movie;
    bool onWriters;  // whether some file is written by a thread other than the walk's
  } const cases[] = {
      {"lossless pictures", lossless.End().Build(), true},
      {"JPEG pictures with alpha", alpha.End().Build(), true},
      {"a lossless picture past the room", past, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteFile(dir / "movie.swf", c.movie);
    RunOptions options;
    const std::string trace = dir / "trace";
    options.wrapper = {strace, "-f", "-y", "-o", trace, "-e", "trace=read,write"};
    const RunResult run = RunZorbxProgram(dir.Path(), {"-a", "--writers=2", dir / "movie"}, options);
    ASSERT_EQ(run.exitStatus, 0) << run.errors;
    const Bytes traced = ReadFile(trace);
    std::set<std::string> readers;
    std::set<std::string> writers;
    const std::string folder = dir.Path() + "/";
    std::istringstream lines(std::string(traced.begin(), traced.end()));
    for (std::string line; std::getline(lines, line);) {
      // "<thread> read(3</folder/movie.swf>, ..." or "<thread> write(4</folder/...>, ..."
      const std::size_t space = line.find(' ');
      const std::size_t open = line.find('<');
      if (space == std::string::npos || open == std::string::npos ||
          line.compare(open + 1, folder.size(), folder) != 0) {
        continue;
      }
      const std::string thread = line.substr(0, space);
      const std::string file =
          line.substr(open + 1 + folder.size(), line.find('>', open) - open - 1 - folder.size());
      if (line.find(" read(", space) != std::string::npos && file == "movie.swf") {
        readers.insert(thread);
      } else if (line.find(" write(", space) != std::string::npos && file != "movie.swf") {
        writers.insert(thread);
      }
    }
    ASSERT_EQ(readers.size(), 1U);
    ASSERT_FALSE(writers.empty());
    EXPECT_EQ(std::any_of(writers.begin(), writers.end(),
                          [&](const std::string& thread) { return readers.count(thread) == 0; }),
              c.onWriters);
  }
}

}  // namespace
