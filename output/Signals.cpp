#include "output/Signals.hpp"

#include <pthread.h>

#include <csignal>
#include <system_error>
#include <thread>

#include "output/Temporaries.hpp"

void CleanUpOnSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // Every thread started later inherits the mask, so only this one takes them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    std::thread([signals]() {
      int signal = 0;
      while (sigwait(&signals, &signal) != 0) {
      }
      TheTemporaries().RemoveAllForGood();
      std::signal(signal, SIG_DFL);
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, signal);
      pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
      raise(signal);
    }).detach();
  } catch (const std::system_error&) {
    // A system out of threads still gets its run; a signal then ends it at
    // once, as it would any program, and leaves the temporary files.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}
