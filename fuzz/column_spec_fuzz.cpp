// IsColumnSpec and ApplyColumnSpec on arbitrary texts: the input is the
// specification, a NUL byte, then the source. Both are compared with a plain
// reading of the item grammar: a rejected specification must build the empty
// text, an accepted one exactly its pieces, and neither may read outside its
// texts (which AddressSanitizer watches).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.hpp"
#include "strlib/ColumnSpec.hpp"
#include "strlib/String.hpp"

namespace {

using fuzz::Fail;
using fuzz::Shown;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Digits(const std::string& text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) {
    ++i;
  }
  return text.substr(start, i - start);
}

std::string Significant(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? std::string() : digits.substr(first);
}

bool IsPositive(const std::string& digits) { return !Significant(digits).empty(); }

bool IsLess(const std::string& a, const std::string& b) {
  const std::string sa = Significant(a);
  const std::string sb = Significant(b);
  return sa.size() != sb.size() ? sa.size() < sb.size() : sa < sb;
}

// Far beyond any source here, and small enough that sums cannot overflow.
constexpr unsigned long long kHuge = 1ULL << 60;

unsigned long long Value(const std::string& digits) {
  const std::string s = Significant(digits);
  if (s.size() > 18) {
    return kHuge;
  }
  unsigned long long value = 0;
  for (const char c : s) {
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value < kHuge ? value : kHuge;
}

// Source positions `first` to `last`, 1-based and inclusive, cut at its end.
std::string Piece(const std::string& source, unsigned long long first, unsigned long long last) {
  if (first > source.size() || last < first) {
    return std::string();
  }
  const unsigned long long end = last < source.size() ? last : source.size();
  return source.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - first + 1));
}

// The text that `spec` builds, or false when `spec` is not well formed.
bool Build(const std::string& spec, const std::string& source, std::string& built) {
  built.clear();
  std::size_t i = 0;
  while (i < spec.size()) {
    if (spec[i] == ' ') {
      ++i;
      continue;
    }
    if (spec[i] == '<') {
      const std::size_t close = spec.find('>', i + 1);
      if (close == std::string::npos) {
        return false;
      }
      built += spec.substr(i + 1, close - i - 1);
      i = close + 1;
      continue;
    }
    if (!IsDigit(spec[i])) {
      return false;
    }
    const std::string n = Digits(spec, i);
    if (i == spec.size() || !IsPositive(n)) {
      return false;
    }
    const char separator = spec[i++];
    if (separator == '-' && i < spec.size() && spec[i] == '*') {
      built += Piece(source, Value(n), kHuge);
      ++i;
      continue;  // the next item may follow at once
    }
    if (separator != '-' && separator != '.') {
      return false;
    }
    const std::string m = Digits(spec, i);
    if (m.empty() || (i < spec.size() && spec[i] != ' ')) {
      return false;
    }
    if (separator == '.') {
      if (!IsPositive(m)) {
        return false;
      }
      built += Piece(source, Value(n), Value(n) + Value(m) - 1);
    } else {
      if (IsLess(m, n)) {
        return false;
      }
      built += Piece(source, Value(n), Value(m));
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> texts = fuzz::Cut(data, size, 2);
  const std::string& spec = texts[0];
  const std::string& source = texts[1];
  std::string expected;
  const bool valid = Build(spec, source, expected);
  if (!valid) {
    expected.clear();
  }
  const int accepted = IsColumnSpec(String(spec.c_str()));
  if (accepted != (valid ? 1 : 0)) {
    Fail("IsColumnSpec(" + Shown(spec) + ") == " + std::to_string(accepted));
  }
  const String built = ApplyColumnSpec(String(source.c_str()), String(spec.c_str()));
  if (expected != built.CStr()) {
    Fail("ApplyColumnSpec(" + Shown(source) + ", " + Shown(spec) + ") == " + Shown(built.CStr()) + ", not " +
         Shown(expected));
  }
  return 0;
}
