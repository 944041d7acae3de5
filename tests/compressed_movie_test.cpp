// Compressed movies (-z): CWS with zlib and ZWS with LZMA, made in the test
// from uncompressed ones, give the uncompressed movie's lines and images;
// damaged and cut streams end as damaged and cut movies do.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using swftest::Bytes;
using swftest::Concat;
using swftest::ImageBody;
using swftest::Pattern;
using swftest::ReadFile;
using swftest::SwfBuilder;
using swftest::TempDir;
using swftest::WriteFile;
using namespace swftest;  // tag codes

const Bytes kBigImage = Concat({{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02}, Pattern(200000), {0xFF, 0xD9}});

Bytes ImagesMovie() {
  return SwfBuilder()
      .Tag(kJpegTables, kTinyTables)
      .Tag(kDefineBits, ImageBody(1, kTinyImage))
      .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTinyTables, kBigImage})))
      .LongTag(77, Pattern(3000))
      .Tag(kDefineBitsJpeg3, ImageBody(3, kTinyImage))
      .Tag(kDefineBits, ImageBody(4, kBigImage))
      .End()
      .Build();
}

// The note of ImagesMovie's DefineBitsJPEG3, which a run without -a reports and does not write.
const std::string kJpeg3PassedOver = "zorbx: movie.swf: 1 picture not written (-A writes them)\n";

using Outcome = swftest::MovieRun;

Outcome RunOn(const Bytes& movie, const std::vector<std::string>& options = {"-z"}) {
  return swftest::RunOnMovie(movie, options);
}

std::string WithSignature(std::string output, const std::string& signature) {
  const std::string label = "Signature : ";
  const auto at = output.find(label);
  return at == std::string::npos ? output : output.replace(at + label.size(), 3, signature);
}

TEST(CompressedMovieTest, CompressedFormsGiveTheUncompressedMoviesOutput) {
  const Bytes movies[] = {
      ImagesMovie(), SwfBuilder().Tag(kShowFrame, {}).End().Build(),
      SwfBuilder().Tag(kDefineBits, ImageBody(9, kBigImage)).Build(),  // no End tag
  };
  for (const Bytes& movie : movies) {
    const Outcome plain = RunOn(movie, {});
    const struct Form {
      const char* signature;
      Bytes bytes;
    } forms[] = {{"CWS", swftest::CompressCws(movie)},
                 {"CWS", swftest::CompressCws(movie, 0)},
                 {"ZWS", swftest::CompressZws(movie)}};
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(form.signature) + " of " + std::to_string(movie.size()) + " bytes");
      const Outcome run = RunOn(form.bytes);
      EXPECT_EQ(run.output, WithSignature(plain.output, form.signature));
      EXPECT_EQ(run.errors, plain.errors);
      EXPECT_EQ(run.exitStatus, plain.exitStatus);
      EXPECT_TRUE(run.files == plain.files);
    }
  }
}

TEST(CompressedMovieTest, UncompressedMovieIsTheSameWithTheOption) {
  const Outcome plain = RunOn(ImagesMovie(), {});
  const Outcome withOption = RunOn(ImagesMovie(), {"-z"});
  EXPECT_EQ(withOption.output, plain.output);
  EXPECT_TRUE(withOption.files == plain.files);
}

// A cut compressed movie decodes to the start of the movie, and ends as an
// uncompressed movie cut there does: the whole movie's lines up to the cut,
// then "Unexpected end of file.", exit status 0, every file the start of the
// whole movie's file (or of the data as stored).
TEST(CompressedMovieTest, EveryCutOfACompressedMovie) {
  const Bytes movie = SwfBuilder()
                          .Tag(kJpegTables, kTinyTables)
                          .Tag(kDefineBits, ImageBody(1, kTinyImage))
                          .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTinyTables, kTinyImage})))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, Pattern(300)))
                          .End()
                          .Build();
  const Outcome whole = RunOn(movie, {});
  const std::string wholeLines = swftest::WalkLines(whole.output);
  for (const Bytes& compressed : {swftest::CompressCws(movie), swftest::CompressZws(movie)}) {
    const std::string signature(compressed.begin(), compressed.begin() + 3);
    for (std::size_t cut = 3; cut < compressed.size(); ++cut) {
      SCOPED_TRACE(signature + " cut at " + std::to_string(cut));
      const Outcome run = RunOn(Bytes(compressed.begin(), compressed.begin() + static_cast<long>(cut)));
      EXPECT_EQ(run.exitStatus, 0);
      if (run.output == WithSignature(whole.output, signature)) {
        // Cut in zlib's check or LZMA's end marker: every byte of the movie is there.
        EXPECT_GT(cut + 8, compressed.size());
        EXPECT_TRUE(run.files == whole.files);
        continue;
      }
      const std::string ending = "Unexpected end of file.\n";
      ASSERT_GE(run.output.size(), ending.size());
      EXPECT_EQ(run.output.substr(run.output.size() - ending.size()), ending);
      const std::string lines = swftest::WalkLines(run.output);
      if (lines != "<no header report>") {
        const std::string before = lines.substr(0, lines.size() - ending.size());
        EXPECT_EQ(wholeLines.compare(0, before.size(), before), 0) << lines;
      }
      // Where the cut takes the two bytes that the joining drops, movie2.jpg
      // holds the start of the data as stored.
      const Bytes stored = Concat({kTinyTables, kTinyImage});
      for (const auto& [name, bytes] : run.files) {
        ASSERT_EQ(whole.files.count(name), 1U) << name;
        EXPECT_TRUE(IsPrefix(bytes, whole.files.at(name)) ||
                    (name == "movie2.jpg" && IsPrefix(bytes, stored)))
            << name;
      }
    }
  }
}

TEST(CompressedMovieTest, DamagedStreamInTheMiddleOfAnImage) {
  const Bytes movie = ImagesMovie();
  const Outcome plain = RunOn(movie, {});
  Bytes cws = swftest::CompressCws(movie, 0);
  // The length's complement of the stored block that holds the middle of
  // the last image no longer fits its length.
  const std::size_t block = swftest::StoredBlockAt(cws, movie.size() - 100000);
  cws[block + 3] ^= 0x01;
  const Outcome run = RunOn(cws);
  EXPECT_EQ(run.exitStatus, 1);
  const std::string lines = swftest::WalkLines(run.output);
  EXPECT_EQ(lines.substr(lines.size() - 45), "DefineBits -> movie4.jpg\nError reading file.\n");
  EXPECT_EQ(run.errors, "zorbx: movie.swf: its compressed data is damaged\n" + kJpeg3PassedOver);
  // What was read of the picture before the damage is not kept as the picture.
  EXPECT_EQ(run.files.count("movie4.jpg"), 0U);
  EXPECT_TRUE(run.files.at("movie2.jpg") == plain.files.at("movie2.jpg"));
}

// zlib's check of the data follows the End tag: a movie whose check fails
// is damaged although every tag was read.
TEST(CompressedMovieTest, DamagedChecksumAfterTheEndTag) {
  const Outcome plain = RunOn(ImagesMovie(), {});
  Bytes cws = swftest::CompressCws(ImagesMovie());
  cws.back() ^= 0x80;
  const Outcome run = RunOn(cws);
  EXPECT_EQ(run.output, WithSignature(plain.output, "CWS") + "Error reading file.\n");
  EXPECT_EQ(run.errors, "zorbx: movie.swf: its compressed data is damaged\n" + kJpeg3PassedOver);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_TRUE(run.files == plain.files);
}

// An LZMA end marker ends the data, whatever length the header claims: a
// whole movie whose header claims more reads as its uncompressed and zlib
// forms do, to its End tag and no further.
TEST(CompressedMovieTest, ZwsWhoseHeaderClaimsMoreThanItsDataHolds) {
  const Bytes whole = ImagesMovie();
  const std::uint32_t real = static_cast<std::uint32_t>(whole.size());
  for (const std::uint32_t claimed : {real + 1, real + 1000, 0xFFFFFFFFU}) {
    Bytes movie = whole;
    const Bytes length = swftest::DWord(claimed);
    std::copy(length.begin(), length.end(), movie.begin() + 4);
    const Outcome plain = RunOn(movie, {});
    ASSERT_EQ(plain.exitStatus, 0);
    ASSERT_EQ(plain.errors, kJpeg3PassedOver);
    for (const Bytes& form : {swftest::CompressCws(movie), swftest::CompressZws(movie)}) {
      const std::string signature(form.begin(), form.begin() + 3);
      SCOPED_TRACE(signature + " claiming " + std::to_string(claimed) + " bytes");
      const Outcome run = RunOn(form);
      EXPECT_EQ(run.output, WithSignature(plain.output, signature));
      EXPECT_EQ(run.errors, kJpeg3PassedOver);
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_TRUE(run.files == plain.files);
    }
  }
}

// The program reads the file 64 KiB at a time, and the LZMA decoder reads
// what follows the 17 bytes before the LZMA data 64 KiB at a time: wherever
// the file ends around the end of one of those reads, a whole movie reads
// whole.
TEST(CompressedMovieTest, ZwsEndingAnywhereAroundTheReadBlocks) {
  constexpr std::size_t kBlock = 64 * 1024;
  constexpr std::size_t kBeforeTheData = 17;
  const auto movieWith = [](const Bytes& noise) {
    return SwfBuilder()
        .Tag(kDefineBitsJpeg2, ImageBody(1, kTinyImage))
        .LongTag(77, noise)
        .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
        .End()
        .Build();
  };
  const auto fileSize = [&movieWith](const Bytes& noise) {
    return swftest::CompressZws(movieWith(noise), 0).size();
  };
  for (const std::size_t blockEnd : {kBlock, 2 * kBlock}) {
    const auto payloads = swftest::NoiseMeasuring(blockEnd - 8, blockEnd + kBeforeTheData + 8, fileSize);
    for (const auto& [size, noise] : payloads) {
      SCOPED_TRACE("a file of " + std::to_string(size) + " bytes");
      const Bytes zws = swftest::CompressZws(movieWith(noise), 0);
      ASSERT_EQ(zws.size(), size);
      const Outcome run = RunOn(zws);
      EXPECT_EQ(run.lines, "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie2.jpg\n");
      EXPECT_EQ(run.errors, "");
      EXPECT_EQ(run.exitStatus, 0);
      EXPECT_TRUE(run.files ==
                  (std::map<std::string, Bytes>{{"movie1.jpg", kTinyImage}, {"movie2.jpg", kTinyImage}}));
    }
  }
}

// An LZMA end marker damaged in its last byte, after every byte that the
// header declares: the data ends at that size, so nothing after it is
// judged, in a tiny movie and wherever the LZMA data ends around the first
// 64 KiB block that the decoder reads. (zlib's check is judged, above.)
TEST(CompressedMovieTest, ZwsDamagedPastItsDeclaredBytesAnywhereAroundTheReadBlock) {
  constexpr std::size_t kBlock = 64 * 1024;
  constexpr std::size_t kBeforeTheData = 17;
  const auto movieWith = [](const Bytes& noise) {
    return SwfBuilder()
        .Tag(kDefineBitsJpeg2, ImageBody(1, kTinyImage))
        .LongTag(77, noise)
        .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
        .End()
        .Build();
  };
  const auto fileSize = [&movieWith](const Bytes& noise) {
    return swftest::CompressZws(movieWith(noise), 0).size();
  };
  std::map<std::size_t, Bytes> payloads =
      swftest::NoiseMeasuring(kBlock + kBeforeTheData - 12, kBlock + kBeforeTheData + 12, fileSize);
  payloads[0] = {};
  for (const auto& [size, noise] : payloads) {
    Bytes zws = swftest::CompressZws(movieWith(noise), 0);
    zws.back() ^= 0xFF;
    SCOPED_TRACE("a file of " + std::to_string(zws.size()) + " bytes");
    const Outcome run = RunOn(zws);
    EXPECT_EQ(run.lines, "DefineBits2 -> movie1.jpg\nDefineBits2 -> movie2.jpg\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
  }
  Bytes tiny = swftest::CompressZws(SwfBuilder().Tag(kDefineBitsJpeg2, ImageBody(1, {1})).End().Build(), 0);
  tiny.back() ^= 0xFF;
  ASSERT_EQ(tiny.size(), 46u);
  const Outcome run = RunOn(tiny);
  EXPECT_EQ(run.lines, "DefineBits2 -> movie1.jpg\n");
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.exitStatus, 0);
}

// A movie sent through a FIFO cannot be moved in by seeking: the tags that
// the walk passes over, one of them longer than what is read ahead, are
// read through, and every form reads as from a file.
TEST(CompressedMovieTest, EveryFormThroughAFifo) {
  const Bytes movie = SwfBuilder()
                          .Tag(kDefineBits, ImageBody(1, kTinyImage))
                          .LongTag(77, Pattern(3000))
                          .Tag(kDefineBitsJpeg2, ImageBody(2, kTinyImage))
                          .LongTag(77, Pattern(300000))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, kBigImage))
                          .End()
                          .Build();
  const Bytes forms[] = {movie, swftest::CompressCws(movie), swftest::CompressZws(movie)};
  for (const Bytes& form : forms) {
    SCOPED_TRACE(std::string(form.begin(), form.begin() + 3));
    const Outcome fromFile = RunOn(form);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "movie.swf").c_str(), 0600), 0);
    const swftest::Feeder feeder(form, dir / "movie.swf");
    const swftest::RunResult run = swftest::RunZorbxProgram(dir.Path(), {"-z", "movie"});
    EXPECT_EQ(run.output, fromFile.output);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exitStatus, 0);
    for (const auto& [name, bytes] : fromFile.files) {
      EXPECT_TRUE(ReadFile(dir / name) == bytes) << name;
    }
  }
}

TEST(CompressedMovieTest, LzmaDictionaries) {
  struct Case {
    const char* label;
    std::uint32_t dictionary;
    bool read;
  } cases[] = {
      {"64 MiB", 64U << 20, true},
      {"64 MiB and a byte", (64U << 20) + 1, false},
      {"4 GiB less one", 0xFFFFFFFFU, false},
  };
  const Bytes movie = ImagesMovie();
  const Outcome plain = RunOn(movie, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes zws = swftest::CompressZws(movie);
    const Bytes dictionary = swftest::DWord(c.dictionary);
    std::copy(dictionary.begin(), dictionary.end(), zws.begin() + swftest::kZwsPropertiesOffset + 1);
    const Outcome run = RunOn(zws);
    if (c.read) {
      EXPECT_EQ(run.output, WithSignature(plain.output, "ZWS"));
      EXPECT_EQ(run.exitStatus, 0);
      continue;
    }
    EXPECT_EQ(run.output.substr(run.output.find("Filesize")),
              "Filesize  : " + std::to_string(movie.size()) + " bytes\nError reading file.\n");
    EXPECT_EQ(run.errors, "zorbx: movie.swf: asks for an LZMA dictionary of " + std::to_string(c.dictionary) +
                              " bytes, more than the 67108864 allowed\n");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(run.files.empty());
  }
}

TEST(CompressedMovieTest, LzmaPropertiesThatNoDecoderTakes) {
  Bytes zws = swftest::CompressZws(ImagesMovie());
  zws[swftest::kZwsPropertiesOffset] = 225;  // lc, lp and pb pack into 0 to 224
  const Outcome run = RunOn(zws);
  EXPECT_NE(run.output.find("bytes\nError reading file.\n"), std::string::npos);
  EXPECT_EQ(run.errors, "zorbx: movie.swf: its compressed data is damaged\n");
  EXPECT_EQ(run.exitStatus, 1);
}

TEST(CompressedMovieTest, EmptyStreams) {
  const Bytes header = {'F', 'W', 'S', 6, 8, 0, 0, 0};
  const Bytes cases[] = {
      {'C', 'W', 'S', 6, 8, 0, 0, 0},             // nothing after the header
      swftest::CompressCws(header),               // a whole stream of nothing
      swftest::CompressZws(header),               // the same with LZMA
      {'Z', 'W', 'S', 6, 8, 0, 0, 0, 0, 0, 0, 0}  // cut before the properties
  };
  for (const Bytes& movie : cases) {
    SCOPED_TRACE(std::string(movie.begin(), movie.begin() + 3) + " of " + std::to_string(movie.size()));
    const Outcome run = RunOn(movie);
    EXPECT_EQ(run.output.substr(run.output.size() - 24), "Unexpected end of file.\n");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.files.empty());
  }
}

}  // namespace
