#include "extractor/Entry.hpp"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "binfile/BinaryFile.hpp"
#include "extractor/TagWalk.hpp"
#include "strlib/String.hpp"

namespace {

void PrintBanner(std::FILE* out) {
  std::fprintf(out, "Zorbel Extractor v1.2\n");
  std::fprintf(out, "by the Zorbel Extractor developers, zorbx@example.invalid\n");
  std::fprintf(out, "\n");
}

// Reads the header fields in file order and prints them; nothing is checked,
// so a header cut short prints the 0xFF bytes read at the end of the file.
void PrintHeaderReport(BinaryFile& input, const String& name, const String& signature, std::FILE* out) {
  std::fprintf(out, "Filename  : %s\n", name.CStr());
  std::fprintf(out, "Signature : %s\n", signature.CStr());
  const std::uint8_t version = input.ReadByte();
  std::fprintf(out, "Version   : %d.0\n", version);
  const auto fileLength = static_cast<std::int32_t>(input.ReadDWord());
  std::fprintf(out, "Filesize  : %d bytes\n", fileLength);
  std::int32_t xmin = 0;
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  input.ReadRect(xmin, ymin, xmax, ymax);
  std::fprintf(out, "Area      : (%d,%d) - (%d,%d) pixels\n", xmin / 20, ymin / 20, xmax / 20, ymax / 20);
  input.ReadByte();  // the frame rate's fraction is not shown
  const std::uint8_t rate = input.ReadByte();
  std::fprintf(out, "Frames/Sec: %d.0\n", rate);
  const std::uint16_t frames = input.ReadWord();
  std::fprintf(out, "Frames    : %d\n", frames);
  std::fprintf(out, "\n");
}

int RunOnArguments(int argc, const char* const argv[], std::FILE* out) {
  PrintBanner(out);
  if (argc != 2) {
    std::fprintf(out, "Use zorbx <zorbel-filename>,\n");
    std::fprintf(out, "where <zorbel-filename> is a valid filename.\n");
    return ExitUsage;
  }

  const String argument(argv[1]);
  const String name = Right(LCase(argument), 4) == ".swf" ? argument : argument + ".swf";
  const String baseName = Left(name, name.Length() - 4);

  BinaryFile input;
  input.OpenRead(name);
  if (input.Status() != FileOk) {
    std::fprintf(out, "Error opening file.\n");
    return ExitFailure;
  }
  const String signature = input.ReadChars(3);
  if (signature != "FWS") {
    std::fprintf(out, "File %s is not valid!\n", name.CStr());
    return ExitFailure;
  }
  PrintHeaderReport(input, name, signature, out);
  return WalkTags(input, baseName, out) ? ExitOk : ExitFailure;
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
  const int status = RunOnArguments(argc, argv, out);
  if (!FinishReport(out, err)) {
    return status == ExitUsage ? ExitUsage : ExitFailure;
  }
  return status;
}
