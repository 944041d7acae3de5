// Capture, Field and FieldCount, Trim and Format on arbitrary texts. The input
// is a separator byte, an occurrence byte (signed) and two bytes of a number,
// then two texts cut at a NUL byte. Each result is compared with what a plain
// reading of the function's contract gives; Capture's with a regular expression
// made from the pattern, so that the check shares no step with its walk.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "fuzz/FuzzChecks.hpp"
#include "strlib/Capture.hpp"
#include "strlib/String.hpp"
#include "strlib/TextFunctions.hpp"

namespace {

using fuzz::Fail;
using fuzz::Shown;

// `call` names the call for the message, built only when the check fails.
template <typename Call>
void Expect(const Call& call, const String& got, const std::string& expected) {
  if (expected != got.CStr()) {
    Fail(call() + " == " + Shown(got.CStr()) + ", not " + Shown(expected));
  }
}

// One character as a regular expression that matches only it.
std::string Exactly(char c) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
  return escaped;
}

// Capture told as one regular expression, anchored at the start of the source,
// for the pattern up to wildcard `last`; group k is the run of wildcard k. Each
// wildcard needs a source character left where it starts. Followed by a
// character c it is a run without c that ends before a c or at the end, never a
// shorter one, as a walk without backtracking gives; as the last pattern
// character it is all the rest. What follows a wildcard is an optional tail
// nested in it, taken whenever it matches, so that group k is set exactly when
// the pattern up to wildcard k matches and nothing after it is compared.
std::string CaptureExpression(const std::string& pattern, int last) {
  std::string expression;
  int met = 0;
  int tails = 0;
  for (std::size_t p = 0; p < pattern.size() && met < last; ++p) {
    if (pattern[p] != '@') {
      expression += Exactly(pattern[p]);
      continue;
    }
    ++met;
    if (p + 1 == pattern.size()) {
      expression += "(?=[\\s\\S])([\\s\\S]*)";
      break;
    }
    const std::string stop = Exactly(pattern[p + 1]);
    expression += "(?=[\\s\\S])([^" + stop + "]*(?![^" + stop + "]))";
    if (met < last) {
      expression += "(?:";
      ++tails;
    }
  }
  for (int k = 0; k < tails; ++k) {
    expression += ")?";
  }
  return expression;
}

// std::regex recurses once per character of a run, and a source of some
// 30,000 characters overflows the stack; this is twice libFuzzer's default
// -max_len.
constexpr std::size_t kLongestRegexSource = 8192;

void CheckCapture(const std::string& source, const std::string& pattern, int fromInput) {
  int wildcards = 0;
  for (const char c : pattern) {
    wildcards += c == '@' ? 1 : 0;
  }
  std::vector<int> occurrences = {fromInput, 0, -1, INT_MAX, INT_MIN};
  for (int k = 1; k <= wildcards + 1 && k <= 8; ++k) {
    occurrences.push_back(k);
  }
  const String s(source.c_str());
  const String p(pattern.c_str());
  if (source.size() > kLongestRegexSource) {
    for (const int occurrence : occurrences) {
      Capture(s, p, occurrence);  // still watched by AddressSanitizer
    }
    return;
  }
  // Groups only as far as the checks go: a lookahead copies all of them.
  int last = 0;
  for (const int occurrence : occurrences) {
    last = occurrence <= wildcards && occurrence > last ? occurrence : last;
  }
  std::smatch match;
  const bool matched = std::regex_search(source, match, std::regex(CaptureExpression(pattern, last)),
                                         std::regex_constants::match_continuous);
  for (const int occurrence : occurrences) {
    const bool captured = matched && occurrence >= 1 && occurrence <= last;
    const std::string expected = captured ? match.str(static_cast<std::size_t>(occurrence)) : std::string();
    Expect(
        [&] {
          return "Capture(" + Shown(source) + ", " + Shown(pattern) + ", " + std::to_string(occurrence) + ")";
        },
        Capture(s, p, occurrence), expected);
  }
}

void CheckFields(const std::string& text, char sep) {
  std::vector<std::string> fields;
  if (!text.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find(sep, start);
      fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) {
        break;
      }
      start = end + 1;
    }
  }
  const String s(text.c_str());
  const int count = FieldCount(s, sep);
  if (count != static_cast<int>(fields.size())) {
    Fail("FieldCount(" + Shown(text) + ", " + Shown(std::string(1, sep)) + ") == " + std::to_string(count));
  }
  // The first fields, the last ones and every number around the ends; a text
  // of thousands of fields would make all of them quadratic.
  std::vector<int> numbers = {INT_MIN, -1, 0, count, count + 1, count + 2, INT_MAX};
  for (int n = 1; n <= count && n <= 64; ++n) {
    numbers.push_back(n);
    numbers.push_back(count - n);
  }
  for (const int n : numbers) {
    const bool inside = n >= 1 && n <= count;
    Expect(
        [&] {
          return "Field(" + Shown(text) + ", " + std::to_string(n) + ", " + Shown(std::string(1, sep)) + ")";
        },
        Field(s, n, sep), inside ? fields[static_cast<std::size_t>(n - 1)] : std::string());
  }
}

bool IsBlank(char c) { return static_cast<signed char>(c) <= 32; }

void CheckTrim(const std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) {
    ++first;
  }
  std::size_t end = text.size();
  while (end > first && IsBlank(text[end - 1])) {
    --end;
  }
  Expect([&] { return "Trim(" + Shown(text) + ")"; }, Trim(String(text.c_str())),
         text.substr(first, end - first));
}

void CheckFormat(const std::string& a, const std::string& b, unsigned number) {
  const String sa(a.c_str());
  Expect([&] { return "Format(\"%s\", " + Shown(a) + ")"; }, Format("%s", sa), a);
  Expect([&] { return "Format(\"%s%s\", " + Shown(a) + ", " + Shown(b) + ")"; },
         Format("%s%s", sa, String(b.c_str())), a + b);
  // The image name of the extractor, from a base name and a character id.
  Expect([&] { return "Format(\"%s%d.jpg\", " + Shown(a) + ", " + std::to_string(number) + ")"; },
         Format("%s%d.jpg", sa, static_cast<int>(number)), a + std::to_string(number) + ".jpg");
  // The text itself as the format, every '%' doubled, gives the text.
  std::string doubled;
  for (const char c : a) {
    doubled += c == '%' ? "%%" : std::string(1, c);
  }
  Expect([&] { return "Format(" + Shown(doubled) + ")"; }, Format(String(doubled.c_str())), a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) {
    return 0;
  }
  const auto sep = static_cast<char>(data[0]);
  const int occurrence = static_cast<signed char>(data[1]);
  const unsigned number = data[2] | static_cast<unsigned>(data[3]) << 8;
  const std::vector<std::string> texts = fuzz::Cut(data + 4, size - 4, 2);
  CheckCapture(texts[0], texts[1], occurrence);
  CheckFields(texts[0], sep);
  CheckTrim(texts[0]);
  CheckTrim(texts[1]);
  CheckFormat(texts[0], texts[1], number);
  return 0;
}
