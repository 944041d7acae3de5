#include "extractor/Entry.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "extractor/CommandLine.hpp"
#include "extractor/Movie.hpp"
#include "extractor/Report.hpp"
#include "extractor/Version.hpp"
#include "strlib/String.hpp"

namespace {

void PrintBanner(std::FILE* out) {
  std::fprintf(out, "Zorbel Extractor v%s\n", ZORBX_VERSION);
  std::fprintf(out, "by the Zorbel Extractor developers, zorbx@example.invalid\n");
  std::fprintf(out, "\n");
}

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

int RunMovies(const Options& options, const Report& report) {
  PrintBanner(report.Out());
  if (options.movies.empty()) {
    report.Line("Use zorbx <zorbel-filename>,");
    report.Line("where <zorbel-filename> is a valid filename.");
    return kExitUsage;
  }
  if (options.outputFolder.Length() > 0) {
    const int reason = MakeFolders(options.outputFolder);
    if (reason != 0) {
      report.DiagnoseSystemError("cannot make the output folder " + options.outputFolder, reason);
      return kExitFailure;
    }
  }
  int status = kExitOk;
  for (std::size_t i = 0; i < options.movies.size(); ++i) {
    if (i > 0) {
      report.Line("");
    }
    if (!ExtractMovie(options.movies[i], options, report)) {
      status = kExitFailure;
    }
  }
  return status;
}

// The report is a result like the images: when it cannot be written (a full
// disk, a reader that went away) the run has not done its job.
bool FinishReport(std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool flushed = std::fflush(out) == 0;
  if (flushed && std::ferror(out) == 0) {
    return true;
  }
  const int reason = errno;
  std::fprintf(err, "zorbx: cannot write the report: %s\n",
               reason != 0 ? std::strerror(reason) : "write error");
  return false;
}

}  // namespace

int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  const CommandLine line = ParseCommandLine(argc, argv);
  int status = kExitOk;
  switch (line.request) {
    case Request::kHelp:
      PrintHelp(out);
      break;
    case Request::kVersion:
      std::fprintf(out, "zorbx (Zorbel Extractor) %s\n", ZORBX_VERSION);
      break;
    case Request::kWrongCommandLine:
      std::fprintf(err, "zorbx: %s\n", line.problem.CStr());
      PrintHelp(err);
      return kExitUsage;
    case Request::kRun:
      status = RunMovies(line.options, Report(out, err));
      break;
  }
  if (!FinishReport(out, err)) {
    return status == kExitUsage ? kExitUsage : kExitFailure;
  }
  return status;
}
