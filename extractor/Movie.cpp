#include "extractor/Movie.hpp"

#include <cstdint>
#include <limits>

#include "binfile/BinaryFile.hpp"
#include "decompress/DecodingStream.hpp"
#include "extractor/TagData.hpp"
#include "extractor/TagWalk.hpp"

namespace {

// The first eight bytes of every movie stay as they are: the signature, the
// version and the length of the whole movie once decoded.
constexpr std::uint64_t kPlainHeaderSize = 8;

// A larger dictionary would let one small movie take gigabytes.
constexpr std::uint32_t kLargestDictionary = 64U << 20;

enum class Compression { kNone, kZlib, kLzma, kUnknown };

Compression CompressionOf(const String& signature) {
  if (signature == "FWS") {
    return Compression::kNone;
  }
  if (signature == "CWS") {
    return Compression::kZlib;
  }
  return signature == "ZWS" ? Compression::kLzma : Compression::kUnknown;
}

enum class Start { kDecoding, kCutShort, kFailed };

// From the byte after the file length on, the walk reads decoded bytes.
// ZWS stores the compressed length (not needed: the stream ends by itself)
// and the LZMA properties before its data.
Start StartDecoding(BinaryFile& input, Compression compression, std::uint32_t fileLength, const String& name,
                    const Report& report) {
  if (compression == Compression::kZlib) {
    input.WrapForReading([](std::FILE* file) { return OpenZlibReadStream(file, kPlainHeaderSize); });
  } else {
    input.ReadDWord();
    LzmaProperties properties;
    input.ReadBytes(properties.bytes, sizeof properties.bytes);
    if (input.ReadFailed()) {
      report.Failure("Error reading file.", name, input.SystemError());
      return Start::kFailed;
    }
    if (input.Status() != FileOk) {
      report.Line("Unexpected end of file.");
      report.Diagnose(name, "ends inside its LZMA properties");
      return Start::kCutShort;
    }
    const std::uint32_t dictionary = properties.DictionarySize();
    if (dictionary > kLargestDictionary) {
      report.Line("Error reading file.");
      report.Diagnose(name, Format("asks for an LZMA dictionary of %u bytes, more than the %u allowed",
                                   dictionary, kLargestDictionary));
      return Start::kFailed;
    }
    const std::uint64_t size = fileLength >= kPlainHeaderSize ? fileLength - kPlainHeaderSize : UINT64_MAX;
    input.WrapForReading([&properties, size](std::FILE* file) {
      return OpenLzmaReadStream(file, properties, size, kPlainHeaderSize);
    });
  }
  if (input.Status() != FileOk) {
    report.Failure("Error reading file.", name, input.SystemError());
    return Start::kFailed;
  }
  return Start::kDecoding;
}

// Reads the header fields in file order and prints them; nothing is checked,
// so a header cut short prints the 0xFF bytes read at the end of the file.
// Anything but kDecoding when the decoding of a compressed movie cannot start.
Start HeaderReport(BinaryFile& input, const String& name, const String& signature, Compression compression,
                   const Report& report) {
  std::FILE* out = report.Out();
  std::fprintf(out, "Filename  : %s\n", name.CStr());
  std::fprintf(out, "Signature : %s\n", signature.CStr());
  const std::uint8_t version = input.ReadByte();
  std::fprintf(out, "Version   : %d.0\n", version);
  const std::uint32_t fileLength = input.ReadDWord();
  std::fprintf(out, "Filesize  : %d bytes\n", static_cast<std::int32_t>(fileLength));
  if (compression != Compression::kNone) {
    const Start start = StartDecoding(input, compression, fileLength, name, report);
    if (start != Start::kDecoding) {
      return start;
    }
  }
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
  return Start::kDecoding;
}

// A compressed stream's check of its data (zlib's checksum) comes at its
// very end, past the End tag, where the walk stops: it is read, so that a
// damaged movie never passes for a sound one. A movie's length is 32-bit, so
// the most that one skip moves over covers what may follow its End tag.
bool DecodesToItsEnd(BinaryFile& input) {
  SkipForward(input, std::numeric_limits<std::uint32_t>::max());
  return !input.ReadFailed();
}

}  // namespace

String ImageBaseName(const String& movieName, const String& outputFolder) {
  const String base = Left(movieName, movieName.Length() - 4);
  if (outputFolder.Length() == 0) {
    return base;
  }
  const char* text = base.CStr();
  int folderLength = 0;  // up to and with the last '/'
  for (int i = 0; i < base.Length(); ++i) {
    if (text[i] == '/') {
      folderLength = i + 1;
    }
  }
  const String file = MidFrom(base, folderLength + 1);
  return Right(outputFolder, 1) == "/" ? outputFolder + file : outputFolder + "/" + file;
}

bool ExtractMovie(const String& argument, const Options& options, const Report& report) {
  const String name = BinaryFile::ForceExtension(argument, "swf");
  BinaryFile input;
  input.OpenRead(name);
  if (input.Status() != FileOk) {
    report.Failure("Error opening file.", name, input.SystemError());
    return false;
  }
  const String signature = input.ReadChars(3);
  const Compression compression = CompressionOf(signature);
  if (compression != Compression::kNone && (compression == Compression::kUnknown || !options.compressed)) {
    report.Line(Format("File %s is not valid!", name));
    if (input.ReadFailed()) {
      report.DiagnoseSystemError(name, input.SystemError());
    } else if (compression == Compression::kUnknown) {
      report.Diagnose(name, "not an SWF movie");
    } else {
      report.Note(Format("%s is compressed; zorbx -z %s reads it", name, name));
    }
    return false;
  }
  const Start start = HeaderReport(input, name, signature, compression, report);
  if (start != Start::kDecoding) {
    return start == Start::kCutShort;
  }
  const bool walked =
      WalkTags(input, name, ImageBaseName(name, options.outputFolder), options.allPictures, report);
  if (walked && compression != Compression::kNone && !DecodesToItsEnd(input)) {
    report.Failure("Error reading file.", name, input.SystemError());
    return false;
  }
  return walked;
}
