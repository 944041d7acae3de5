// The writer threads change nothing that a run prints or leaves: every file
// and line is that of a walk that writes each file itself, whatever the
// number of writers and whatever the movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/Compress.hpp"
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

TEST(WriterPoolTest, EveryFileAndLineAsWithoutWriters) {
  const Bytes mixed = MixedMovie();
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

}  // namespace
