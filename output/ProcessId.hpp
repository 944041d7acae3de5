// The process's id, as the temporary names carry it.
#ifndef ZORBX_OUTPUT_PROCESSID_HPP
#define ZORBX_OUTPUT_PROCESSID_HPP

#include <unistd.h>

// Asked of the system once.
inline long ProcessId() {
  static const long id = static_cast<long>(getpid());
  return id;
}

#endif  // ZORBX_OUTPUT_PROCESSID_HPP
