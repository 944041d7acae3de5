#include "extractor/Movie.hpp"

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>

#include "binfile/BinaryFile.hpp"
#include "decompress/LzmaSource.hpp"
#include "decompress/ZlibSource.hpp"
#include "extractor/TagWalk.hpp"

namespace {

// The first eight bytes of every movie stay as they are: the signature, the
// version and the length of the whole movie once decoded.
constexpr std::uint32_t kPlainHeaderSize = 8;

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

// The decoder, or none with errno set when it could not start.
template <typename Decoder>
std::unique_ptr<ByteSource> Started(std::unique_ptr<Decoder> decoder) {
  if (decoder->StartFailure() != 0) {
    errno = decoder->StartFailure();
    return nullptr;
  }
  return decoder;
}

// Whether the body (everything after the plain header) could be opened for
// reading, and if not, why.
struct Body {
  enum Outcome { kOpened, kCutShort, kDictionaryTooLarge, kFailed } outcome = kOpened;
  int systemError = 0;
  std::uint32_t dictionary = 0;
};

// From the byte after the file length on, a compressed movie is read through
// its decoder. ZWS stores the compressed length (not needed: the data ends
// by itself) and the LZMA properties before its data.
Body OpenBody(BinaryFile& input, Compression compression, std::uint32_t fileLength) {
  Body body;
  if (compression == Compression::kNone) {
    return body;
  }
  if (compression == Compression::kZlib) {
    input.ReadThrough([](ByteSource& rest) { return Started(std::make_unique<ZlibSource>(rest)); });
  } else {
    input.ReadDWord();
    LzmaProperties properties;
    input.ReadBytes(properties.bytes, sizeof properties.bytes);
    if (input.Status() != FileOk) {
      body.outcome = input.ReadFailed() ? Body::kFailed : Body::kCutShort;
      body.systemError = input.SystemError();
      return body;
    }
    body.dictionary = properties.DictionarySize();
    if (body.dictionary > kLargestDictionary) {
      body.outcome = Body::kDictionaryTooLarge;
      return body;
    }
    const std::uint64_t size =
        fileLength >= kPlainHeaderSize ? fileLength - kPlainHeaderSize : std::numeric_limits<std::uint64_t>::max();
    input.ReadThrough([&properties, size](ByteSource& rest) {
      return Started(std::make_unique<LzmaSource>(rest, properties, size));
    });
  }
  if (input.Status() != FileOk) {
    body.outcome = Body::kFailed;
    body.systemError = input.SystemError();
  }
  return body;
}

// Nothing is checked: a header cut short has the 0xFF bytes read at the end
// of the file.
void ReadFrameFields(BinaryFile& input, MovieHeader& header) {
  input.ReadRect(header.xmin, header.ymin, header.xmax, header.ymax);
  input.ReadByte();  // the frame rate's fraction
  header.frameRate = input.ReadByte();
  header.frames = input.ReadWord();
  header.framesRead = true;
}

// False, with the reason reported, when the body could not be opened; a
// movie cut short in its LZMA properties is cut short as any other.
bool ReportBody(const Body& body, const String& name, const Report& report, bool& cutShort) {
  cutShort = body.outcome == Body::kCutShort;
  switch (body.outcome) {
    case Body::kOpened:
      return true;
    case Body::kCutShort:
      report.Line(Message::kUnexpectedEnd);
      report.Diagnose(name, Message::kEndsInProperties);
      return false;
    case Body::kDictionaryTooLarge:
      report.Line(Message::kErrorReading);
      report.Diagnose(name, Message::kDictionaryTooLarge, body.dictionary, kLargestDictionary);
      return false;
    case Body::kFailed:
      report.Failure(Message::kErrorReading, name, body.systemError);
      return false;
  }
  return false;
}

// A compressed stream's check of its data (zlib's checksum) comes at its
// very end, past the End tag, where the walk stops: it is read, so that a
// damaged movie never passes for a sound one. A movie's length is 32-bit,
// so that much covers whatever may follow its End tag.
bool DecodesToItsEnd(BinaryFile& input) {
  input.SkipForward(std::numeric_limits<std::uint32_t>::max());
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
    report.Failure(Message::kErrorOpening, name, input.SystemError());
    return false;
  }
  MovieHeader header;
  header.signature = input.ReadChars(3);
  const Compression compression = CompressionOf(header.signature);
  if (compression != Compression::kNone && (compression == Compression::kUnknown || !options.compressed)) {
    report.Line(Message::kNotValid, name);
    if (input.ReadFailed()) {
      report.DiagnoseSystemError(name, input.SystemError());
    } else if (compression == Compression::kUnknown) {
      report.Diagnose(name, Message::kNotAMovie);
    } else {
      report.Note(Format(MessageFormat(Message::kCompressed), name, name));
    }
    return false;
  }
  header.version = input.ReadByte();
  header.fileLength = input.ReadDWord();
  const Body body = OpenBody(input, compression, header.fileLength);
  if (body.outcome == Body::kOpened) {
    ReadFrameFields(input, header);
  }
  report.Header(name, header);
  bool cutShort = false;
  if (!ReportBody(body, name, report, cutShort)) {
    return cutShort;
  }
  const bool walked =
      WalkTags(input, name, ImageBaseName(name, options.outputFolder), options.allPictures, report);
  if (walked && compression != Compression::kNone && !DecodesToItsEnd(input)) {
    report.Failure(Message::kErrorReading, name, input.SystemError());
    return false;
  }
  return walked;
}
