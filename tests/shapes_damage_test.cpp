// Shape tags with bad data at the program's level: each gets its line, the
// line that tells what is wrong and no file, and the walk goes on; and
// every cut of a movie with shapes and a picture they show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ShapeMovies.hpp"
#include "tests/support/ShapeTags.hpp"
#include "tests/support/SvgSamples.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

const ShapeRect kBox = {0, 400, 0, 300};

// A square whose records name `fill0` and `line` at its first edge.
Bytes NamingStyles(std::vector<FillStyle> fills, std::vector<LineStyle> lines, int fill1, int line) {
  return ShapeTagBody(kTagDefineShape3, 1, kBox, fills, lines, [&](ShapeRecordWriter& w) {
    w.MoveChange(0, 0, -1, fill1, line).LineTo(400, 0).LineTo(400, 300).LineTo(0, 0);
    w.End();
  });
}

// A morph shape whose start edges are `start`'s and end edges `end`'s.
Bytes Morph(const RecordsFunction& start, const RecordsFunction& end) {
  return MorphShapeTagBody(kTagDefineMorphShape, 5, kBox, kBox, {{SolidFill(1, 2, 3), SolidFill(4, 5, 6)}},
                           {}, start, end);
}

void Triangle(ShapeRecordWriter& w, int fill1) {
  w.MoveChange(0, 0, -1, fill1, -1).LineTo(400, 0).LineTo(400, 300).LineTo(0, 0);
  w.End();
}

TEST(ShapeDamage, EachKindOfBadDataGetsItsLineAndNoFileAndTheWalkGoesOn) {
  const Bytes square = RectangleShape(kTagDefineShape3, 1, kBox, SolidFill(1, 2, 3));
  FillStyle unknown = SolidFill(1, 2, 3);
  unknown.type = 0x33;
  struct Case {
    const char* name;
    std::uint16_t code;
    Bytes body;
    const char* lines;  // before the good shape's after it
    const char* errors;
  } cases[] = {
      {"records that end early", kDefineShape3, Slice(square, 0, square.size() - 2),
       "DefineShape3 -> movie1.svg\nDamaged shape: its records end early.\n",
       "zorbx: movie1.svg: not written: Damaged shape: its records end early.\n"},
      {"style arrays that end early", kDefineShape3, Slice(square, 0, 12),
       "DefineShape3 -> movie1.svg\nDamaged shape: its records end early.\n",
       "zorbx: movie1.svg: not written: Damaged shape: its records end early.\n"},
      {"a fill style past its array", kDefineShape3,
       NamingStyles({SolidFill(1, 2, 3), SolidFill(3, 2, 1)}, {}, 3, -1),
       "DefineShape3 -> movie1.svg\nDamaged shape: style 3 is not defined.\n",
       "zorbx: movie1.svg: not written: Damaged shape: style 3 is not defined.\n"},
      {"a line style past its array", kDefineShape3,
       NamingStyles({SolidFill(1, 2, 3)}, {PlainLine(20, 0, 0, 0), PlainLine(40, 0, 0, 0)}, 1, 3),
       "DefineShape3 -> movie1.svg\nDamaged shape: style 3 is not defined.\n",
       "zorbx: movie1.svg: not written: Damaged shape: style 3 is not defined.\n"},
      {"a fill type not known", kDefineShape3, NamingStyles({unknown}, {}, 1, -1),
       "DefineShape3 -> movie1.svg\nDamaged shape: fill type 0x33 is not known.\n",
       "zorbx: movie1.svg: not written: Damaged shape: fill type 0x33 is not known.\n"},
      {"end edges fewer than the start's", kDefineMorphShape,
       Morph([](ShapeRecordWriter& w) { Triangle(w, 1); },
             [](ShapeRecordWriter& w) {
               w.MoveTo(0, 0).LineTo(400, 0);
               w.End();
             }),
       "DefineMorphShape -> movie5.svg\nDamaged shape: its end edges do not match its start edges.\n",
       "zorbx: movie5.svg: not written: Damaged shape: its end edges do not match its start edges.\n"},
      {"new styles in a morph shape", kDefineMorphShape,
       Morph(
           [](ShapeRecordWriter& w) {
             w.NewStyles(kTagDefineShape3, {SolidFill(1, 1, 1)}, {});
             Triangle(w, 1);
           },
           [](ShapeRecordWriter& w) { Triangle(w, -1); }),
       "DefineMorphShape -> movie5.svg\nDamaged shape: its records end early.\n",
       "zorbx: movie5.svg: not written: Damaged shape: its records end early.\n"},
      {"a tag with no whole id", kDefineShape3, {1}, "", ""},
      {"a morph tag with no whole id", kDefineMorphShape2, {}, "", ""},
  };
  const Bytes good = RectangleShape(kTagDefineShape, 9, kBox, SolidFill(9, 9, 9));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MovieRun run = RunOnMovie(
        SwfBuilder().LongTag(c.code, c.body).LongTag(kDefineShape, good).End().Build(), {"--shapes"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.lines, std::string(c.lines) + "DefineShape -> movie9.svg\n");
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.files.size(), 1u);
    EXPECT_EQ(run.files.count("movie9.svg"), 1u);
  }
}

// A shape tag of more than 16 MiB is not read: its line says so, and the
// one at the bound is read as any other.
TEST(ShapeDamage, ATagPastSixteenMebibytesIsTooLarge) {
  const Bytes square = RectangleShape(kTagDefineShape3, 1, kBox, SolidFill(1, 2, 3));
  const std::size_t bound = std::size_t{16} << 20;
  for (const std::size_t length : {bound, bound + 1}) {
    SCOPED_TRACE(length);
    // What follows the end record is no part of the shape.
    const Bytes body = Concat({square, Bytes(length - square.size(), 0)});
    const MovieRun run = RunOnMovie(SwfBuilder().LongTag(kDefineShape3, body).End().Build(), {"--shapes"});
    EXPECT_EQ(run.exitStatus, 0);
    if (length == bound) {
      EXPECT_EQ(run.lines, "DefineShape3 -> movie1.svg\n");
      EXPECT_EQ(run.files.count("movie1.svg"), 1u);
    } else {
      EXPECT_EQ(run.lines, "DefineShape3 -> movie1.svg\nShape too large: 16777217 bytes.\n");
      EXPECT_EQ(run.errors, "zorbx: movie1.svg: not written: Shape too large: 16777217 bytes.\n");
      EXPECT_EQ(run.files.size(), 0u);
    }
  }
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = text.find('\n', from) + 1;
    lines.push_back(text.substr(from, end - from));
    from = end;
  }
  return lines;
}

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

// Every cut: the whole run's lines up to the cut, but for those of the tag
// that the cut is in (damaged); then "Unexpected end of file.". Every SVG
// written is the whole run's, fills and all; none is left half written.
TEST(ShapeDamage, EveryCutOfAMovieWithShapesAndTheirPicture) {
  const SvgSample star = StarSample(true);
  const Bytes movie =
      SwfBuilder()
          .LongTag(kDefineBitsLossless, LosslessBody(BitmapSamplePicture()))
          .LongTag(kDefineShape3, RectangleShape(kTagDefineShape3, 1, kBox, BitmapFill(7)))
          .LongTag(kDefineMorphShape2, RectangleMorph(kTagDefineMorphShape2, 3, kBox, {100, 300, 100, 200},
                                                      {SolidFill(200, 0, 0), SolidFill(0, 0, 200, 128)}))
          .LongTag(star.tagCode, star.tagBody)
          .End()
          .Build();
  const MovieRun whole = RunOnMovie(movie, {"--shapes", "-a"});
  ASSERT_EQ(whole.exitStatus, 0);
  ASSERT_EQ(whole.lines,
            "DefineBitsLossless -> movie7.png\nDefineShape3 -> movie1.svg\nDefineMorphShape2 -> movie3.svg\n"
            "DefineMorphShape2 -> movie3_end.svg\nDefineShape4 -> movie2.svg\n");
  ASSERT_EQ(FileLinks(AsText(whole.files.at("movie1.svg"))), std::vector<std::string>{"movie7.png"});
  const std::vector<std::string> wholeLines = LinesOf(whole.lines);
  const std::size_t header = SwfBuilder().HeaderSize();
  // Sanitizers make each run slow: every third cut there.
  const std::size_t step = UnderSanitizer() ? 3 : 1;
  for (std::size_t cut = header; cut < movie.size(); cut += step) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const MovieRun run = RunOnMovie(Slice(movie, 0, cut), {"--shapes", "-a"});
    EXPECT_EQ(run.exitStatus, 0);
    std::vector<std::string> lines = LinesOf(run.lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Unexpected end of file.\n");
    lines.pop_back();
    if (!lines.empty() && StartsWith(lines.back(), "Damaged ")) {
      lines.pop_back();
      lines.pop_back();  // the damaged tag's own line
    }
    ASSERT_LE(lines.size(), wholeLines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i], wholeLines[i]);
    }
    for (const auto& [name, bytes] : run.files) {
      ASSERT_EQ(whole.files.count(name), 1u) << name;
      EXPECT_TRUE(bytes == whole.files.at(name)) << name << " differs from the whole run's";
    }
  }
}

}  // namespace
