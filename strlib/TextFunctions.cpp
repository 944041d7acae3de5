/*
 * Repeats, searches, trims, splits and escapes texts. Repeat and Escape work out the result's
 * length in a long long, give the empty text when it exceeds INT_MAX, and then fill one buffer.
 * Trim and Field scan with 0-based indices and add 1 when they hand the range to Mid, whose
 * positions start at 1. Searches also report positions from 1, which leaves 0 for "not found".
 */
#include "strlib/TextFunctions.hpp"

#include <climits>
#include <cstddef>
#include <memory>

namespace {

// Results are built in one buffer rather than by repeated concatenation, so
// that long texts cost linear time.
std::unique_ptr<char[]> NewBuffer(long long length) {
  std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(length) + 1]);
  buffer[static_cast<std::size_t>(length)] = '\0';
  return buffer;
}

// As signed values the bytes 0x80 to 0xFF are negative, so they count as blank along with the
// space and control characters.
bool IsBlank(char c) { return static_cast<signed char>(c) <= 32; }

}  // namespace

String Repeat(const String& s, int count) {
  const int length = s.Length();
  if (count <= 0 || length == 0) {
    return String();
  }
  // Both factors are below 2^31, so the product fits.
  const long long total = static_cast<long long>(length) * count;
  if (total > INT_MAX) {
    return String();
  }
  const std::unique_ptr<char[]> buffer = NewBuffer(total);
  char* out = buffer.get();
  for (int i = 0; i < count; ++i) {
    // Each copy's terminator is overwritten by the next copy; the last one falls on the buffer's
    // final byte.
    TextCopy(out, s.CStr());
    out += length;
  }
  return String(buffer.get());
}

int InStr(const String& source, const String& sought) { return TextFind(source.CStr(), sought.CStr()); }

String Trim(const String& s) {
  const char* text = s.CStr();
  const int length = s.Length();
  int first = 0;
  while (first < length && IsBlank(text[first])) {
    ++first;
  }
  if (first == length) {
    return String();
  }
  int last = length - 1;
  // Stops at `first` at the latest, which is known not to be blank.
  while (last >= first && IsBlank(text[last])) {
    --last;
  }
  return Mid(s, first + 1, last - first + 1);
}

int ConsistsOf(const String& s, const String& set) {
  // Needed because TextAllIn gives 1 for an empty text, having met no character outside the set.
  if (s.Length() == 0) {
    return 0;
  }
  return TextAllIn(s.CStr(), set.CStr());
}

String Field(const String& s, int n, char sep) {
  if (n <= 0) {
    return String();
  }
  const char* text = s.CStr();
  const int length = s.Length();
  int i = 0;
  // Skips n - 1 separators. For field 2 of "a,b,c" this leaves i at 2, the scan below stops at j =
  // 3, and Mid takes 1 character from position 3, "b".
  while (n > 1 && i < length) {
    if (text[i] == sep) {
      --n;
    }
    ++i;
  }
  // The text ended before field n began; the caller gets the same empty text as for an empty
  // field.
  if (n > 1) {
    return String();
  }
  int j = i;
  while (j < length && text[j] != sep) {
    ++j;
  }
  if (j == i) {
    return String();
  }
  return Mid(s, i + 1, j - i);
}

int FieldCount(const String& s, char sep) {
  const char* text = s.CStr();
  if (*text == '\0') {
    return 0;
  }
  // A text of INT_MAX separators would have one field more than an int holds.
  long long count = 1;
  // One field more than there are separators, so "a,,b" has 3, the middle one empty.
  for (; *text != '\0'; ++text) {
    if (*text == sep) {
      ++count;
    }
  }
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

String Escape(const String& s) {
  long long total = 0;
  for (const char* c = s.CStr(); *c != '\0'; ++c) {
    // The characters counted as 2 must be the ones that the switch below writes as two, or the
    // buffer would not fit the result.
    total += (*c == '\t' || *c == '"' || *c == '\\') ? 2 : 1;
  }
  if (total > INT_MAX) {
    return String();
  }
  const std::unique_ptr<char[]> buffer = NewBuffer(total);
  char* out = buffer.get();
  for (const char* c = s.CStr(); *c != '\0'; ++c) {
    switch (*c) {
      case '\t':
        *out++ = '\\';
        *out++ = 't';
        break;
      case '"':
      case '\\':
        *out++ = '\\';
        *out++ = *c;
        break;
      default:
        *out++ = *c;
        break;
    }
  }
  return String(buffer.get());
}

int TextIndexOf(const char* text, char c) {
  for (int i = 0; text[i] != '\0'; ++i) {
    if (text[i] == c) {
      return i + 1;
    }
  }
  return 0;
}

int TextAllIn(const char* text, const char* set) {
  for (; *text != '\0'; ++text) {
    if (TextIndexOf(set, *text) == 0) {
      return 0;
    }
  }
  return 1;
}

int TextFind(const char* text, const char* sought) {
  const int n = TextLength(sought);
  const int m = TextLength(text);
  // An empty sought text is never found, and a longer one is ruled out before m - n could go
  // negative.
  if (n == 0 || m < n) {
    return 0;
  }
  for (int i = 0; i <= m - n; ++i) {
    int k = 0;
    while (k < n && text[i + k] == sought[k]) {
      ++k;
    }
    if (k == n) {
      return i + 1;
    }
  }
  return 0;
}
