#include "extractor/Entry.hpp"

#include "extractor/Batch.hpp"
#include "extractor/CommandLine.hpp"
#include "extractor/Report.hpp"
#include "extractor/Version.hpp"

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
      output.Diagnostics(DiagnosticLine(line.problem) + TextLine(Message::kHelp));
      return kExitUsage;
    case Request::kRun:
      status = RunMovies(line.options, output);
      break;
  }
  if (!output.Finish()) {
    return status == kExitUsage ? kExitUsage : kExitFailure;
  }
  return status;
}
