#include "strlib/ColumnSpec.hpp"

#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>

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

// `count` characters at `text`: one piece of a built text.
struct Piece {
  const char* text;
  int count;
};

// The characters that Mid(s, start, count) gives, for `s` at `text` with
// `length` characters, without copying them.
Piece MidPiece(const char* text, int length, int start, int count) {
  if (start <= 0 || start > length || count <= 0) {
    return Piece{text, 0};
  }
  const int rest = length - start + 1;
  return Piece{text + (start - 1), count < rest ? count : rest};
}

// Calls `use` with each piece that the valid specification `spec` builds from
// `source`, in order. Every index is checked against the length all the same,
// so that the walk stays inside the specification whatever it holds.
template <typename Use>
void ForEachPiece(const String& source, const String& spec, Use use) {
  const char* sourceText = source.CStr();
  const int sourceLength = source.Length();
  const char* text = spec.CStr();
  const int length = spec.Length();
  int i = 0;
  while (i < length) {
    const char c = text[i];
    if (c == '<') {
      const int start = i + 1;
      int close = start;
      while (close < length && text[close] != '>') {
        ++close;
      }
      use(Piece{text + start, close - start});
      i = close + 1;
    } else if (IsDigit(c)) {
      const int position = ReadNumber(text, length, i);
      const char separator = i < length ? text[i] : '\0';
      if (i < length) {
        ++i;
      }
      if (i < length && text[i] == '*') {
        use(MidPiece(sourceText, sourceLength, position, sourceLength));
        ++i;
      } else {
        const int second = ReadNumber(text, length, i);
        if (separator == '.') {
          use(MidPiece(sourceText, sourceLength, position, second));
        } else {
          const long long count = static_cast<long long>(second) - position + 1;
          use(MidPiece(sourceText, sourceLength, position, ClampToInt(count)));
        }
      }
    } else {
      ++i;  // a space
    }
  }
}

// Where the validator is in the item grammar.
enum class State {
  kBetweenItems,
  kFirstNumber,
  kLiteral,      // the end of the text here rejects: the literal is open
  kLength,       // after "N."
  kEndPosition,  // after "N-"
};

}  // namespace

int IsColumnSpec(const String& spec) {
  const char* text = spec.CStr();
  const int length = spec.Length();
  State state = State::kBetweenItems;
  Number first{text, 0};
  Number second{text, 0};
  // One pass more than there are characters: i == length stands for the end.
  for (int i = 0;; ++i) {
    const bool end = i == length;
    const char c = end ? '\0' : text[i];
    const bool spaceOrEnd = end || c == ' ';
    switch (state) {
      case State::kBetweenItems:
        if (c == '<') {
          state = State::kLiteral;
        } else if (IsDigit(c)) {
          first = Number{text + i, 1};
          second = Number{text + i, 0};
          state = State::kFirstNumber;
        } else if (!spaceOrEnd) {
          return 0;
        }
        break;
      case State::kFirstNumber:
        if (IsDigit(c)) {
          ++first.length;
        } else if (c == '.' || c == '-') {
          second = Number{text + i + 1, 0};
          state = c == '.' ? State::kLength : State::kEndPosition;
        } else {
          return 0;
        }
        break;
      case State::kLiteral:
        if (c == '>') {
          state = State::kBetweenItems;
        }
        break;
      case State::kLength:
        if (IsDigit(c)) {
          ++second.length;
        } else if (spaceOrEnd) {
          if (!IsPositive(first) || !IsPositive(second)) {
            return 0;
          }
          state = State::kBetweenItems;
        } else {
          return 0;
        }
        break;
      case State::kEndPosition:
        if (IsDigit(c)) {
          ++second.length;
        } else if (c == '*') {
          if (second.length != 0 || !IsPositive(first)) {
            return 0;
          }
          state = State::kBetweenItems;
        } else if (spaceOrEnd) {
          if (!IsPositive(first) || IsGreater(first, second)) {
            return 0;
          }
          state = State::kBetweenItems;
        } else {
          return 0;
        }
        break;
    }
    if (end) {
      break;
    }
  }
  return state == State::kBetweenItems ? 1 : 0;
}

String ApplyColumnSpec(const String& source, const String& spec) {
  if (IsColumnSpec(spec) == 0) {
    return String();
  }
  // Measured first and then copied into one buffer: concatenating piece by
  // piece would cost quadratic time on long specifications.
  long long total = 0;
  ForEachPiece(source, spec, [&total](Piece piece) { total += piece.count; });
  if (total > INT_MAX) {
    return String();
  }
  const std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(total) + 1]);
  char* out = buffer.get();
  ForEachPiece(source, spec, [&out](Piece piece) {
    std::memcpy(out, piece.text, static_cast<std::size_t>(piece.count));
    out += piece.count;
  });
  *out = '\0';
  return String(buffer.get());
}
