// The files of the page of a run (--html): each movie's section goes, as
// the movie is reported, into the body of its page, a file waiting for its
// commit like every other; a page of 500 movies is put together as soon as
// it is full, the first (with the summary of the whole run on top) at the
// end, and all take their names then. What the run holds meanwhile is one
// open body, the pages waiting and the summary's counts.
#ifndef ZORBX_REPORT_HTMLPAGES_HPP
#define ZORBX_REPORT_HTMLPAGES_HPP

#include <cstddef>
#include <memory>
#include <vector>

#include "output/Commit.hpp"
#include "output/FileError.hpp"
#include "output/OutputFile.hpp"
#include "report/HtmlPage.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"

// How many movies a page holds.
constexpr std::size_t kMoviesPerPage = 500;

class HtmlPages {
 public:
  // The pages of a run over `movies` movies (one at least), in `folder`,
  // listing with -l; with `noClobber` a page never replaces a file.
  HtmlPages(const String& folder, std::size_t movies, bool listing, bool noClobber);
  ~HtmlPages();
  HtmlPages(const HtmlPages&) = delete;
  HtmlPages& operator=(const HtmlPages&) = delete;

  // Adds the section of `record`, the next movie in report order, once its
  // files are committed.
  void Add(const MovieRecord& record);
  // Puts the first page together and gives every page its name, after the
  // last movie: false, with the page and why, for the first that failed
  // (the pages after it are given up).
  bool Finish(RunNames& names, String& failedPage, FileError& error);

 private:
  // Makes page `page` of `body`, which is gone afterwards; false when it fails.
  bool Assemble(std::size_t page, std::unique_ptr<OutputFile>& body);
  void Fail(const String& page, const FileError& error);

  HtmlSettings settings_;
  OutputPlan plan_;  // the pages are written even when listing
  std::size_t pages_;
  std::size_t added_ = 0;  // movies added
  std::size_t fonts_ = 0;  // fonts shown, for their families' names
  HtmlSummary summary_;
  std::unique_ptr<OutputFile> first_;  // the first page's body, which waits for the summary
  std::unique_ptr<OutputFile> body_;   // of the page being filled, past the first
  std::vector<TemporaryFile> made_;    // pages put together, from the first
  bool failed_ = false;
  String failedPage_;
  FileError error_;
};

#endif  // ZORBX_REPORT_HTMLPAGES_HPP
