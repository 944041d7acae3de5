/*
 * Builds the pages of a run on disk while its movies are still being reported. Add renders each
 * section into the body file of its page; Assemble turns a body into a whole page, between its
 * head and its end; Finish assembles what is left and commits the pages under their names. The
 * first page has to be assembled last, because its summary is complete only after the last Add.
 * Once a step fails, failed_ stops further page files from being made, and Finish reports that
 * first failure.
 */
#include "report/HtmlPages.hpp"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "output/FileWrite.hpp"

namespace {

// The length comes from size(), so the bytes go out as they are, without a terminating zero.
void WriteText(BinaryFile& file, const std::string& text) {
  file.WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                  static_cast<std::uint32_t>(text.size()));
}

}  // namespace

// The page count rounds up, as every page's head needs it before the last movie is known: 500
// movies give 999 / 500 = 1 page, 501 give 1000 / 500 = 2. No movies still give one page, for the
// summary.
HtmlPages::HtmlPages(const String& folder, std::size_t movies, bool listing, bool noClobber)
    : settings_{folder, listing},
      plan_{false, noClobber},
      pages_(movies == 0 ? 1 : (movies + kMoviesPerPage - 1) / kMoviesPerPage) {}

HtmlPages::~HtmlPages() = default;

// Keeps the page and error of the first failure; a later call changes neither. Both bodies are
// dropped each time, as no page will be made of them.
void HtmlPages::Fail(const String& page, const FileError& error) {
  if (!failed_) {
    failed_ = true;
    failedPage_ = page;
    error_ = error;
  }
  first_.reset();
  body_.reset();
}

void HtmlPages::Add(const MovieRecord& record) {
  // Taken before added_ grows, so that movie 500 (added_ 499) falls on page 1 and movie 501
  // (added_ 500) on page 2. After the increment added_ is the movie's ordinal from 1, as
  // HtmlSection wants it.
  const std::size_t page = added_ / kMoviesPerPage + 1;
  ++added_;
  // The sections are rendered even after a failure: the summary counts them.
  const std::string section = HtmlSection(record, added_, settings_, fonts_, summary_);
  if (failed_) {
    return;
  }
  // A reference, so that the file opened below stays in the member for the next movies of the
  // page.
  std::unique_ptr<OutputFile>& body = page == 1 ? first_ : body_;
  if (!body) {
    body = std::make_unique<OutputFile>();
    FileError error;
    if (!body->Open(PageName(settings_.folder, page), plan_, error)) {
      Fail(PageName(settings_.folder, page), error);
      return;
    }
  }
  WriteText(body->File(), section);
  // The first page waits for the summary; the others are whole once full.
  if (page > 1 && added_ % kMoviesPerPage == 0) {
    // Movie 1000 fills page 2. Assemble leaves body_ null, and so movie 1001 opens the body of
    // page 3.
    Assemble(page, body_);
  }
}

// `sections` is first_ or body_ itself, and is null on return whether the page was made or not.
bool HtmlPages::Assemble(std::size_t page, std::unique_ptr<OutputFile>& sections) {
  const String name = PageName(settings_.folder, page);
  FileError error;
  BinaryFile body;
  // Null only for page 1 of a run to which no movie was added: the page then has its head, summary
  // and end.
  const bool hasBody = sections != nullptr;
  if (hasBody && !sections->Finish(error, &body)) {
    Fail(name, error);
    return false;
  }
  bool whole = true;
  FileResult written = WriteWholeFile(name, plan_, [&](BinaryFile& out) {
    WriteText(out, HtmlPageStart(page, pages_));
    if (page == 1) {
      WriteText(out, HtmlSummaryBlock(summary_));
    }
    // The body is copied a block at a time, whatever its size.
    constexpr std::uint32_t kBlock = 1 << 20;
    // A transfer shorter than a block ends the copy, either at the end of the body or at a read
    // error; ReadFailed tells which.
    while (hasBody && body.Transfer(out, kBlock) == kBlock) {
    }
    whole = !body.ReadFailed();
    WriteText(out, HtmlPageEnd());
    return whole;
  });
  body.Close();
  sections.reset();
  if (written.outcome != FileOutcome::kWritten) {
    // When reading the body failed, the error of the written file would not tell it, so EIO stands
    // for it.
    Fail(name, whole ? written.error : FileError{EIO, Refusal::kNone});
    return false;
  }
  // Page 2 is assembled before page 1, so its slot may lie past the end, and slot 0 stays empty
  // until Finish. The maximum keeps page 1, coming last, from cutting off the others: with 3
  // pages, max(3, 1) = 3.
  made_.resize(std::max(made_.size(), page));
  made_[page - 1] = std::move(written.file);
  return true;
}

// Call it once, after as many Adds as the constructor was given movies: the unfinished page is
// taken to be number pages_.
bool HtmlPages::Finish(RunNames& names, String& failedPage, FileError& error) {
  // The last page, when it is not full, is done now, and the first.
  if (!failed_ && body_) {
    // body_ is null here when the last page was exactly full, or when there is only the first.
    Assemble(pages_, body_);
  }
  if (!failed_) {
    Assemble(1, first_);
  }
  if (!failed_) {
    // Names are given from page 1 on. A failure leaves the pages before it in place, and clear()
    // below gives up those after it.
    for (std::size_t page = 1; page <= made_.size(); ++page) {
      const String name = PageName(settings_.folder, page);
      const Commit commit = CommitFile(std::move(made_[page - 1]), name, plan_, names);
      if (commit.error.Failed()) {
        Fail(name, commit.error);
        break;
      }
    }
  }
  made_.clear();
  // Set on success too, when they hold no failure.
  failedPage = failedPage_;
  error = error_;
  return !failed_;
}
