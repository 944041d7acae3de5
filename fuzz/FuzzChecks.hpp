// What the fuzz targets share: failing with a message, so that libFuzzer keeps
// the input that broke a rule, and cutting an input into texts.
#ifndef ZORBX_FUZZ_FUZZCHECKS_HPP
#define ZORBX_FUZZ_FUZZCHECKS_HPP

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// Texts are NUL-terminated, so inputs are cut at NUL bytes into up to `count`
// texts; missing ones are empty. Cut({'a', 0, 'b', 'c'}, 3) == {"a", "bc", ""}
inline std::vector<std::string> Cut(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> texts(count);
  std::size_t n = 0;
  for (std::size_t i = 0; i < size && n < count; ++i) {
    if (data[i] == 0) {
      ++n;
    } else {
      texts[n].push_back(static_cast<char>(data[i]));
    }
  }
  return texts;
}

// Shows a text in a failure message, bytes outside printable ASCII as \xNN.
inline std::string Shown(const std::string& text) {
  std::string shown = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u < 127 && c != '"' && c != '\\') {
      shown.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      shown += hex;
    }
  }
  return shown + "\"";
}

}  // namespace fuzz

#endif  // ZORBX_FUZZ_FUZZCHECKS_HPP
