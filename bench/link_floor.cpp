// The floor of zorbx's way of writing files, with no movie: THREADS threads
// each make files of no name in OUTPUT_DIR (O_TMPFILE), write BYTES into
// each with one write, and link it under a name of its own.
//   link_floor OUTPUT_DIR COUNT BYTES THREADS
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

bool MakeFiles(const std::string& folder, long count, std::size_t bytes, std::atomic<long>& next) {
  const std::vector<char> data(bytes, 'x');
  for (long i = next++; i < count; i = next++) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0 || write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size())) {
      return false;
    }
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    const std::string to = folder + "/f" + std::to_string(i);
    if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0 || close(fd) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  const long count = argc == 5 ? std::strtol(argv[2], nullptr, 10) : 0;
  const long bytes = argc == 5 ? std::strtol(argv[3], nullptr, 10) : 0;
  const long threads = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 0;
  if (count < 1 || bytes < 0 || threads < 1 || threads > 256) {
    std::fprintf(stderr, "use: link_floor OUTPUT_DIR COUNT BYTES THREADS\n");
    return 2;
  }
  std::atomic<long> next{0};
  std::atomic<bool> ok{true};
  std::vector<std::thread> workers;
  for (long t = 0; t < threads; ++t) {
    workers.emplace_back([&]() {
      if (!MakeFiles(argv[1], count, static_cast<std::size_t>(bytes), next)) {
        ok = false;
      }
    });
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  if (!ok) {
    std::perror("link_floor");
    return 1;
  }
  return 0;
}
