// The least that writing a movie's images as files of their own costs: the
// movie cut into as many pieces as it has images, each piece taken with one
// read and written to a new file with one write, through no buffer but one.
//   file_per_image INPUT COUNT FOLDER     writes FOLDER/0 to FOLDER/COUNT-1
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  if (argc != 4 || std::atol(argv[2]) <= 0) {
    std::fprintf(stderr, "use: file_per_image INPUT COUNT FOLDER\n");
    return 2;
  }
  const int in = open(argv[1], O_RDONLY);
  struct stat info {};
  if (in < 0 || fstat(in, &info) != 0) {
    std::perror("file_per_image: input");
    return 1;
  }
  const auto count = static_cast<std::size_t>(std::atol(argv[2]));
  const auto size = static_cast<std::size_t>(info.st_size);
  const std::size_t piece = size / count;
  std::vector<char> buffer(piece + size % count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t n = i + 1 < count ? piece : piece + size % count;
    const std::string name = std::string(argv[3]) + "/" + std::to_string(i);
    const int out = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || !ReadFully(in, buffer.data(), n) || !WriteFully(out, buffer.data(), n) ||
        close(out) != 0) {
      std::perror("file_per_image");
      return 1;
    }
  }
  return close(in) == 0 ? 0 : 1;
}
