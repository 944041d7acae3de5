// The whole program on one movie per input, run through the extractor library
// in a fresh folder, once as it is and once with -z -a (compressed movies and
// every picture). Whatever the movie holds, each run must return, print only
// the program's own lines, leave no file open, and write nothing but image
// files named from the movie and a character id, beside the movie, each no
// larger than the movie's pictures allow.
#include <fcntl.h>
#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "extractor/Entry.hpp"
#include "run/Run.hpp"
#include "fuzz/FuzzChecks.hpp"

namespace {

namespace fs = std::filesystem;
using fuzz::Fail;
using fuzz::Shown;

// Holds each run's folder and is the working folder during a run, so that a
// file written by a relative name, or beside the run's folder, shows there.
std::string gRoot;
// The working folder between runs, where libFuzzer resolves its own paths.
int gHome = -1;

void RemoveRoot() {
  std::error_code ignored;
  fs::remove_all(gRoot, ignored);
}

// The largest tag bodies that the input holds, found by a walk of its own:
// every tag to the end of the input, also past End, so that it sees at least
// what the program sees.
struct TagSizes {
  std::size_t image = 0;   // of every picture tag
  std::size_t tables = 0;  // JPEGTables
  std::size_t firstTag = 0;
  std::size_t pixels = 0;  // the most that a picture decoded into a PNG file can have
};

// Players take no picture of more pixels, and zorbx decodes none.
constexpr std::size_t kMostPixels = 16777215;
// zlib's largest ratio: no stream of n bytes inflates to more than this many times n.
constexpr std::size_t kZlibRatio = 1032;

TagSizes ScanTags(const std::uint8_t* data, std::size_t size) {
  const auto byte = [&](std::size_t i) -> std::size_t { return i < size ? data[i] : 0xFF; };
  TagSizes sizes;
  // Signature, version and file length, the RECT (5 bits of width, then four
  // fields of that width), frame rate and frame count.
  const std::size_t nbits = byte(8) >> 3;
  std::size_t pos = 8 + (5 + 4 * nbits + 7) / 8 + 4;
  sizes.firstTag = pos;
  while (pos + 2 <= size) {
    const std::size_t word = byte(pos) | byte(pos + 1) << 8;
    pos += 2;
    const std::size_t code = word >> 6;
    std::size_t length = word & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > size) {
        break;
      }
      length = byte(pos) | byte(pos + 1) << 8 | byte(pos + 2) << 16 | byte(pos + 3) << 24;
      pos += 4;
    }
    const std::size_t body = std::min(length, size - pos);
    if (code == 6 || code == 21 || code == 35 || code == 90 || code == 20 || code == 36) {
      sizes.image = std::max(sizes.image, body);
    } else if (code == 8) {
      sizes.tables = std::max(sizes.tables, body);
    }
    if ((code == 20 || code == 36) && body >= 7) {
      // Character id, format, width, height.
      const std::size_t width = byte(pos + 3) | byte(pos + 4) << 8;
      const std::size_t height = byte(pos + 5) | byte(pos + 6) << 8;
      sizes.pixels = std::max(sizes.pixels, std::min(width * height, kMostPixels));
    } else if (code == 35 || code == 90) {
      // The alpha data gives a byte for every pixel.
      sizes.pixels = std::max(sizes.pixels, std::min(body * kZlibRatio, kMostPixels));
    }
    pos += body;
  }
  return sizes;
}

// A number in plain decimal, no sign, no leading zero, at most `max`.
bool ReadNumber(const std::string& text, std::size_t& i, unsigned long long max) {
  const std::size_t start = i;
  unsigned long long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 20) {
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    ++i;
  }
  const std::size_t digits = i - start;
  return digits > 0 && (digits == 1 || text[start] != '0') && digits < 20 && value <= max;
}

// `pattern` is literal text in which "%u" stands for a number up to `max` and
// "%d" for one of a signed 32-bit range.
bool Matches(const std::string& line, const std::string& pattern, unsigned long long max = 0xFFFFFFFF) {
  std::size_t i = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern[p] == '%' && p + 1 < pattern.size()) {
      const char kind = pattern[++p];
      if (kind == 'd') {
        const bool negative = i < line.size() && line[i] == '-';
        i += negative ? 1 : 0;
        if (!ReadNumber(line, i, negative ? 0x80000000ULL : 0x7FFFFFFFULL)) {
          return false;
        }
      } else if (!ReadNumber(line, i, max)) {
        return false;
      }
    } else if (i >= line.size() || line[i++] != pattern[p]) {
      return false;
    }
  }
  return i == line.size();
}

std::vector<std::string> Lines(const std::string& output) {
  if (output.empty() || output.back() != '\n') {
    Fail("the output does not end with a newline: " + Shown(output));
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = output.find('\n'); end != std::string::npos; end = output.find('\n', start)) {
    lines.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The file name of an image line, "movie<id>.jpg" (with -a also ".png" and
// ".gif"), when `line` is one.
bool ImageLine(const std::string& line, const std::string& label, const std::string& folder, bool all,
               std::string& file) {
  const std::string prefix = label + " -> " + folder + "/";
  if (line.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  file = line.substr(prefix.size());
  return Matches(file, "movie%u.jpg", 0xFFFF) ||
         (all && (Matches(file, "movie%u.png", 0xFFFF) || Matches(file, "movie%u.gif", 0xFFFF)));
}

// A line about a picture whose data is damaged or too large, which -a prints.
bool ProblemLine(const std::string& line) {
  static const char* const kProblems[] = {
      "Damaged picture: its compressed data is damaged.",
      "Damaged picture: its data ends early.",
      "Damaged picture: a colour index past its table.",
      "Damaged picture: its alpha data ends early.",
      "Damaged picture: its JPEG data cannot be decoded.",
      "Damaged picture: it holds no image data.",
      "Damaged picture: it has no pixels.",
  };
  return std::find(std::begin(kProblems), std::end(kProblems), line) != std::end(kProblems) ||
         Matches(line, "Damaged picture: unknown bitmap format %u.", 0xFF) ||
         Matches(line, "Picture too large: %u x %u pixels.", 0xFFFF);
}

struct Walk {
  std::set<std::string> announced;  // the files that the walk may write
  bool failed = false;              // an image could not be created or written
};

// Checks every line after the header report.
Walk CheckWalkLines(const std::vector<std::string>& lines, std::size_t first, const std::string& folder,
                    std::size_t tagBytes, bool all) {
  Walk walk;
  bool afterImage = false;  // the line before named a file, or told of its failure
  std::size_t tagLines = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string file;
    const bool writes = ImageLine(line, "DefineBits", folder, all, file) ||
                        ImageLine(line, "DefineBits2", folder, all, file) ||
                        (all && (ImageLine(line, "DefineBits3", folder, all, file) ||
                                 ImageLine(line, "DefineBits4", folder, all, file) ||
                                 ImageLine(line, "DefineBitsLossless", folder, all, file) ||
                                 ImageLine(line, "DefineBitsLossless2", folder, all, file)));
    const bool reported = !writes && ImageLine(line, "DefineBits3", folder, false, file);
    bool followsImage = false;
    if (writes) {
      walk.announced.insert(file);
    } else if (line == "Error creating file." || line == "Error writing file.") {
      if (!afterImage) {
        Fail("an error line not after an image line: " + Shown(line));
      }
      walk.failed = true;
      followsImage = true;
    } else if (all && ProblemLine(line)) {
      if (!afterImage) {
        Fail("a picture's problem not after its line: " + Shown(line));
      }
    } else if (line == "Unexpected end of file." || line == "Error reading file.") {
      if (i + 1 != lines.size()) {
        Fail("a line after " + Shown(line));
      }
      walk.failed = walk.failed || line == "Error reading file.";
    } else if (!Matches(line, "Jpeg Tables -> %u bytes") && !reported) {
      Fail("a line that the walk cannot print: " + Shown(line));
    }
    tagLines += writes || reported || line.compare(0, 5, "Jpeg ") == 0 ? 1 : 0;
    afterImage = writes || followsImage;
  }
  // Each such line comes from a tag, which takes at least its 2-byte header
  // and prints at most two.
  if (tagLines > tagBytes) {
    Fail("more tag lines than the movie has room for tags: " + std::to_string(tagLines));
  }
  return walk;
}

// Checks the lines of one run; gives what the walk announced. `movie` is the
// movie as the walk reads it (decoded, for a compressed one that -z reads).
Walk CheckOutput(const std::string& output, const std::string& signature, const std::string& folder,
                 const TagSizes& sizes, std::size_t movieSize, int status, bool all) {
  const std::vector<std::string> lines = Lines(output);
  const char* const banner[] = {"Zorbel Extractor v1.2",
                                "by the Zorbel Extractor developers, zorbx@example.invalid", ""};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i >= lines.size() || lines[i] != banner[i]) {
      Fail("the banner is not the program's: " + Shown(output));
    }
  }
  const std::string name = folder + "/movie.swf";
  const bool readable = signature == "FWS" || (all && (signature == "CWS" || signature == "ZWS"));
  if (!readable) {
    if (lines.size() != 4 || lines[3] != "File " + name + " is not valid!" || status != kExitFailure) {
      Fail("a movie without the signature is not rejected alone: " + Shown(output));
    }
    return Walk();
  }
  const std::string header[] = {
      "Filename  : " + name,
      "Signature : " + signature,
      "Version   : %u.0",
      "Filesize  : %d bytes",
      "Area      : (%d,%d) - (%d,%d) pixels",
      "Frames/Sec: %u.0",
      "Frames    : %u",
      "",
  };
  const unsigned long long limits[] = {0, 0, 0xFF, 0, 0, 0xFF, 0xFFFF, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    // A compressed movie whose decoding cannot start ends after its file length.
    if (i == 4 && signature != "FWS" && lines.size() == 8 &&
        (lines[7] == "Error reading file." || lines[7] == "Unexpected end of file.")) {
      if (status != (lines[7] == "Error reading file." ? kExitFailure : kExitOk)) {
        Fail("exit status " + std::to_string(status) + " does not fit the output: " + Shown(output));
      }
      return Walk();
    }
    // The name is given literally: a '%' in the folder is not a conversion.
    const bool ok = 3 + i < lines.size() &&
                    (i < 2 ? lines[3 + i] == header[i] : Matches(lines[3 + i], header[i], limits[i]));
    if (!ok) {
      Fail("header report line " + std::to_string(i + 1) + " is not the program's: " + Shown(output));
    }
  }
  const std::size_t tagBytes = movieSize > sizes.firstTag ? movieSize - sizes.firstTag : 0;
  const Walk walk = CheckWalkLines(lines, 11, folder, tagBytes, all);
  if (status != (walk.failed ? kExitFailure : kExitOk)) {
    Fail("exit status " + std::to_string(status) + " does not fit the output: " + Shown(output));
  }
  return walk;
}

// Every diagnostic is one line of the program's, and a run that failed says why.
void CheckDiagnostics(const std::string& errors, int status) {
  if (status != kExitOk && errors.empty()) {
    Fail("a failed run without a diagnostic");
  }
  if (errors.empty()) {
    return;
  }
  for (const std::string& line : Lines(errors)) {
    if (line.compare(0, 7, "zorbx: ") != 0) {
      Fail("a diagnostic that is not the program's: " + Shown(line));
    }
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Entries of a folder, "." and ".." left out.
std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

// Decoding in the target gives up past this much, and the run is then not bounded.
constexpr std::size_t kMostDecoded = 16 << 20;

// Everything after the first eight bytes of a CWS or ZWS movie, decoded as
// far as it goes, with zlib's and liblzma's plain interfaces: an LZMA stream
// is read as the .lzma format that the properties and the movie's length
// make, not the way the program reads it.
std::string Decoded(const std::string& movie, bool& bounded) {
  std::string out;
  std::vector<std::uint8_t> chunk(64 * 1024);
  const auto* in = reinterpret_cast<const std::uint8_t*>(movie.data());
  if (movie.compare(0, 3, "CWS") == 0) {
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = const_cast<Bytef*>(in + std::min<std::size_t>(8, movie.size()));
    stream.avail_in = static_cast<uInt>(movie.size() - std::min<std::size_t>(8, movie.size()));
    int result = Z_OK;
    while (result == Z_OK && out.size() <= kMostDecoded) {
      stream.next_out = chunk.data();
      stream.avail_out = static_cast<uInt>(chunk.size());
      result = inflate(&stream, Z_NO_FLUSH);
      out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
    }
    inflateEnd(&stream);
  } else if (movie.size() >= 17) {
    // ZWS: the LZMA data's length, five property bytes, the data.
    std::vector<std::uint8_t> alone(in + 12, in + 17);
    const std::uint64_t b4 = in[4];
    const std::uint64_t b5 = in[5];
    const std::uint64_t b6 = in[6];
    const std::uint64_t b7 = in[7];
    const std::uint64_t fileLength = b4 | b5 << 8 | b6 << 16 | b7 << 24;
    const std::uint64_t size = fileLength >= 8 ? fileLength - 8 : UINT64_MAX;
    for (int i = 0; i < 8; ++i) {
      alone.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    }
    alone.insert(alone.end(), in + 17, in + movie.size());
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&stream, 64ULL << 20) == LZMA_OK) {
      stream.next_in = alone.data();
      stream.avail_in = alone.size();
      lzma_ret result = LZMA_OK;
      while (result == LZMA_OK && out.size() <= kMostDecoded) {
        stream.next_out = chunk.data();
        stream.avail_out = chunk.size();
        result = lzma_code(&stream, LZMA_FINISH);
        out.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);
      }
    }
    lzma_end(&stream);
  }
  bounded = out.size() <= kMostDecoded;
  return out;
}

std::size_t OpenDescriptors() { return Entries("/proc/self/fd").size(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/zorbx-fuzz-XXXXXX";
  gHome = open(".", O_RDONLY | O_DIRECTORY);
  if (gHome < 0 || mkdtemp(pattern.data()) == nullptr) {
    Fail("cannot make the working folder " + pattern);
  }
  gRoot = pattern;
  std::atexit(RemoveRoot);
  return 0;
}

// Runs the program on `movie` with `options` in a fresh folder, and checks
// what it printed and wrote.
void RunAndCheck(const std::string& movie, const std::string& signature,
                 const std::vector<const char*>& options, const std::string& decoded = "",
                 bool bounded = true) {
  const std::string folder = gRoot + "/run";
  if (mkdir(folder.c_str(), 0700) != 0) {
    Fail("cannot make the run folder " + folder);
  }
  {
    std::ofstream file(folder + "/movie.swf", std::ios::binary);
    file.write(movie.data(), static_cast<std::streamsize>(movie.size()));
    if (!file) {
      Fail("cannot write the movie");
    }
  }
  const std::size_t descriptors = OpenDescriptors();

  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = open_memstream(&buffer, &length);
  char* errorBuffer = nullptr;
  std::size_t errorLength = 0;
  std::FILE* err = open_memstream(&errorBuffer, &errorLength);
  if (out == nullptr || err == nullptr) {
    Fail("cannot open a memory stream");
  }
  const std::string argument = folder + "/movie";
  std::vector<const char*> argv = {"zorbx"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  if (chdir(gRoot.c_str()) != 0) {
    Fail("cannot enter " + gRoot);
  }
  const int status = RunZorbx(static_cast<int>(argv.size() - 1), argv.data(), out, err);
  if (fchdir(gHome) != 0) {
    Fail("cannot go back to the working folder");
  }
  std::fclose(out);
  const std::string output(buffer, length);
  std::free(buffer);
  std::fclose(err);
  const std::string errors(errorBuffer, errorLength);
  std::free(errorBuffer);
  CheckDiagnostics(errors, status);

  if (OpenDescriptors() != descriptors) {
    Fail("the run left a file open");
  }
  const bool all = !options.empty();
  const std::string& walked = all ? decoded : movie;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(walked.data());
  const TagSizes sizes = ScanTags(bytes, walked.size());
  const Walk walk = CheckOutput(output, signature, folder, sizes, walked.size(), status, all);

  // A DefineBits file is the tables (or the two bytes that stand for none)
  // and the tag's image data; every other file that holds data as stored is
  // at most its tag. A PNG that -a decodes holds at most four bytes a pixel,
  // one a row and its chunks' headers, which the last term covers.
  const std::size_t stored = sizes.image + std::max<std::size_t>(2, sizes.tables);
  const std::size_t png = all ? 4096 + 6 * sizes.pixels : 0;
  const std::size_t bound = std::max(stored, png);
  for (const std::string& name : Entries(folder)) {
    const std::string path = folder + "/" + name;
    if (name == "movie.swf") {
      if (ReadAll(path) != movie) {
        Fail("the movie was changed");
      }
      continue;
    }
    if (walk.announced.count(name) == 0) {
      Fail("a file that no image line named: " + Shown(name) + " in " + Shown(output));
    }
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) {
      Fail("not a plain file: " + Shown(name));
    }
    const std::uintmax_t written = fs::file_size(path, error);
    if (error || (bounded && written > bound)) {
      Fail(Shown(name) + " holds " + std::to_string(written) + " bytes, more than " + std::to_string(bound));
    }
  }
  const std::vector<std::string> beside = Entries(gRoot);
  if (beside.size() != 1 || beside[0] != "run") {
    Fail("a file was written outside the movie's folder");
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string movie(reinterpret_cast<const char*>(data), size);
  const std::string signature = movie.substr(0, 3);
  RunAndCheck(movie, signature, {});
  // With -z the walk reads the movie decoded: the bounds come from the
  // target's own decoding of it (none for data that decodes to too much).
  std::string decoded = movie;
  bool bounded = true;
  if (signature == "CWS" || signature == "ZWS") {
    decoded = movie.substr(0, 8) + Decoded(movie, bounded);
  }
  RunAndCheck(movie, signature, {"-z", "-a"}, decoded, bounded);
  return 0;
}
