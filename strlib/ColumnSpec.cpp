#include "strlib/ColumnSpec.hpp"

#include <climits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits inside the specification; an empty run has the value 0.
struct Number {
  const char* digits;
  int length;
};

Number WithoutLeadingZeros(Number n) {
  while (n.length > 0 && *n.digits == '0') {
    ++n.digits;
    --n.length;
  }
  return n;
}

bool IsPositive(Number n) { return WithoutLeadingZeros(n).length > 0; }

// Exact, for numbers of any length: fewer significant digits is smaller, and
// equally many compare digit by digit.
bool IsGreater(Number a, Number b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  if (a.length != b.length) {
    return a.length > b.length;
  }
  for (int i = 0; i < a.length; ++i) {
    if (a.digits[i] != b.digits[i]) {
      return a.digits[i] > b.digits[i];
    }
  }
  return false;
}

// The value of the digits from `i` on, saturating at INT_MAX; `i` moves past them.
int ReadNumber(const char* text, int length, int& i) {
  int value = 0;
  for (; i < length && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}

int ClampToInt(long long value) {
  if (value > INT_MAX) {
    return INT_MAX;
  }
  return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

}  // namespace

int IsColumnSpec(const String& spec) {
  const char* text = spec.CStr();
  const int length = spec.Length();
  int state = 1;
  Number first{text, 0};
  Number second{text, 0};
  // One pass more than there are characters: i == length stands for the end.
  for (int i = 0;; ++i) {
    const bool end = i == length;
    const char c = end ? '\0' : text[i];
    const bool space_or_end = end || c == ' ';
    switch (state) {
      case 1:  // between items
        if (c == '<') {
          state = 3;
        } else if (IsDigit(c)) {
          first = Number{text + i, 1};
          second = Number{text + i, 0};
          state = 2;
        } else if (!space_or_end) {
          return 0;
        }
        break;
      case 2:  // in the first number
        if (IsDigit(c)) {
          ++first.length;
        } else if (c == '.' || c == '-') {
          second = Number{text + i + 1, 0};
          state = c == '.' ? 4 : 5;
        } else {
          return 0;
        }
        break;
      case 3:  // in a literal; the end leaves the machine here, so it rejects
        if (c == '>') {
          state = 1;
        }
        break;
      case 4:  // in the length after '.'
        if (IsDigit(c)) {
          ++second.length;
        } else if (space_or_end) {
          if (!IsPositive(first) || !IsPositive(second)) {
            return 0;
          }
          state = 1;
        } else {
          return 0;
        }
        break;
      default:  // 5, in the end position after '-'
        if (IsDigit(c)) {
          ++second.length;
        } else if (c == '*') {
          if (second.length != 0 || !IsPositive(first)) {
            return 0;
          }
          state = 1;
        } else if (space_or_end) {
          if (!IsPositive(first) || IsGreater(first, second)) {
            return 0;
          }
          state = 1;
        } else {
          return 0;
        }
        break;
    }
    if (end) {
      break;
    }
  }
  return state == 1 ? 1 : 0;
}

String ApplyColumnSpec(const String& source, const String& spec) {
  if (IsColumnSpec(spec) == 0) {
    return String();
  }
  // Every index is checked against the length all the same, so that the walk
  // stays inside the specification whatever it holds.
  const char* text = spec.CStr();
  const int length = spec.Length();
  String result;
  int i = 0;
  while (i < length) {
    const char c = text[i];
    if (c == '<') {
      const int start = i + 1;
      int close = start;
      while (close < length && text[close] != '>') {
        ++close;
      }
      result = result + Mid(spec, start + 1, close - start);
      i = close + 1;
    } else if (IsDigit(c)) {
      const int position = ReadNumber(text, length, i);
      const char separator = i < length ? text[i] : '\0';
      if (i < length) {
        ++i;
      }
      if (i < length && text[i] == '*') {
        result = result + MidFrom(source, position);
        ++i;
      } else {
        const int second = ReadNumber(text, length, i);
        if (separator == '.') {
          result = result + Mid(source, position, second);
        } else {
          const long long count = static_cast<long long>(second) - position + 1;
          result = result + Mid(source, position, ClampToInt(count));
        }
      }
    } else {
      ++i;  // a space
    }
  }
  return result;
}
