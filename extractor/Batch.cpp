#include "extractor/Batch.hpp"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "extractor/Entry.hpp"
#include "extractor/MediaTags.hpp"
#include "extractor/Movie.hpp"
#include "extractor/Version.hpp"
#include "extractor/WriterPool.hpp"

namespace {

// Makes `folder` and every missing folder above it, as mkdir -p does;
// gives the system's reason when that fails, else 0.
int MakeFolders(const String& folder) {
  const char* text = folder.CStr();
  for (int i = 1; i <= folder.Length(); ++i) {
    if (i < folder.Length() && text[i] != '/') {
      continue;
    }
    const String upTo = Left(folder, i);
    struct stat info {};
    if (stat(upTo.CStr(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) {
        return ENOTDIR;
      }
      continue;
    }
    if (mkdir(upTo.CStr(), 0777) != 0 && errno != EEXIST) {
      return errno;
    }
  }
  return 0;
}

// What one movie may hold open at once: its media files, its input, a
// picture and the picture's read-back; and what the process holds besides.
constexpr rlim_t kFilesPerJob = kMostMediaFilesOpen + 8;
constexpr rlim_t kFilesBesideJobs = 16;

// As many of `jobs` as the limit on open files lets run at once, each with
// every file it may open, after raising that limit as far as it goes: more
// would fail to create files that fewer create, and -j N must write what
// -j 1 writes.
int JobsWithinFileLimit(int jobs) {
  rlimit limit{};
  if (jobs <= 1 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
    return jobs;
  }
  const rlim_t wanted = kFilesBesideJobs + kFilesPerJob * static_cast<rlim_t>(jobs);
  if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
    const rlimit raised{std::min(wanted, limit.rlim_max), limit.rlim_max};
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
      limit = raised;
    }
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= wanted) {
    return jobs;
  }
  const rlim_t fit =
      limit.rlim_cur > kFilesBesideJobs ? (limit.rlim_cur - kFilesBesideJobs) / kFilesPerJob : 0;
  return static_cast<int>(std::max<rlim_t>(fit, 1));
}

// How many threads may start in the address space that a limit leaves the
// process, so that the movies have the rest. A thread that finds no memory
// ends the run, where fewer threads only make it slower.
int ThreadsWithinAddressSpace() {
  const std::uint64_t share = AddressSpaceShare();
  if (share == 0) {
    return INT_MAX;
  }
  std::size_t stack = 8 << 20;
  pthread_attr_t threads;
  if (pthread_getattr_default_np(&threads) == 0) {
    pthread_attr_getstacksize(&threads, &stack);
    pthread_attr_destroy(&threads);
  }
  return static_cast<int>(std::min<std::uint64_t>(share / std::max<std::size_t>(stack, 1), INT_MAX));
}

}  // namespace

std::uint64_t AddressSpaceShare() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return 0;
  }
  return std::max<std::uint64_t>(limit.rlim_cur / 4, 1);
}

int CoresAvailable() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return std::max(1, CPU_COUNT(&set));
  }
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

void ForEachInOrder(std::size_t count, int jobs, const std::function<MovieRecord(std::size_t)>& make,
                    const std::function<void(std::size_t, MovieRecord&)>& take) {
  // More threads than a few for each core read no more at once.
  const std::size_t most = 4 * static_cast<std::size_t>(CoresAvailable());
  const std::size_t threads =
      std::min<std::size_t>({static_cast<std::size_t>(std::max(jobs, 1)), count, most});
  const auto oneAtATime = [&]() {
    for (std::size_t i = 0; i < count; ++i) {
      MovieRecord record = make(i);
      take(i, record);
    }
  };
  if (threads <= 1) {
    oneAtATime();
    return;
  }
  // Records made ahead of the one that `take` waits for: some, so that one
  // slow movie does not hold the others up, and few, so that memory stays
  // that of the movies being read.
  const std::size_t window = threads * 8;
  std::mutex lock;
  std::condition_variable changed;
  std::size_t next = 0;   // the next item to make
  std::size_t taken = 0;  // items handed to `take`
  // Records made and not yet taken, from `taken` on; empty slots are still being made.
  std::deque<std::unique_ptr<MovieRecord>> slots;
  const auto work = [&]() {
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      changed.wait(hold, [&]() { return next >= count || next < taken + window; });
      if (next >= count) {
        return;
      }
      const std::size_t i = next++;
      hold.unlock();
      auto record = std::make_unique<MovieRecord>(make(i));
      hold.lock();
      slots[i - taken] = std::move(record);
      changed.notify_all();
    }
  };
  {
    const std::lock_guard<std::mutex> hold(lock);
    slots.resize(window);
  }
  std::vector<std::thread> workers;
  // A system that gives fewer threads has the movies read on fewer.
  try {
    for (std::size_t t = 0; t < threads; ++t) {
      workers.emplace_back(work);
    }
  } catch (const std::system_error&) {
  }
  if (workers.empty()) {
    oneAtATime();
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::unique_ptr<MovieRecord> record;
    {
      std::unique_lock<std::mutex> hold(lock);
      changed.wait(hold, [&]() { return slots.front() != nullptr; });
      record = std::move(slots.front());
      slots.pop_front();
      slots.emplace_back();
      ++taken;
      changed.notify_all();
    }
    take(i, *record);
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
}

void CommitRecord(MovieRecord& record, const OutputPlan& plan, RunNames& names) {
  for (Item& item : record.items) {
    if (item.status != ItemStatus::kWritten) {
      continue;
    }
    if (item.incomplete) {
      if (item.temporary != 0) {
        RemoveTemporary(TemporaryName(item.wanted, item.temporary));
      }
      item.temporary = 0;
      item.status = ItemStatus::kError;
      continue;
    }
    const String temporary = item.temporary != 0 ? TemporaryName(item.wanted, item.temporary) : String();
    const Commit commit = CommitFile(temporary, item.wanted, plan, names);
    item.temporary = 0;
    if (commit.file != item.wanted) {
      item.file = commit.file;
    }
    if (commit.reason != 0) {
      item.status = ItemStatus::kError;
      item.hasProblem = true;
      item.problem = Message::kErrorCreating;
      item.systemError = commit.reason;
      record.failed = true;
      continue;
    }
    if (commit.replaced) {
      ++record.replaced;
    }
    if (plan.list) {
      item.status = ItemStatus::kListed;
    }
  }
}

int RunMovies(const Options& options, Output& output) {
  if (!options.json) {
    output.Report(TextLine(Message::kBanner, ZORBX_VERSION) + TextLine(Message::kCredit) + "\n");
  }
  if (options.movies.empty()) {
    const std::string usage = TextLine(Message::kUsage) + TextLine(Message::kUsageMore);
    if (options.json) {
      output.Diagnostics(usage);
    } else {
      output.Report(usage);
    }
    return kExitUsage;
  }
  if (options.outputFolder.Length() > 0 && !options.list) {
    const int reason = MakeFolders(options.outputFolder);
    if (reason != 0) {
      output.Diagnostics(
          DiagnosticLine(Format(MessageFormat(Message::kNoOutputFolder), options.outputFolder) + ": " +
                         SystemReason(reason)));
      return kExitFailure;
    }
  }
  const OutputPlan plan{options.list, options.noClobber};
  const int cores = CoresAvailable();
  // The readers come first: they gain the most.
  const int threads = ThreadsWithinAddressSpace();
  const int jobs = JobsWithinFileLimit(std::min(options.jobs == 0 ? cores : options.jobs, std::max(threads, 1)));
  const int writers =
      std::min(options.writers >= 0 ? options.writers : DefaultWriters(cores, jobs), std::max(threads - jobs, 0));
  std::unique_ptr<WriterPool> pool;
  if (writers > 0) {
    pool = std::make_unique<WriterPool>(writers);
  }
  RunNames names;
  int status = kExitOk;
  ForEachInOrder(
      options.movies.size(), jobs,
      [&](std::size_t i) { return ExtractMovie(options.movies[i], options, pool.get()); },
      [&](std::size_t i, MovieRecord& record) {
        CommitRecord(record, plan, names);
        const std::string report = options.json ? JsonReport(record) : TextReport(record);
        output.Report(i > 0 && !options.json ? "\n" + report : report);
        output.Diagnostics(DiagnosticLines(record));
        if (record.failed) {
          status = kExitFailure;
        }
      });
  return status;
}
