#include "run/Run.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include "output/Folders.hpp"
#include "output/SymbolNames.hpp"
#include "output/WriterPool.hpp"
#include "report/HtmlPages.hpp"
#include "report/Report.hpp"
#include "report/Summary.hpp"
#include "run/InOrder.hpp"
#include "run/Limits.hpp"
#include "run/Progress.hpp"
#include "walk/Movie.hpp"

String FinalWanted(const MovieRecord& record, const Item& item, const OutputPlan& plan) {
  const String symbol = plan.lateNames ? record.SymbolOf(item) : String();
  if (symbol.Length() == 0) {
    return item.wanted;
  }
  const String prefix = Format("%s%d", record.baseName, item.id);
  return Left(item.wanted, prefix.Length()) == prefix ? WithSymbol(item.wanted, prefix.Length(), symbol)
                                                      : item.wanted;
}

void CommitRecord(MovieRecord& record, const OutputPlan& plan, RunNames& names, std::size_t upTo) {
  const std::size_t end = std::min(upTo, record.items.size());
  for (; record.committed < end; ++record.committed) {
    Item& item = record.items[record.committed];
    if (!item.KeepsFile()) {
      continue;
    }
    if (item.incomplete) {
      item.pending.Discard();
      item.status = ItemStatus::kError;
      continue;
    }
    if (item.mend) {
      const bool mended = item.mend->Mend(item, record.items, plan);
      item.mend.reset();
      if (!mended) {
        record.failed = true;
        continue;
      }
    }
    const Commit commit = CommitFile(std::move(item.pending), FinalWanted(record, item, plan), plan, names);
    if (commit.file != item.wanted) {
      item.file = commit.file;
    }
    item.unchanged = commit.unchanged;
    if (commit.error.Failed()) {
      item.FileProblem(Message::kErrorCreating, commit.error);
      record.failed = true;
      continue;
    }
    if (commit.replaced) {
      ++record.replaced;
    }
    if (plan.list && item.status == ItemStatus::kWritten) {
      item.status = ItemStatus::kListed;
    }
  }
}

int RunMovies(const Options& options, Output& output) {
  if (options.outputFolder.Length() > 0 && !options.list) {
    const int reason = MakeFolders(options.outputFolder);
    if (reason != 0) {
      output.Diagnostics(
          DiagnosticLine(Format(MessageFormat(Message::kNoOutputFolder), options.outputFolder) + ": " +
                         SystemReason(reason)));
      return kExitFailure;
    }
  }
  OutputPlan plan{options.list, options.noClobber};
  plan.lateNames = options.symbolNames;
  MovieSettings settings;
  settings.compressed = options.compressed;
  settings.layout = FileLayout{options.outputFolder, options.relative, options.ownFolders};
  const auto asked = [&](Kind kind, bool option) {
    return options.only ? options.onlyKinds[KindIndex(kind)] : option;
  };
  settings.walk.pictures = asked(Kind::kPictures, true);
  settings.walk.allPictures = asked(Kind::kPictures, options.allPictures);
  settings.walk.sounds = asked(Kind::kSounds, options.sounds);
  settings.walk.video = asked(Kind::kVideo, options.video);
  settings.walk.binary = asked(Kind::kBinary, options.binary);
  settings.walk.shapes = asked(Kind::kShapes, options.shapes);
  settings.walk.fonts = asked(Kind::kFonts, options.fonts);
  settings.walk.texts = asked(Kind::kTexts, options.texts);
  settings.walk.preview = options.html;
  settings.walk.plan = plan;
  const int cores = CoresAvailable();
  // The readers come first: they gain the most.
  const int threads = ThreadsWithinAddressSpace();
  const int jobs =
      JobsWithinFileLimit(std::min(options.jobs == 0 ? cores : options.jobs, std::max(threads, 1)));
  const int writers = std::min(options.writers >= 0 ? options.writers : DefaultWriters(cores, jobs),
                               std::max(threads - jobs, 0));
  // Files wait for their commit with no name, which nothing that ends the
  // process can leave behind, as far as open descriptors allow.
  SetMostUnnamedFiles(options.list ? 0 : UnnamedWithinFileLimit(jobs, writers));
  std::unique_ptr<WriterPool> pool;
  if (writers > 0) {
    pool = std::make_unique<WriterPool>(writers);
  }
  settings.walk.pool = pool.get();
  RunNames names;
  std::unique_ptr<HtmlPages> pages;
  if (options.html) {
    pages = std::make_unique<HtmlPages>(options.outputFolder, options.movies.size(), options.list,
                                        options.noClobber);
  }
  int status = kExitOk;
  // The files of the movie to be reported next are committed as they are
  // final, by its walk, so that only files that wait for an earlier movie's
  // stay open; the others' when they are reported. A stream's file is
  // final only at its timeline's end, and the names that a movie gives its
  // ids are known only at its end, so runs that write streams or take
  // those names commit each movie at its end.
  const bool early =
      !settings.walk.sounds && !settings.walk.video && !settings.walk.binary && !plan.lateNames;
  RunCounts counts;
  Progress progress(output, options.progress, options.movies.size());
  std::mutex commitLock;
  // Read without the lock by walks that may not be next, written under it.
  std::atomic<std::size_t> moviesCommitted{0};
  ForEachInOrder(
      options.movies.size(), jobs,
      [&](std::size_t i) {
        MovieSettings movie = settings;
        if (early) {
          movie.walk.settled = [&, i](MovieRecord& record, std::size_t finalItems) {
            if (finalItems <= record.committed || moviesCommitted.load() != i) {
              return;
            }
            const std::lock_guard<std::mutex> hold(commitLock);
            if (moviesCommitted == i) {
              CommitRecord(record, plan, names, finalItems);
            }
          };
        }
        return ExtractMovie(options.movies[i], movie);
      },
      [&](std::size_t i, MovieRecord& record) {
        {
          const std::lock_guard<std::mutex> hold(commitLock);
          CommitRecord(record, plan, names);
          moviesCommitted = i + 1;
        }
        const std::string report = options.json ? JsonReport(record) : TextReport(record);
        output.Report(i > 0 && !options.json ? "\n" + report : report);
        output.Diagnostics(DiagnosticLines(record));
        if (record.failed) {
          status = kExitFailure;
        }
        counts.Add(record);
        progress.Update(counts);
        if (pages) {
          pages->Add(record);
        }
      });
  progress.Stop();
  if (pages) {
    String page;
    FileError error;
    if (!pages->Finish(names, page, error)) {
      output.Diagnostics(DiagnosticLine(page + ": " + FileReason(error)));
      status = kExitFailure;
    }
  }
  if (options.movies.size() >= 2) {
    output.Diagnostics(DiagnosticLine(SummaryText(counts, options.list)));
  }
  return status;
}
