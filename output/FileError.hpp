// Why a file could not be made, written or given its name: the system's
// errno value, or a refusal of the program's own, which has no errno value.
#ifndef ZORBX_OUTPUT_FILEERROR_HPP
#define ZORBX_OUTPUT_FILEERROR_HPP

#include <cstdint>

// At most this many sound, video and font files of one movie are open at
// once; the later ones are refused with Refusal::kTooManyOpen (a sound or a
// video) or Refusal::kTooManyFontsOpen (a font).
constexpr int kMostMediaFilesOpen = 256;

// The values are explicit: records keep them and tests compare them.
enum class Refusal : std::uint8_t {
  kNone = 0,
  kNotRegularFile = 1,    // a FIFO, a device or a socket stands at the name
  kTooManyOpen = 2,       // more than kMostMediaFilesOpen media files at once
  kTooManyFontsOpen = 3,  // the same, for a font's file that waits for the movie's end
};

struct FileError {
  // An errno value alone is a FileError.
  constexpr FileError(int system = 0, Refusal why = Refusal::kNone)
      : systemError(system), refusal(why) {}  // NOLINT

  int systemError;  // an errno value; 0 for none
  Refusal refusal;

  // FileError{}.Failed() == false, FileError{EIO}.Failed() == true
  bool Failed() const { return systemError != 0 || refusal != Refusal::kNone; }
  bool operator==(const FileError& other) const {
    return systemError == other.systemError && refusal == other.refusal;
  }
  bool operator!=(const FileError& other) const { return !(*this == other); }
};

#endif  // ZORBX_OUTPUT_FILEERROR_HPP
