// The page of a run (--html), rendered in pieces: each movie's section as
// it is committed, the summary of the whole run, and the frame of each
// page around them. Everything from a movie is escaped as HTML text, every
// link stays inside the output folder (HtmlText.hpp), and the page holds
// no script and allows none.
#ifndef ZORBX_REPORT_HTMLPAGE_HPP
#define ZORBX_REPORT_HTMLPAGE_HPP

#include <cstddef>
#include <cstdint>
#include <string>

#include "report/MovieRecord.hpp"
#include "report/Summary.hpp"
#include "strlib/String.hpp"

// What the summary tells of the run, summed over its movies.
struct HtmlSummary {
  RunCounts counts;           // the movies, their files by kind and bytes
  std::uint64_t damaged = 0;  // items damaged, too large or in error
};

// How the sections of one run are rendered.
struct HtmlSettings {
  String folder;         // the output folder, which the links stay in
  bool listing = false;  // -l: no file was written, and no item links one
};

// The section of movie `record`, the `ordinal`th of the run (from 1), with
// `fonts` the fonts shown before it, which it adds its own to (their
// families are f1, f2, ... in the page's style); adds the movie to `summary`.
std::string HtmlSection(const MovieRecord& record, std::size_t ordinal, const HtmlSettings& settings,
                        std::size_t& fonts, HtmlSummary& summary);

// The summary of the run.
std::string HtmlSummaryBlock(const HtmlSummary& summary);

// The name of page `page` (from 1) in `folder`: index.html, index-2.html, ...
// PageName("out", 2) == "out/index-2.html"
String PageName(const String& folder, std::size_t page);

// The head of page `page` of `pages`, up to its first section: the first
// links every page, the others the first, the one before and the one after.
std::string HtmlPageStart(std::size_t page, std::size_t pages);
// What ends every page.
std::string HtmlPageEnd();

#endif  // ZORBX_REPORT_HTMLPAGE_HPP
