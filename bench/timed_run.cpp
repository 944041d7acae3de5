// Runs one program with its output discarded and prints its wall time in
// seconds, its peak resident memory in KiB and its exit status:
//   timed_run PROGRAM [ARGUMENT...]   prints e.g. "0.412345 3012 0"
// The peak comes from wait4 on the child. A process started by a large one
// (a Python driver) would carry that one's peak into its own across exec, so
// the benchmark starts every program from this small one.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "use: timed_run PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = fork();
  if (child < 0) {
    std::perror("timed_run: fork");
    return 1;
  }
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      close(null);
    }
    execvp(argv[1], argv + 1);
    std::perror("timed_run: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("timed_run: wait4");
    return 1;
  }
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  const double seconds =
      static_cast<double>(end.tv_sec - start.tv_sec) + static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, exitStatus);
  return 0;
}
