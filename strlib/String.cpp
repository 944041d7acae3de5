/*
 * Keeps each text in a buffer of its own, except that empty texts usually share one static buffer,
 * and builds the other operations on a few primitives. Buffers come from NewText and go back
 * through DeleteText, which tells the shared one apart. Substrings all go through Mid, which does
 * the range checks, and comparisons through TextCompare. The length is not stored: each Length()
 * call scans the text, so loops should keep it in a variable.
 */
#include "strlib/String.hpp"

#include <cstdarg>
#include <cstdio>
#include <memory>

namespace {

// Every empty text shares this one, never written: empty values are common
// (fields not yet set) and cost no allocation.
char kEmptyText[1] = {'\0'};

// The caller fills the buffer, and must write nothing when the length is 0, as the result is then
// the shared text.
char* NewText(int length) {
  if (length == 0) {
    return kEmptyText;
  }
  // Unsigned, because a length of INT_MAX plus 1 for the terminator would overflow an int.
  char* text = new char[static_cast<unsigned>(length) + 1];
  text[0] = '\0';
  return text;
}

// Compares addresses, not contents: an empty text in a buffer of its own is still deleted.
void DeleteText(char* text) {
  if (text != kEmptyText) {
    delete[] text;
  }
}

}  // namespace

String::String() : text_(NewText(0)) {}

String::String(const char* text) : text_(nullptr) {
  const char* source = text != nullptr ? text : "";
  const int length = TextLength(source);
  text_ = NewText(length);
  if (length > 0) {
    TextCopy(text_, source);
  }
}

// Allocates even for the NUL character, since the shared empty text must not be written.
String::String(char c) : text_(new char[2]) {
  text_[0] = c;
  text_[1] = '\0';
}

String::String(const String& other) : String(other.text_) {}

// Checks nothing about `count`; Mid has already cut it to what the text holds.
String::String(const char* text, int count) : text_(NewText(count)) {
  if (count == 0) {
    return;
  }
  for (int i = 0; i < count; ++i) {
    text_[i] = text[i];
  }
  text_[count] = '\0';
}

String::String(const char* a, const char* b) : text_(NewText(TextLength(a) + TextLength(b))) {
  // Two empty parts leave the shared text in place. Otherwise the copy comes first, because the
  // append looks for the terminator that it leaves.
  if (text_ != kEmptyText) {
    TextCopy(text_, a);
    TextAppend(text_, b);
  }
}

String::~String() { DeleteText(text_); }

String& String::operator=(const String& other) {
  // Copy before releasing, so that assigning a value to itself keeps it.
  const int length = other.Length();
  char* copy = NewText(length);
  if (length > 0) {
    TextCopy(copy, other.text_);
  }
  DeleteText(text_);
  text_ = copy;
  return *this;
}

int String::Length() const { return TextLength(text_); }

int operator==(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) == 0; }
int operator!=(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) != 0; }
int operator<(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) < 0; }
int operator>(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) > 0; }
int operator<=(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) <= 0; }
int operator>=(const String& a, const String& b) { return TextCompare(a.CStr(), b.CStr()) >= 0; }

String operator+(const String& a, const String& b) { return String(a.text_, b.text_); }

String Mid(const String& s, int start, int count) {
  const int length = s.Length();
  if (start <= 0 || start > length || count <= 0) {
    return String();
  }
  // Compared as a difference so that a huge count cannot overflow.
  if (count > length - start + 1) {
    // For "abcdef" with start 5 and count 10, 6 - 5 + 1 leaves 2 characters, "ef".
    count = length - start + 1;
  }
  return String(s.text_ + (start - 1), count);
}

String MidFrom(const String& s, int start) { return Mid(s, start, s.Length()); }

String Left(const String& s, int count) { return Mid(s, 1, count); }

String Right(const String& s, int count) {
  // For the last 4 of 9 characters the start is 9 - 4 + 1 = 6; a count that reaches the whole
  // length starts at 1.
  return Mid(s, count < s.Length() ? s.Length() - count + 1 : 1, count);
}

String UCase(const String& s) {
  String result(s);
  // Changes the copy in place. An empty copy is the shared text, which stays unwritten because the
  // loop ends at once.
  TextToUpper(result.text_);
  return result;
}

String LCase(const String& s) {
  String result(s);
  TextToLower(result.text_);
  return result;
}

namespace strlib_detail {

String FormatText(const char* format, ...) {
  char scratch[1024];
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf uses up `args`, so a second pass needs its own copy, ended on every path.
  va_copy(again, args);
  const int length = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return String();
  }
  // vsnprintf returns the full length without the terminator, even when it cut the text: 1023
  // still fits in `scratch`, while 1024 takes the second pass.
  if (static_cast<unsigned>(length) < sizeof scratch) {
    va_end(again);
    return String(scratch);
  }
  const auto size = static_cast<std::size_t>(length) + 1;
  const std::unique_ptr<char[]> large(new char[size]);
  std::vsnprintf(large.get(), size, format, again);
  va_end(again);
  return String(large.get());
}

}  // namespace strlib_detail

int TextLength(const char* text) {
  int length = 0;
  while (text[length] != '\0') {
    ++length;
  }
  return length;
}

void TextCopy(char* destination, const char* source) {
  // The terminator is copied before it is tested, so the destination always ends up terminated.
  while ((*destination++ = *source++) != '\0') {
  }
}

void TextAppend(char* destination, const char* source) {
  TextCopy(destination + TextLength(destination), source);
}

int TextCompare(const char* a, const char* b) {
  // Checking `a` for its end is enough: if `b` ends first, its NUL differs from the character in
  // `a`.
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  const auto ca = static_cast<signed char>(*a);
  const auto cb = static_cast<signed char>(*b);
  return ca > cb ? 1 : (ca < cb ? -1 : 0);
}

void TextToUpper(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'a' && *text <= 'z') {
      *text = static_cast<char>(*text - 32);
    }
  }
}

void TextToLower(char* text) {
  for (; *text != '\0'; ++text) {
    if (*text >= 'A' && *text <= 'Z') {
      *text = static_cast<char>(*text + 32);
    }
  }
}
