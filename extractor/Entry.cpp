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
  report.Banner();
  if (options.movies.empty()) {
    report.Line(Message::kUsage);
    report.Line(Message::kUsageMore);
    return kExitUsage;
  }
  if (options.outputFolder.Length() > 0) {
    const int reason = MakeFolders(options.outputFolder);
    if (reason != 0) {
      report.DiagnoseSystemError(Format(MessageFormat(Message::kNoOutputFolder), options.outputFolder), reason);
      return kExitFailure;
    }
  }
  int status = kExitOk;
  for (std::size_t i = 0; i < options.movies.size(); ++i) {
    if (i > 0) {
      report.EmptyLine();
    }
    if (!ExtractMovie(options.movies[i], options, report)) {
      status = kExitFailure;
    }
  }
  return status;
}

}  // namespace

int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  const CommandLine line = ParseCommandLine(argc, argv);
  const Report report(out, err);
  int status = kExitOk;
  switch (line.request) {
    case Request::kHelp:
      report.Help(false);
      break;
    case Request::kVersion:
      report.Line(Message::kVersionLine, ZORBX_VERSION);
      break;
    case Request::kWrongCommandLine:
      report.Note(line.problem);
      report.Help(true);
      return kExitUsage;
    case Request::kRun:
      status = RunMovies(line.options, report);
      break;
  }
  if (!report.Finish()) {
    return status == kExitUsage ? kExitUsage : kExitFailure;
  }
  return status;
}
