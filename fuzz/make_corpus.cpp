// Writes the seed corpora of the fuzz targets, one folder per target:
//   make_fuzz_corpus fuzz/corpus
// Movies come from the test support (real JPEG data from libjpeg, kept to
// small pictures), texts from the cases the library's tests know.
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Compress.hpp"
#include "tests/support/JpegStreams.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

namespace fs = std::filesystem;
using namespace swftest;

using Seeds = std::vector<std::pair<std::string, Bytes>>;

// The small tables and image streams of the walk tests.
const Bytes& kTables = kTinyTables;
// kTables and kImage are references bound to the test support's arrays, so nothing is copied here
// and a change to those arrays changes the seeds built from them.
const Bytes& kImage = kTinyImage;

// Returns whole movies as pairs of file name and bytes. The fixed list comes first; the
// DefineBitsJPEG2 layouts, the picture tags and the compressed forms are appended after it,
// because they are assembled from the pieces made on the way. A name becomes a file name in
// WriteSeeds, so it has to be unique within the list.
Seeds Movies() {
  const JpegStreams first = EncodeJpeg(TestPicture(16, 16, 1), 50);
  // Encoded with the same size and the same last argument as the first picture, because in
  // demo_layout.swf its image data follows the first picture's tables and has none of its own.
  const JpegStreams second = EncodeJpeg(TestPicture(16, 16, 2), 50);
  // This one differs in size and setting, so it goes only into DefineBitsJPEG2 tags, which bring
  // their own tables or the complete stream.
  const JpegStreams third = EncodeJpeg(TestPicture(24, 16, 3), 60);
  // A stream that carries its own table segment: FF D8, then FF DB with length 00 04, which counts
  // its own two bytes and AA BB. kImage is joined without its first two bytes, since the start
  // marker is already there, and so must hold at least two.
  const Bytes whole =
      Concat({{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0xAA, 0xBB}, Bytes(kImage.begin() + 2, kImage.end())});
  // The cut and huge seeds use Raw with a hand-made header, so that the announced length can
  // disagree with the bytes that follow: cut_in_tables.swf announces 100 and gives 6. In
  // cut_in_long_length.swf the bytes 3F 03 form the word 0x033F, which is tag code 12 with length
  // 0x3F; that value calls for a four-byte length, of which only two bytes are present.
  Seeds seeds = {
      {"no_images.swf", SwfBuilder()
                            .Tag(kSetBackgroundColor, {0x10, 0x20, 0x30})
                            .Tag(kShowFrame, {})
                            .LongTag(77, Repeat(0x55, 40))
                            .End()
                            .Build()},
      // The demo's layout: shared tables, both DefineBitsJPEG2 layouts and a
      // DefineBitsJPEG3 picture, with real JPEG data.
      {"demo_layout.swf",
       SwfBuilder()
           .Tag(kSetBackgroundColor, {0xFF, 0xFF, 0xFF})
           .Tag(kJpegTables, first.tables)
           .Tag(kDefineBits, ImageBody(1, first.image))
           .Tag(kDefineBits, ImageBody(2, second.image))
           .Tag(kDefineBitsJpeg2, ImageBody(3, Concat({third.tables, third.image})))
           .Tag(kDefineBitsJpeg2, ImageBody(4, Concat({{0xFF, 0xD9, 0xFF, 0xD8}, third.complete})))
           .Tag(kDefineBitsJpeg3,
                ImageBody(5, Concat({DWord(static_cast<std::uint32_t>(first.complete.size())),
                                     first.complete,
                                     {0x78, 0x01}})))
           .Tag(kShowFrame, {})
           .End()
           .Build()},
      {"tables_bits_bits2.swf", SwfBuilder()
                                    .Tag(kJpegTables, kTables)
                                    .Tag(kDefineBits, ImageBody(1, kImage))
                                    .Tag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                                    .End()
                                    .Build()},
      {"two_tables.swf", SwfBuilder()
                             .Tag(kJpegTables, kTables)
                             .Tag(kDefineBits, ImageBody(1, kImage))
                             .Tag(kJpegTables, {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x03, 0x42, 0xFF, 0xD9})
                             .Tag(kDefineBits, ImageBody(2, kImage))
                             .End()
                             .Build()},
      {"long_headers.swf", SwfBuilder()
                               .LongTag(kJpegTables, kTables)
                               .LongTag(kDefineBits, ImageBody(1, kImage))
                               .LongTag(kDefineBitsJpeg2, ImageBody(2, Concat({kTables, kImage})))
                               .LongTag(kDefineBitsJpeg3, ImageBody(3, kImage))
                               .LongTag(kEnd, {})
                               .Build()},
      {"short_image_tags.swf", SwfBuilder()
                                   .Tag(kDefineBits, {})
                                   .Tag(kDefineBits, {0x05})
                                   .Tag(kDefineBits, {0x05, 0x00})
                                   .Tag(kDefineBits, {0x06, 0x00, 0xFF})
                                   .Tag(kDefineBits, {0x07, 0x00, 0xFF, 0xD8})
                                   .Tag(kDefineBitsJpeg2, {0x08})
                                   .Tag(kDefineBitsJpeg3, {})
                                   .End()
                                   .Build()},
      {"short_tables.swf", SwfBuilder()
                               .Tag(kJpegTables, kTables)
                               .Tag(kJpegTables, {0xEE, 0xEE, 0xEE})
                               .Tag(kDefineBits, ImageBody(1, whole))
                               .Tag(kJpegTables, {0xFF, 0xD8, 0xFF, 0xD9})
                               .Tag(kDefineBits, ImageBody(2, kImage))
                               .End()
                               .Build()},
      {"bits_before_tables.swf", SwfBuilder().Tag(kDefineBits, ImageBody(4, whole)).End().Build()},
      {"jpeg3_then_bits.swf",
       SwfBuilder()
           .Tag(kDefineBitsJpeg3, ImageBody(7, Concat({DWord(16), kImage, {0x78, 0x9C}})))
           .Tag(kDefineBits, ImageBody(8, kImage))
           .End()
           .Build()},
      {"after_end.swf", SwfBuilder()
                            .Tag(kShowFrame, {})
                            .End()
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Raw({0x12, 0x34, 0x56})
                            .Build()},
      {"same_id.swf", SwfBuilder()
                          .Tag(kDefineBits, ImageBody(3, kImage))
                          .Tag(kDefineBitsJpeg2, ImageBody(3, {0xFF, 0xD8, 0x01, 0x02}))
                          .Tag(kDefineBits, ImageBody(65535, kImage))
                          .End()
                          .Build()},
      {"cut_in_image.swf",
       SwfBuilder().Raw(Concat({TagHeader(kDefineBits, 8), Word(6), {0xFF, 0xD8, 0x01}})).Build()},
      {"cut_in_long_length.swf", SwfBuilder().Raw({0x3F, 0x03, 0x10, 0x00}).Build()},
      {"cut_in_tables.swf",
       SwfBuilder().Raw(Concat({TagHeader(kJpegTables, 100), {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02}})).Build()},
      {"huge_bits.swf",
       SwfBuilder().Raw(Concat({LongTagHeader(kDefineBits, 0xFFFFFFFFU), Word(1), kImage})).Build()},
      {"huge_bits2.swf",
       SwfBuilder().Raw(Concat({LongTagHeader(kDefineBitsJpeg2, 0x80000000U), Word(1), kImage})).Build()},
      {"huge_tables.swf",
       SwfBuilder().Raw(Concat({LongTagHeader(kJpegTables, 0xFFFFFFFFU), kTables})).Build()},
      {"huge_skip.swf", SwfBuilder()
                            .Tag(kDefineBits, ImageBody(1, kImage))
                            .Raw(LongTagHeader(77, 0xFFFFFFFFU))
                            .Raw({0x00})
                            .Build()},
      {"no_end.swf",
       SwfBuilder()
           .Raw(Concat({TagHeader(kShowFrame, 0), TagHeader(kSetBackgroundColor, 3), {1, 2, 3}}))
           .Build()},
      {"header_only_cut.swf", Bytes{'F', 'W', 'S', 0x06, 0x20, 0x00, 0x00, 0x00, 0x78, 0x00}},
      {"wide_rect.swf", SwfBuilder()
                            .FrameArea(-30, -1, 32767, 65535)
                            .FrameRate(0xF8, 0x1D)
                            .FrameCount(65535)
                            .Version(255)
                            .End()
                            .Build()},
      {"compressed_signature.swf", SwfBuilder().Signature("CWS").End().Build()},
      {"two_bytes.swf", Bytes{'F', 'W'}},
      {"empty.swf", Bytes{}},
  };
  // The DefineBitsJPEG2 data that the joining meets: tables and image, a
  // whole stream, odd segment lengths, other formats, cuts.
  const Bytes jpeg2Data[] = {
      Concat({{0xFF, 0xD9, 0xFF, 0xD8}, whole}),
      Concat({{0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x02, 0xFF, 0xD9}, kImage}),
      whole,
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x01, 0xFF, 0xD9, 0xFF, 0xD8, 0x42},
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40, 0x01, 0x02},
      {0xFF, 0xD8, 0x12, 0xD9, 0xFF, 0xD8},
      {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 'I', 'H'},
      {'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00},
      Concat({kTables, {0xFF}}),
      {0xFF, 0xD8, 0xFF, 0xDB, 0x00},
  };
  // Kept as a named builder because the loop adds to it tag by tag and its movie is built twice,
  // once plain and once compressed.
  SwfBuilder layouts;
  // The ten entries get the ids 10 to 19. Distinct ids matter because the extractor names its
  // files by id, so a repeated one would make two tags share a file.
  std::uint16_t id = 10;
  for (const Bytes& data : jpeg2Data) {
    layouts.Tag(kDefineBitsJpeg2, ImageBody(id++, data));
  }
  // The End tag is added only here; the later Build for the compressed seed relies on it and must
  // come after this line.
  seeds.emplace_back("jpeg2_layouts.swf", layouts.End().Build());

  // Every kind of picture tag that -a writes, good and damaged.
  const Bytes alpha = Zlib(Bytes(16 * 16, 0x80));
  // Two colours of three bytes each. The lossless picture that uses them passes 1 as its last
  // argument, the number of colours less one.
  const Bytes table = {10, 20, 30, 200, 100, 50};
  // Rows of the lossless pictures are padded to four bytes: picture 4 is 3 pixels wide, so its
  // rows are 0 1 0 and 1 1 0 with a zero after each. Picture 7 has one four-byte colour, 1 2 3 4,
  // and its row 0 1 uses index 1, which lies past that table. Picture 8 claims 8192 pixels with no
  // data, and picture 9 has neither JPEG nor alpha data. Picture 2 takes jpeg2Data[6], the start
  // of a PNG file, by position, so reordering that array changes this seed.
  const Bytes pictures =
      SwfBuilder()
          .Tag(kDefineBitsJpeg3, ImageBody(1, Jpeg3Data(first.complete, alpha)))
          .Tag(kDefineBitsJpeg3, ImageBody(2, Jpeg3Data(jpeg2Data[6], alpha)))
          .Tag(kDefineBitsJpeg4, ImageBody(3, Jpeg3Data(second.complete, alpha, true)))
          .Tag(kDefineBitsLossless,
               ImageBody(4, LosslessData(3, 3, 2, Zlib(Concat({table, {0, 1, 0, 0, 1, 1, 0, 0}})), 1)))
          .Tag(kDefineBitsLossless, ImageBody(5, LosslessData(4, 1, 1, Zlib({0x7C, 0x10, 0, 0}))))
          .Tag(kDefineBitsLossless2, ImageBody(6, LosslessData(5, 2, 1, Zlib({128, 64, 32, 0, 0, 0, 0, 0}))))
          .Tag(kDefineBitsLossless2, ImageBody(7, LosslessData(3, 2, 1, Zlib({1, 2, 3, 4, 0, 1, 0, 0}), 0)))
          .Tag(kDefineBitsLossless, ImageBody(8, LosslessData(5, 8192, 1, {})))
          .Tag(kDefineBitsJpeg3, ImageBody(9, Jpeg3Data({}, {})))
          .End()
          .Build();
  seeds.emplace_back("all_pictures.swf", pictures);
  // Compressed forms, which -z reads.
  seeds.emplace_back("cws_pictures.swf", CompressCws(pictures));
  // Level 0 makes zlib store the data instead of deflating it, so the tag bytes stand unchanged
  // inside the compressed movie.
  seeds.emplace_back("cws_stored_layouts.swf", CompressCws(layouts.Build(), 0));
  // The extractor target runs each input twice: without -z it expects a CWS or ZWS movie to be
  // rejected, and with -z it expects the movie to be walked. One compressed seed therefore reaches
  // both paths.
  seeds.emplace_back("zws_pictures.swf", CompressZws(pictures));
  return seeds;
}

// Each a specification, then the source after a NUL byte.
Seeds ColumnSpecs() {
  // Six characters, so the ranges can end before, at or past the end: 5-9 gives "ef", 7-9 gives
  // nothing, and 3.05 asks for positions 3 to 7 and gives "cdef".
  const std::string abc = "abcdef";
  // Long enough for several pieces in one specification: its case builds "Name: ABCDEFGHIJ,
  // KLMNOTUVWXYZ".
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Many cases come in near pairs around one rule. 1-*<x> is accepted, but 1.3<x> is not, because
  // only an item ending in * may be followed at once. 1-007 is accepted, while 00-* fails since
  // its number is zero. 99999999999-99999999999 is valid and builds the empty text, but with a
  // last digit of 8 the range runs backwards and is rejected, although both ends lie far past the
  // source.
  const std::pair<std::string, std::string> cases[] = {
      {"", abc},
      {"   ", abc},
      {"3-3", abc},
      {"1-12", abc},
      {"2-100", abc},
      {"3.05", abc},
      {"1-*", abc},
      {"<>", abc},
      {"<a><b>", abc},
      {"1-*<x>", abc},
      {"<a b>1-2", abc},
      {" 1-3  4.2 ", abc},
      {"1-007", abc},
      {"2-4", abc},
      {"4-*", abc},
      {"5-9", abc},
      {"7-9", abc},
      {"3-3 1-1", abc},
      {"<[>1.2 <]>", abc},
      {"<<1-2>", abc},
      {"<Name: >1-10 <, >11.5 20-*", letters},
      {"99999999999-99999999999", abc},
      {"1.99999999999", abc},
      {"2147483648-*", abc},
      {"5", abc},
      {"5-", abc},
      {"5.", abc},
      {"5-3", abc},
      {"0-3", abc},
      {"0.2", abc},
      {"2.0", abc},
      {"00-*", abc},
      {"1-*5", abc},
      {"1-5*", abc},
      {"1.3<x>", abc},
      {"1-3<x>", abc},
      {"<abc", abc},
      {"<a>b", abc},
      {"1,3", abc},
      {"1-2\t3-4", abc},
      {"99999999999-99999999998", abc},
  };
  Seeds seeds;
  int n = 0;
  for (const auto& [spec, source] : cases) {
    char name[32];
    // Seeds are named by position, spec01 to spec41, as the specifications hold characters unfit
    // for file names. Inserting a case renames those after it.
    std::snprintf(name, sizeof name, "spec%02d", ++n);
    // The zero byte is where fuzz::Cut splits the input. An empty specification leaves it as the
    // first byte, and Cut then gives an empty first text.
    seeds.emplace_back(name, Concat({Text(spec), {0}, Text(source)}));
  }
  return seeds;
}

// A separator, an occurrence, a two-byte number, then two texts.
Seeds TextCases() {
  // The fields after the name follow the order of the bytes in the seed; the name only becomes the
  // file name.
  struct Case {
    const char* name;
    char sep;
    // Signed, so that a case can ask for -1, which is written as the byte FF.
    signed char occurrence;
    std::uint16_t number;
    // A std::string rather than a literal, so that format_long can compute its text: 1500 + 1 +
    // 600 = 2101 bytes.
    std::string first;
    std::string second;
  } cases[] = {
      {"capture_key", ',', 1, 12, "key=value;", "key=@;"},
      {"capture_pairs", '=', 3, 0, "a=1,b=2", "@=@,@=@"},
      {"capture_shortest", '-', 1, 7, "a-b-c", "@-c"},
      {"capture_wildcards", '@', 2, 1, "ab@cd", "@@"},
      {"capture_empty", ';', 2, 65535, ";b", "@;@"},
      {"capture_case", '=', 1, 99, "Key=1", "key=@"},
      {"fields", ',', 4, 3, "a,b,,d", "x@"},
      {"fields_trailing", ',', 2, 2, "a,", ","},
      {"trim_blanks", ' ', 1, 5, "  a b  ", "\t x"},
      {"trim_high", ' ', 1, 5, "x\xE9", "\x80\x81 y \xFF"},
      {"format_percent", '%', -1, 255, "50% of %s and %d%%", "%"},
      {"format_long", ':', 1, 4096, std::string(1500, 'z') + ":" + std::string(600, 'q'), "@:@"},
  };
  Seeds seeds;
  for (const Case& c : cases) {
    // The casts are needed because a braced list of bytes refuses a narrowing conversion from
    // char. The second text has no terminator and runs to the end of the input.
    seeds.emplace_back(c.name,
                       Concat({{static_cast<std::uint8_t>(c.sep), static_cast<std::uint8_t>(c.occurrence)},
                               Word(c.number),
                               Text(c.first),
                               {0},
                               Text(c.second)}));
  }
  return seeds;
}

// Empties the folder before writing, so seeds that were renamed or dropped do not linger; other
// inputs saved there are deleted too. A missing folder is no error. Failures of these two
// filesystem calls throw, and nothing here catches them.
void WriteSeeds(const fs::path& folder, const Seeds& seeds) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : seeds) {
    WriteFile((folder / name).string(), bytes);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // Checked before anything else, since the calls below delete folders under the given path.
  if (argc != 2) {
    std::fprintf(stderr, "use: make_fuzz_corpus FOLDER\n");
    return 2;
  }
  const fs::path root = argv[1];
  // Each call replaces only its own subfolder, so other content of the root stays. The root itself
  // need not exist, because create_directories makes missing parents as well.
  WriteSeeds(root / "extractor", Movies());
  WriteSeeds(root / "column_spec", ColumnSpecs());
  WriteSeeds(root / "text", TextCases());
  return 0;
}
