// The least that writing a run's SVG files costs: their bytes, stored one
// after another each behind its 4-byte little-endian length, each taken
// with one read and written to a new file with one write.
//   pieces_to_files PIECES FOLDER     writes FOLDER/0, FOLDER/1, ...
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "binfile/Coding.hpp"

namespace {

// read() and write() may move less than asked.
bool ReadFully(int fd, char* buffer, std::size_t n) {
  while (n > 0) {
    const ssize_t got = read(fd, buffer, n);
    if (got <= 0) {
      return false;
    }
    buffer += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteFully(int fd, const char* buffer, std::size_t n) {
  while (n > 0) {
    const ssize_t put = write(fd, buffer, n);
    if (put <= 0) {
      return false;
    }
    buffer += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "use: pieces_to_files PIECES FOLDER\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) {
    std::perror("pieces_to_files: input");
    return 1;
  }
  std::vector<char> buffer;
  for (int i = 0;; ++i) {
    std::uint8_t length[4];
    const ssize_t got = read(in, length, sizeof length);
    if (got == 0) {
      break;
    }
    const std::size_t n = static_cast<std::size_t>(length[0]) | static_cast<std::size_t>(length[1]) << 8 |
                          static_cast<std::size_t>(length[2]) << 16 |
                          static_cast<std::size_t>(length[3]) << 24;
    buffer.resize(n);
    const std::string name = std::string(argv[2]) + "/" + std::to_string(i);
    const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (got != 4 || out < 0 || !ReadFully(in, buffer.data(), n) || !WriteFully(out, buffer.data(), n) ||
        close(out) != 0) {
      std::perror("pieces_to_files");
      return 1;
    }
  }
  return close(in) == 0 ? 0 : 1;
}
