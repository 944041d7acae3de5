/*
 * Turns the parsed command line into output and an exit status: help and version are answered
 * here, a rejected command line ends with a diagnostic and kExitUsage, and a run that names movies
 * goes on to RunMovies.
 */
#include "extractor/Entry.hpp"

#include <csignal>
#include <string>

#include "extractor/CommandLine.hpp"
#include "extractor/Version.hpp"
#include "output/Signals.hpp"
#include "report/Output.hpp"
#include "report/Report.hpp"
#include "run/Limits.hpp"
#include "run/Run.hpp"

namespace {

int RunRequested(const Options& options, Output& output) {
  // Plain text would spoil the report for a JSON reader: the banner is left out, and the usage
  // goes to the diagnostics.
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
    output.Diagnostics(DiagnosticLine(MessageFormat(Message::kHelpLists)));
    return kExitUsage;
  }
  return RunMovies(options, output);
}

}  // namespace

void SetUpProcess() {
  // A write to a closed pipe then fails with EPIPE instead of killing the process.
  std::signal(SIGPIPE, SIG_IGN);
  SetUpThreads();
  CleanUpOnSignals();
}

int RunZorbx(int argc, const char* const argv[], std::FILE* out, std::FILE* err) {
  const CommandLine line = ParseCommandLine(argc, argv);
  Output output(out, err);
  int status = kExitOk;
  switch (line.request) {
    case Request::kHelp:
      output.Report(TextLine(Message::kHelp));
      break;
    case Request::kVersion:
      output.Report(TextLine(Message::kVersionLine, ZORBX_VERSION));
      break;
    case Request::kWrongCommandLine:
      output.Diagnostics(DiagnosticLine(Format(MessageFormat(Message::kSeeHelp), line.problem)));
      return kExitUsage;
    case Request::kWrongMovies:
      output.Diagnostics(DiagnosticLine(line.problem));
      return kExitUsage;
    case Request::kRun:
      status = RunRequested(line.options, output);
      break;
  }
  // A failed finish turns kExitOk into kExitFailure, but kExitUsage stays as it is.
  if (!output.Finish()) {
    return status == kExitUsage ? kExitUsage : kExitFailure;
  }
  return status;
}
