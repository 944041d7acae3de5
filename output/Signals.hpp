// A run stopped by a signal leaves no temporary file.
#ifndef ZORBX_OUTPUT_SIGNALS_HPP
#define ZORBX_OUTPUT_SIGNALS_HPP

// From now on SIGINT, SIGTERM and SIGHUP remove every temporary file of the
// process, then end it by that signal. A thread of its own waits for them;
// when the system gives no thread, the signals keep their default action.
// Call it once, before any other thread starts.
void CleanUpOnSignals();

#endif  // ZORBX_OUTPUT_SIGNALS_HPP
