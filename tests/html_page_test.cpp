// The page of a run (--html) without a browser: its pieces (escaping,
// links, cuts, fonts' samples, the thumbnails' sizes, the fonts' families) on records built
// here, and whole runs: the command line, -l, -j, pages of 500 movies and a
// page that cannot take its name.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "fonts/FontSample.hpp"
#include "report/HtmlPage.hpp"
#include "report/HtmlText.hpp"
#include "report/Utf8Text.hpp"
#include "tests/support/ArchiveMovies.hpp"
#include "tests/support/TestFiles.hpp"

namespace {

using namespace swftest;

std::string AsText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  // The search goes on one character after each find, so overlapping finds count too: "aa" is in
  // "aaa" twice.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The input is plain text and not markup, so an "&amp;" in it is escaped again and shows as those
// five characters. Each stray byte becomes one U+FFFD, and the character after it is still
// escaped: the byte 0xFF before '<' must not swallow it. The overlong slash gives two, one for
// each of its bytes.
TEST(HtmlPieces, HtmlTextEscapesMarkupAndMendsUtf8) {
  struct Case {
    std::string text;
    std::string html;
  } cases[] = {
      {"plain", "plain"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\"><img src=x onerror=alert(1)>", "&quot;&gt;&lt;img src=x onerror=alert(1)&gt;"},
      {"a'b&c", "a&#39;b&amp;c"},
      {"&amp;", "&amp;amp;"},
      {"\xFF<", "\xEF\xBF\xBD&lt;"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '/'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HtmlText(c.text), c.html);
  }
}

TEST(HtmlPieces, FileLinksStayInsideTheFolder) {
  struct Case {
    const char* folder;
    std::string file;
    // Empty where no link may be made: a path with an empty, "." or ".." part, no file name, no
    // folder given, or a file elsewhere. "outside/m1.jpg" starts with the letters of "out" but is
    // not in that folder.
    std::string link;
  } cases[] = {
      {"out", "out/movie1.jpg", "./movie1.jpg"},
      {"out/", "out/movie1.jpg", "./movie1.jpg"},
      {"a/b", "a/b/m-1_x~.png", "./m-1_x~.png"},
      {"out", "out/javascript:x.png", "./javascript%3Ax.png"},
      {"out", "out/a b\"<'>.svg", "./a%20b%22%3C%27%3E.svg"},
      {"out", "out/%2e%2e1.ttf", "./%252e%252e1.ttf"},
      {"out", "out/\xC3\xA9\xFF.txt", "./%C3%A9%FF.txt"},
      {"out", "out/sub/m1.jpg", "./sub/m1.jpg"},
      {"out", "out/../m1.jpg", ""},
      {"out", "out/sub/../../m1.jpg", ""},
      {"out", "out/./m1.jpg", ""},
      {"out", "out//m1.jpg", ""},
      {"out", "other/m1.jpg", ""},
      {"out", "outside/m1.jpg", ""},
      {"out", "out/", ""},
      {"", "m1.jpg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(FileLink(c.folder, String(c.file.c_str())), c.link);
  }
}

TEST(HtmlPieces, FirstCodePointsCutsWholeCharacters) {
  struct Case {
    std::string text;
    // Counted in code points, not bytes: two of "h\xC3\xA9llo" are three bytes. A text with fewer
    // comes back whole.
    std::size_t most;
    std::string cut;
  } cases[] = {
      {"hello", 3, "hel"},
      {"hello", 5, "hello"},
      {"hello", 9, "hello"},
      {"h\xC3\xA9llo", 2, "h\xC3\xA9"},
      {"\xE2\x82\xAC\xE2\x82\xAC", 1, "\xE2\x82\xAC"},
      {"\xF0\x9F\x98\x80x", 1, "\xF0\x9F\x98\x80"},
      {"", 3, ""},
      {std::string(10, '\x80'), 2, std::string(8, '\x80')},  // no lead byte: 4 bytes a code point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstCodePoints(c.text, c.most), c.cut);
  }
}

// Font files store their numbers with the highest byte first.
Bytes Be16(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes Be32(std::uint32_t v) {
  return Concat({Be16(static_cast<std::uint16_t>(v >> 16)), Be16(static_cast<std::uint16_t>(v))});
}

// An sfnt of one table, 'cmap', of the subtables given as (platform,
// encoding, bytes).
struct Subtable {
  std::uint16_t platform, encoding;
  Bytes bytes;
};
// Lays out the 'cmap' header, then one record for each subtable, then the subtables themselves in
// the same order, and puts a font header in front.
Bytes FontWithCmap(const std::vector<Subtable>& subtables) {
  Bytes cmap = Concat({Be16(0), Be16(static_cast<std::uint16_t>(subtables.size()))});
  // Offsets count from the start of the 'cmap' table: 4 bytes of header and 8 for each record come
  // first. With two subtables the first starts at 20.
  std::uint32_t offset = 4 + 8 * static_cast<std::uint32_t>(subtables.size());
  Bytes bodies;
  for (const Subtable& s : subtables) {
    cmap = Concat({cmap, Be16(s.platform), Be16(s.encoding), Be32(offset)});
    // Each subtable starts where the one before it ends, so the bodies must be joined in the order
    // of their records.
    offset += static_cast<std::uint32_t>(s.bytes.size());
    bodies = Concat({bodies, s.bytes});
  }
  cmap = Concat({cmap, bodies});
  // The header is 12 bytes and the only directory entry 16, which puts the table at 28. The entry
  // holds the tag, a checksum left at 0, the offset and the length.
  return Concat({Be32(0x4F54544F), Be16(1), Be16(16), Be16(0), Be16(0), Text("cmap"), Be32(0), Be32(28),
                 Be32(static_cast<std::uint32_t>(cmap.size())), cmap});
}

// Format 4: 'A' to 'C' by a delta; 'a' and 'b' through the glyph array,
// 'b' to .notdef; ' ' by a delta, which does not show; the last segment.
Bytes Format4Table() {
  // The four arrays run in parallel, one entry for each segment, and the segments must be in
  // rising order of their last code. A segment of 0xFFFF closes the list.
  const Bytes ends = Concat({Be16(' '), Be16('C'), Be16('b'), Be16(0xFFFF)});
  const Bytes starts = Concat({Be16(' '), Be16('A'), Be16('a'), Be16(0xFFFF)});
  // Deltas are added modulo 65536: 1 - 'A' is stored as 65472, and 65 + 65472 = 65537 leaves glyph
  // 1 for 'A', so 'B' is 2 and 'C' is 3. The delta 1 of the last segment turns 0xFFFF into glyph
  // 0.
  const Bytes deltas = Concat({Be16(10), Be16(static_cast<std::uint16_t>(1 - 'A')), Be16(0), Be16(1)});
  // The third segment's offset reaches from its own place past the fourth's to the array.
  const Bytes ranges = Concat({Be16(0), Be16(0), Be16(4), Be16(0)});
  // The glyphs of 'a' and 'b'. A 0 here means that the font has no glyph for the code, so 'b' must
  // not appear in a sample.
  const Bytes glyphs = Concat({Be16(7), Be16(0)});
  // The 8 is twice the number of segments. The three zeros after it are the fields that help a
  // binary search, and the zero after the ends is padding that the format demands.
  const Bytes body =
      Concat({Be16(8), Be16(0), Be16(0), Be16(0), ends, Be16(0), starts, deltas, ranges, glyphs});
  return Concat({Be16(4), Be16(static_cast<std::uint16_t>(body.size() + 4)), Be16(0), body});
}

// Format 12: U+0021 and U+0022 from glyph 1, U+1F600 from glyph 0 (not
// shown), U+1F601 after it.
Bytes Format12Table() {
  // 16 bytes of header and two groups of 12. A group is its first code, its last code and the
  // glyph of the first; the glyph rises with the code, so U+1F601 gets glyph 1.
  return Concat({Be16(12), Be16(0), Be32(16 + 24), Be32(0), Be32(2), Be32(0x21), Be32(0x22), Be32(1),
                 Be32(0x1F600), Be32(0x1F601), Be32(0)});
}

TEST(HtmlPieces, OpenTypeSamplesFromTheCharacterMap) {
  struct Case {
    const char* name;
    Bytes font;
    // The limit on the characters of the sample: with 2, only the first two codes that have a
    // glyph are taken.
    std::size_t most;
    std::string sample;
  } cases[] = {
      {"format 4", FontWithCmap({{3, 1, Format4Table()}}), 40, "ABCa"},
      {"format 4, two", FontWithCmap({{3, 1, Format4Table()}}), 2, "AB"},
      {"format 12", FontWithCmap({{3, 10, Format12Table()}}), 40, "!\"\xF0\x9F\x98\x81"},
      {"format 12 first", FontWithCmap({{0, 3, Format4Table()}, {0, 4, Format12Table()}}), 40,
       "!\"\xF0\x9F\x98\x81"},
      {"a symbol map is not Unicode", FontWithCmap({{3, 0, Format4Table()}}), 40, ""},
      {"no cmap", Concat({Be32(0x4F54544F), Be16(0), Be16(0), Be16(0), Be16(0)}), 40, ""},
      {"not a font", Text("hello"), 40, ""},
  };
  // Where a font has both formats, the sample comes from format 12, though format 4 is listed
  // first. Bytes that are no font, or a font without a Unicode map, give an empty sample and no
  // error.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OpenTypeSample(c.font.data(), c.font.size(), c.most), c.sample);
  }
  // Cut anywhere, the sample is what the bytes before the cut map.
  const Bytes font = FontWithCmap({{3, 1, Format4Table()}});
  // The pointer stays and only the length shrinks, so the bytes behind the cut are still there. A
  // reader that ignored the length would find them and return the whole sample, which the second
  // check below refuses.
  for (std::size_t cut = 0; cut < font.size(); ++cut) {
    SCOPED_TRACE(cut);
    const std::string sample = OpenTypeSample(font.data(), cut, 40);
    // The sample must be a beginning of "ABCa". An empty one passes, as it has to while the cut
    // falls in the headers.
    EXPECT_EQ(std::string("ABCa").compare(0, sample.size(), sample), 0) << sample;
    // The last two bytes are the glyph of 'b', which never shows, so the sample may be whole
    // without them. Any shorter cut takes at least a byte of the glyph of 'a'.
    if (cut + 2 < font.size()) {
      EXPECT_NE(sample, "ABCa");
    }
  }
}

// The record of a picture that a run has written, as the page's writer gets it; no file is made.
Item PictureItem(std::uint16_t id, std::uint32_t width, std::uint32_t height) {
  Item item;
  item.label = Message::kLabelLossless;
  item.id = id;
  // The folder must be the one in the HtmlSettings of the tests, "out", or the page could not link
  // the file.
  item.wanted = Format("out/m%d.png", id);
  item.status = ItemStatus::kWritten;
  item.bytes = 10;
  item.preview.width = width;
  item.preview.height = height;
  return item;
}

// A thumbnail is shrunk to fit 160 x 120 and never enlarged: 400 x 100 is scaled by 0.4 to 160 x
// 40, 50 x 200 by 0.6 to 30 x 120, and 10 x 10 stays. A side that would come to less than a pixel,
// as with 1000 x 1, is kept at 1 so that the picture does not vanish.
TEST(HtmlPieces, ThumbnailsKeepThePicturesProportions) {
  struct Case {
    std::uint32_t width, height;
    const char* img;  // what the page shows
  } cases[] = {
      {400, 100, "width=\"160\" height=\"40\""},
      {50, 200, "width=\"30\" height=\"120\""},
      {10, 10, "width=\"10\" height=\"10\""},
      {160, 120, "width=\"160\" height=\"120\""},
      {1000, 1, "width=\"160\" height=\"1\""},
      {3, 2000, "width=\"1\" height=\"120\""},
      {0, 0, nullptr},  // a size not known: a link alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    MovieRecord record;
    record.name = "m.swf";
    record.items.push_back(PictureItem(7, c.width, c.height));
    std::size_t fonts = 0;
    HtmlSummary summary;
    // The second setting says whether the run only lists. Here it is false, so the files count as
    // written and get links.
    const std::string html = HtmlSection(record, 1, HtmlSettings{"out", false}, fonts, summary);
    if (c.img == nullptr) {
      EXPECT_EQ(html.find("<img"), std::string::npos) << html;
    } else {
      EXPECT_NE(html.find(std::string("<img loading=\"lazy\" src=\"./m7.png\" ") + c.img + " alt=\"\">"),
                std::string::npos)
          << html;
    }
    // The link with the name and size is there for every case, with or without a thumbnail.
    EXPECT_NE(html.find("<a href=\"./m7.png\">m7.png</a> 10 bytes"), std::string::npos) << html;
  }
}

TEST(HtmlPieces, FontsTakeTheFamiliesOfThePageAndListingLinksNothing) {
  MovieRecord record;
  // The name, the sample and the problem's text all hold markup, to show that each of them is
  // escaped on its way to the page.
  record.name = "<m>.swf";
  for (const std::uint16_t id : {std::uint16_t{1}, std::uint16_t{2}}) {
    Item font;
    font.label = Message::kLabelDefineFont2;
    font.id = id;
    font.wanted = Format("out/m%d.ttf", id);
    font.preview.sample = "A<B";
    record.items.push_back(std::move(font));
  }
  Item damaged = PictureItem(3, 4, 4);
  damaged.DataProblem(ItemStatus::kDamaged, Message::kDamagedData, "Damaged <data>.");
  record.items.push_back(std::move(damaged));
  // The count goes in and comes out: the families are numbered through the whole page, so the two
  // fonts here are f5 and f6 and the count ends at 6. Starting again at 1 for each movie would
  // give two fonts of a page the same family.
  std::size_t fonts = 4;  // shown by the movies before
  HtmlSummary summary;
  const std::string html = HtmlSection(record, 2, HtmlSettings{"out", false}, fonts, summary);
  EXPECT_EQ(fonts, 6u);
  EXPECT_NE(html.find("<section id=\"m2\">\n<h2>&lt;m&gt;.swf</h2>"), std::string::npos) << html;
  EXPECT_NE(html.find("@font-face{font-family:f5;src:url(\"./m1.ttf\")}\n"
                      "@font-face{font-family:f6;src:url(\"./m2.ttf\")}\n"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<p class=\"sample\" style=\"font-family:f6\">A&lt;B</p>"), std::string::npos) << html;
  EXPECT_NE(html.find("<div class=\"item bad\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<p class=\"bad\">Damaged &lt;data&gt;.</p>"), std::string::npos) << html;
  // The summary is added to by each section, so the movie, its two fonts and the damaged picture
  // must all be found in it.
  EXPECT_EQ(summary.counts.movies, 1u);
  EXPECT_EQ(summary.counts.files[KindIndex(Kind::kFonts)], 2u);
  EXPECT_EQ(summary.damaged, 1u);

  // The same record as a listing would leave it: what was written is now only listed, and the
  // damaged item keeps its status.
  for (Item& item : record.items) {
    if (item.status == ItemStatus::kWritten) {
      item.status = ItemStatus::kListed;
    }
  }
  std::size_t listedFonts = 0;
  // With the listing setting there are no files to point at, so links, images and font rules are
  // all left out.
  const std::string listed = HtmlSection(record, 1, HtmlSettings{"out", true}, listedFonts, summary);
  EXPECT_EQ(listed.find("href"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("<img"), std::string::npos) << listed;
  EXPECT_EQ(listed.find("@font-face"), std::string::npos) << listed;
  // A font without a rule on the page takes no family number.
  EXPECT_EQ(listedFonts, 0u);
}

TEST(HtmlRun, NeedsAnOutputFolder) {
  TempDir dir;
  WriteFile(dir / "movie.swf", PictureMovie(1, {1}));
  // The option is refused wherever it stands on the line, and in a listing too, since even a
  // listing writes the page.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--html", "movie"}, {"-l", "--html", "movie"}, {"movie", "--html"}}) {
    SCOPED_TRACE(arguments[0]);
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.errors, "zorbx: --html needs -o DIR\n");
    // The command line is refused before anything is printed, the banner included.
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.exitStatus, 2);
  }
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"movie.swf"});
}

TEST(HtmlRun, ListingWritesThePageAlone) {
  TempDir dir;
  WriteFile(dir / "movie.swf", PictureMovie(1, {1, 2}));
  const RunResult run = RunZorbxProgram(dir.Path(), {"-l", "--html", "-o", "out", "movie"});
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  // The folder is made for the page alone: neither picture may be in it.
  EXPECT_EQ(ReadTree(dir / "out").size(), 1u);
  const std::string page = AsText(ReadFile(dir / "out/index.html"));
  EXPECT_EQ(page.find("href"), std::string::npos);
  // The policy that allows no script, object or frame, in the head.
  EXPECT_NE(page.find("<head>\n<meta charset=\"utf-8\">\n<meta http-equiv=\"Content-Security-Policy\" "
                      "content=\"default-src 'none'; img-src 'self'; media-src 'self'; font-src 'self'; "
                      "style-src 'unsafe-inline'\">\n"),
            std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // One mark for each of the two pictures, in the place where a link would be.
  EXPECT_EQ(Occurrences(page, "<p class=\"bad\">listed</p>"), 2u);
  EXPECT_NE(page.find("<p>Files: 2, "), std::string::npos);
}

TEST(HtmlRun, ManyJobsWriteThePageOfOne) {
  TempDir dir;
  std::vector<std::string> movies;
  for (int i = 0; i < 24; ++i) {
    movies.push_back("m" + std::to_string(i));
    // The range of ids changes with i % 5, so the movies do not all have the same contents.
    WriteFile(dir / (movies.back() + ".swf"), PictureMovie(static_cast<std::uint32_t>(i), Ids(1, 1 + i % 5)));
  }
  // Replaces the m5.swf of the loop above. The damaged movie must still have its section, which
  // the count of 24 below includes, and does not fail the run.
  WriteFile(dir / "m5.swf", Bytes{'F', 'W', 'S'});  // cut in its header
  std::string pages[2];
  int n = 0;
  for (const char* jobs : {"1", "8"}) {
    // Each run gets a folder of its own. The pages can still be equal, because links start at "./"
    // and do not hold the folder's name.
    std::vector<std::string> arguments = {"-j", jobs, "--html", "-o", std::string("out") + jobs};
    arguments.insert(arguments.end(), movies.begin(), movies.end());
    const RunResult run = RunZorbxProgram(dir.Path(), arguments);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(TemporaryFiles(ReadTree(dir / (std::string("out") + jobs))), std::vector<std::string>{});
    pages[n++] = AsText(ReadFile(dir / (std::string("out") + jobs + "/index.html")));
  }
  EXPECT_EQ(Occurrences(pages[0], "<section "), 24u);
  // The sections must stand in the same order whichever of the eight jobs ends first, and nothing
  // on the page may tell how many jobs there were.
  EXPECT_EQ(pages[0], pages[1]);
}

TEST(HtmlRun, PagesOfFiveHundredMoviesLinkedFromTheFirst) {
  TempDir dir;
  WriteFile(dir / "movie.swf", PictureMovie(3, {1}));
  std::vector<std::string> arguments = {"-l", "--html", "-o", "out"};
  // One movie named 1200 times is enough, as a listing writes no pictures that could clash. The
  // sections split as 500, 500 and 200.
  arguments.insert(arguments.end(), 1200, "movie");
  const RunResult run = RunZorbxProgram(dir.Path(), arguments);
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"movie.swf", "out"}));
  struct Case {
    const char* page;
    std::size_t sections;
    // Movies are numbered through the whole run and not for each page, so the second page starts
    // at m501.
    std::string first;  // the id of its first movie
    std::vector<std::string> links;
  } cases[] = {
      {"index.html", 500, "m1", {"./index-2.html", "./index-3.html"}},
      {"index-2.html", 500, "m501", {"./index.html", "./index-3.html"}},
      {"index-3.html", 200, "m1001", {"./index.html", "./index-2.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const std::string page = AsText(ReadFile(dir / (std::string("out/") + c.page)));
    EXPECT_EQ(Occurrences(page, "<section "), c.sections);
    EXPECT_NE(page.find("<section id=\"" + c.first + "\">"), std::string::npos);
    for (const std::string& link : c.links) {
      EXPECT_NE(page.find("<a href=\"" + link + "\">"), std::string::npos) << link;
    }
    // The summary stands on the first page only, and its total covers the movies of all three.
    EXPECT_EQ(Occurrences(page, "<h2>The run</h2>"), std::string(c.page) == "index.html" ? 1u : 0u);
  }
  EXPECT_NE(AsText(ReadFile(dir / "out/index.html")).find("<p>Movies: 1200</p>"), std::string::npos);
  EXPECT_EQ(ReadTree(dir / "out").size(), 3u);
}

TEST(HtmlRun, APageThatCannotTakeItsNameFailsTheRun) {
  TempDir dir;
  WriteFile(dir / "movie.swf", PictureMovie(1, {1}));
  // An ordinary run first, so that the folder exists and the pipe can be put where the page would
  // go.
  const RunResult made = RunZorbxProgram(dir.Path(), {"-o", "out", "movie"});
  ASSERT_EQ(made.exitStatus, 0);
  MakeFifo(dir / "out/index.html");
  const RunResult run = RunZorbxProgram(dir.Path(), {"--html", "-o", "out", "movie"});
  // A named pipe is not replaced by a file. The run reports it and ends with status 1, though the
  // movie itself is fine.
  EXPECT_EQ(run.errors, "zorbx: out/index.html: not a regular file, which is not replaced\n");
  EXPECT_EQ(run.exitStatus, 1);
  // The page was not able to take its name, so its temporary file must have been removed.
  EXPECT_EQ(TemporaryFiles(ReadTree(dir / "out")), std::vector<std::string>{});
}

TEST(HtmlRun, ASignalLeavesNoPageBehind) {
  for (const int stop : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(stop);
    TempDir dir;
    WriteFile(dir / "m.swf", PictureMovie(1, {1}));
    // A movie that nobody sends: the run waits there, the first page's
    // body holding the first movie's section. The page of an earlier run
    // stands at its name, so the body has a temporary name, whatever the
    // limit on open files.
    MakeFifo(dir / "f.swf");
    std::filesystem::create_directory(dir / "out");
    WriteFile(dir / "out/index.html", Bytes{'o', 'l', 'd'});
    RunOptions options;
    // Ends the wait on the pipe should the signal not stop the program.
    options.timeoutSeconds = 60;
    ZorbxProcess run(dir.Path(), {"--html", "-o", "out", "m", "f"}, options);
    // The signal must come while the page is half written, so the test waits until the temporary
    // file of the page is seen in the folder.
    while (NamesHolding(dir / "out", ".index.html.zorbx-").empty()) {
      // Cleared on each turn, because si_pid still being 0 is what tells that the program has not
      // ended.
      siginfo_t ended{};
      // Looks whether the program has ended early, which would leave the loop waiting for a file
      // that never comes. WNOHANG returns at once, and WNOWAIT leaves the exit status to be
      // collected by Wait below.
      ASSERT_FALSE(waitid(P_PID, static_cast<id_t>(run.Pid()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   ended.si_pid != 0);
      usleep(1000);
    }
    ASSERT_EQ(kill(run.Pid(), stop), 0);
    const RunResult result = run.Wait();
    // The program must clean up and still die of the signal itself, so that its parent sees why it
    // ended.
    EXPECT_EQ(result.signal, stop) << result.errors;
    EXPECT_EQ(TemporaryFiles(ReadTree(dir.Path())), std::vector<std::string>{});
    // The new page takes the name only once it is complete, so the page of the earlier run is
    // still whole.
    EXPECT_EQ(ReadFile(dir / "out/index.html"), (Bytes{'o', 'l', 'd'}));
  }
}

}  // namespace
