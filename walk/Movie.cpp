#include "walk/Movie.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <memory>

#include "binfile/BinaryFile.hpp"
#include "decompress/LzmaSource.hpp"
#include "decompress/ZlibSource.hpp"
#include "output/Temporaries.hpp"
#include "report/Report.hpp"
#include "strlib/TextFunctions.hpp"
#include "walk/TagWalk.hpp"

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

// From the byte after the file length on, a compressed movie is read through
// its decoder. ZWS stores the compressed length (not needed: the data ends
// by itself) and the LZMA properties before its data. False, with the
// reason in `record`, when the body could not be opened; a movie cut short
// in its LZMA properties is cut short as any other.
bool OpenBody(BinaryFile& input, Compression compression, std::uint32_t fileLength, MovieRecord& record) {
  if (compression == Compression::kNone) {
    return true;
  }
  if (compression == Compression::kZlib) {
    input.ReadThrough([](ByteSource& rest) { return Started(std::make_unique<ZlibSource>(rest)); });
  } else {
    input.ReadDWord();
    LzmaProperties properties;
    input.ReadBytes(properties.bytes, sizeof properties.bytes);
    if (input.Status() != FileOk) {
      if (input.ReadFailed()) {
        record.EndEarly(MovieStatus::kReadError, SystemReason(input.SystemError()));
      } else {
        record.EndEarly(MovieStatus::kCut, MessageFormat(Message::kEndsInProperties));
      }
      return false;
    }
    const std::uint32_t dictionary = properties.DictionarySize();
    if (dictionary > kLargestDictionary) {
      record.EndEarly(MovieStatus::kReadError,
                      Format(MessageFormat(Message::kDictionaryTooLarge), dictionary, kLargestDictionary));
      return false;
    }
    const std::uint64_t size = fileLength >= kPlainHeaderSize ? fileLength - kPlainHeaderSize
                                                              : std::numeric_limits<std::uint64_t>::max();
    input.ReadThrough([&properties, size](ByteSource& rest) {
      return Started(std::make_unique<LzmaSource>(rest, properties, size));
    });
  }
  if (input.Status() != FileOk) {
    record.EndEarly(MovieStatus::kReadError, SystemReason(input.SystemError()));
    return false;
  }
  return true;
}

// Nothing is checked: a header cut short has the 0xFF bytes read at the end
// of the file.
void ReadFrameFields(BinaryFile& input, MovieHeader& header) {
  input.ReadRect(header.xmin, header.ymin, header.xmax, header.ymax);
  header.frameRateFraction = input.ReadByte();
  header.frameRate = input.ReadByte();
  header.frames = input.ReadWord();
  header.framesRead = true;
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

MovieName NameMovie(const String& argument) {
  if (argument == "-") {
    return MovieName{"-", "stdin", true};
  }
  const String completed = BinaryFile::ForceExtension(argument, "swf");
  struct stat info {};
  if (completed != argument && stat(completed.CStr(), &info) != 0 && stat(argument.CStr(), &info) == 0 &&
      !S_ISDIR(info.st_mode)) {
    return MovieName{argument, argument, false};
  }
  return MovieName{completed, Left(completed, completed.Length() - 4), false};
}

bool LaidOut(const String& baseName, const FileLayout& layout, String& laidOut, Message* refusal) {
  const int folderLength = FolderLength(baseName);  // up to and with the last '/'
  const String stem = MidFrom(baseName, folderLength + 1);
  String folder = Left(baseName, folderLength);
  if (layout.outputFolder.Length() > 0) {
    folder = Right(layout.outputFolder, 1) == "/" ? layout.outputFolder : layout.outputFolder + "/";
    if (layout.relative) {
      const String given = Left(baseName, folderLength);
      const int parts = FieldCount(given, '/');
      for (int n = 1; n <= parts; ++n) {
        const String part = Field(given, n, '/');
        if (part == "..") {
          if (refusal != nullptr) {
            *refusal = Message::kParentInPath;
          }
          return false;
        }
        if (part.Length() > 0 && part != ".") {
          folder = folder + part + "/";
        }
      }
    }
  }
  if (layout.ownFolders) {
    // A movie named ".." would have its folder above its own.
    if (stem == "..") {
      if (refusal != nullptr) {
        *refusal = Message::kParentAsFolder;
      }
      return false;
    }
    folder = folder + stem + "/";
  }
  laidOut = folder + stem;
  return true;
}

String ImageBaseName(const String& baseName, const String& outputFolder) {
  String laidOut;
  LaidOut(baseName, FileLayout{outputFolder}, laidOut);
  return laidOut;
}

MovieRecord ExtractMovie(const String& argument, const MovieSettings& settings) {
  const MovieName movie = NameMovie(argument);
  MovieRecord record;
  record.name = movie.name;
  record.listing = settings.walk.plan.list;
  WalkSettings walk = settings.walk;
  // A movie whose files would go outside the output folder is not read.
  Message refusal = Message::kParentInPath;
  if (!LaidOut(movie.baseName, settings.layout, walk.baseName, &refusal)) {
    record.status = MovieStatus::kCannotOpen;
    record.reason = MessageFormat(refusal);
    record.failed = true;
    return record;
  }
  record.baseName = walk.baseName;
  BinaryFile input;
  if (movie.standardInput) {
    input.OpenStandardInput();
  } else {
    input.OpenRead(movie.name);
  }
  if (input.Status() != FileOk) {
    record.status = MovieStatus::kCannotOpen;
    record.reason = SystemReason(input.SystemError());
    record.failed = true;
    return record;
  }
  MovieHeader& header = record.header;
  header.signature = input.ReadChars(3);
  const Compression compression = CompressionOf(header.signature);
  if (compression != Compression::kNone && (compression == Compression::kUnknown || !settings.compressed)) {
    record.status = MovieStatus::kNotValid;
    record.failed = true;
    if (input.ReadFailed()) {
      record.reason = SystemReason(input.SystemError());
    } else if (compression == Compression::kUnknown) {
      record.reason = MessageFormat(Message::kNotAMovie);
    } else {
      record.reason = Format(MessageFormat(Message::kCompressed), movie.name, movie.name);
      record.reasonIsNote = true;
    }
    return record;
  }
  record.headerRead = true;
  header.version = input.ReadByte();
  header.fileLength = input.ReadDWord();
  if (!OpenBody(input, compression, header.fileLength, record)) {
    return record;
  }
  ReadFrameFields(input, header);
  const bool walked = WalkTags(input, walk, record);
  if (walked && compression != Compression::kNone && !DecodesToItsEnd(input)) {
    record.EndEarly(MovieStatus::kReadError, SystemReason(input.SystemError()));
  }
  return record;
}
