// The whole program on one movie per input, run through the extractor library
// in a fresh folder. Whatever the movie holds, the run must return, print only
// the program's own lines, leave no file open, and write nothing but image
// files named from the movie and a character id, beside the movie, each no
// larger than the movie's image data and tables allow.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
  std::size_t image = 0;   // DefineBits and DefineBitsJPEG2
  std::size_t tables = 0;  // JPEGTables
  std::size_t firstTag = 0;
};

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
    if (code == 6 || code == 21) {
      sizes.image = std::max(sizes.image, body);
    } else if (code == 8) {
      sizes.tables = std::max(sizes.tables, body);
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

// The file name of an image line, "movie<id>.jpg", when `line` is one.
bool ImageLine(const std::string& line, const std::string& label, const std::string& folder,
               std::string& file) {
  const std::string prefix = label + " -> " + folder + "/";
  if (line.compare(0, prefix.size(), prefix) != 0) {
    return false;
  }
  file = line.substr(prefix.size());
  return Matches(file, "movie%u.jpg", 0xFFFF);
}

struct Walk {
  std::set<std::string> announced;  // the files that the walk may write
  bool failed = false;              // an image could not be created or written
};

// Checks every line after the header report.
Walk CheckWalkLines(const std::vector<std::string>& lines, std::size_t first, const std::string& folder,
                    std::size_t tagBytes) {
  Walk walk;
  bool afterImage = false;  // the line before named a file that the walk writes
  std::size_t tagLines = 0;
  for (std::size_t i = first; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string file;
    const bool writes =
        ImageLine(line, "DefineBits", folder, file) || ImageLine(line, "DefineBits2", folder, file);
    if (writes) {
      walk.announced.insert(file);
    } else if (line == "Error creating file." || line == "Error writing file.") {
      if (!afterImage) {
        Fail("an error line not after an image line: " + Shown(line));
      }
      walk.failed = true;
    } else if (line == "Unexpected end of file." || line == "Error reading file.") {
      if (i + 1 != lines.size()) {
        Fail("a line after " + Shown(line));
      }
      walk.failed = walk.failed || line == "Error reading file.";
    } else if (!Matches(line, "Jpeg Tables -> %u bytes") && !ImageLine(line, "DefineBits3", folder, file)) {
      Fail("a line that the walk cannot print: " + Shown(line));
    }
    const bool tagLine =
        writes || line.compare(0, 5, "Jpeg ") == 0 || line.compare(0, 11, "DefineBits3") == 0;
    tagLines += tagLine ? 1 : 0;
    afterImage = writes;
  }
  // Each such line comes from a tag, and a tag takes at least its 2-byte header.
  if (tagLines > tagBytes / 2) {
    Fail("more tag lines than the movie has room for tags: " + std::to_string(tagLines));
  }
  return walk;
}

// Checks the lines of one run; gives what the walk announced.
Walk CheckOutput(const std::string& output, const std::uint8_t* data, std::size_t size,
                 const std::string& folder, const TagSizes& sizes, int status) {
  const std::vector<std::string> lines = Lines(output);
  const char* const banner[] = {"Zorbel Extractor v1.2",
                                "by the Zorbel Extractor developers, zorbx@example.invalid", ""};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i >= lines.size() || lines[i] != banner[i]) {
      Fail("the banner is not the program's: " + Shown(output));
    }
  }
  const std::string name = folder + "/movie.swf";
  const bool hasSignature = size >= 3 && std::memcmp(data, "FWS", 3) == 0;
  if (!hasSignature) {
    if (lines.size() != 4 || lines[3] != "File " + name + " is not valid!" || status != kExitFailure) {
      Fail("a movie without the signature is not rejected alone: " + Shown(output));
    }
    return Walk();
  }
  const std::string header[] = {
      "Filename  : " + name,
      "Signature : FWS",
      "Version   : %u.0",
      "Filesize  : %d bytes",
      "Area      : (%d,%d) - (%d,%d) pixels",
      "Frames/Sec: %u.0",
      "Frames    : %u",
      "",
  };
  const unsigned long long limits[] = {0, 0, 0xFF, 0, 0, 0xFF, 0xFFFF, 0};
  for (std::size_t i = 0; i < 8; ++i) {
    // The name is given literally: a '%' in the folder is not a conversion.
    const bool ok = 3 + i < lines.size() &&
                    (i == 0 ? lines[3] == header[0] : Matches(lines[3 + i], header[i], limits[i]));
    if (!ok) {
      Fail("header report line " + std::to_string(i + 1) + " is not the program's: " + Shown(output));
    }
  }
  const std::size_t tagBytes = size > sizes.firstTag ? size - sizes.firstTag : 0;
  const Walk walk = CheckWalkLines(lines, 11, folder, tagBytes);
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string folder = gRoot + "/run";
  if (mkdir(folder.c_str(), 0700) != 0) {
    Fail("cannot make the run folder " + folder);
  }
  const std::string movie(reinterpret_cast<const char*>(data), size);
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
  const char* const argv[] = {"zorbx", argument.c_str(), nullptr};
  if (chdir(gRoot.c_str()) != 0) {
    Fail("cannot enter " + gRoot);
  }
  const int status = RunZorbx(2, argv, out, err);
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
  const TagSizes sizes = ScanTags(data, size);
  const Walk walk = CheckOutput(output, data, size, folder, sizes, status);

  // A DefineBits file is the tables (or the two bytes that stand for none)
  // and the tag's image data; a DefineBitsJPEG2 file is at most its tag.
  const std::size_t bound = sizes.image + std::max<std::size_t>(2, sizes.tables);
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
    if (error || written > bound) {
      Fail(Shown(name) + " holds " + std::to_string(written) + " bytes, more than " + std::to_string(bound));
    }
  }
  const std::vector<std::string> beside = Entries(gRoot);
  if (beside.size() != 1 || beside[0] != "run") {
    Fail("a file was written outside the movie's folder");
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
