// A BASIC-style text value: an owned, NUL-terminated 8-bit text with 1-based
// positions. Nothing here throws, prints or reports failure: arguments out of
// range give the empty text.
#ifndef ZORBX_STRLIB_STRING_HPP
#define ZORBX_STRLIB_STRING_HPP

#include <type_traits>

class String {
 public:
  String();
  // nullptr is the empty text.
  String(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  // The NUL character gives the empty text.
  String(char c);  // NOLINT(google-explicit-constructor)
  String(const String& other);
  ~String();
  String& operator=(const String& other);

  int Length() const;
  const char* CStr() const { return text_; }

 private:
  // The first `count` characters of `text`; `text` must hold at least that many.
  String(const char* text, int count);
  // `a` followed by `b`.
  String(const char* a, const char* b);

  friend String Mid(const String& s, int start, int count);
  friend String operator+(const String& a, const String& b);
  friend String UCase(const String& s);
  friend String LCase(const String& s);

  char* text_;
};

// Comparisons by TextCompare, characters as signed bytes; each gives 1 or 0.
int operator==(const String& a, const String& b);
int operator!=(const String& a, const String& b);
int operator<(const String& a, const String& b);
int operator>(const String& a, const String& b);
int operator<=(const String& a, const String& b);
int operator>=(const String& a, const String& b);

String operator+(const String& a, const String& b);

// `count` characters from position `start`, cut short at the end of `s`; a
// start outside `s` or a count of 0 or less gives the empty text.
// Mid("abcdef", 2, 3) == "bcd", Mid("abcdef", 5, 10) == "ef", Mid("abc", 0, 2) == ""
String Mid(const String& s, int start, int count);
// From position `start` to the end; a start outside `s` gives the empty text.
// MidFrom("abcdef", 3) == "cdef", MidFrom("abcdef", 7) == ""
String MidFrom(const String& s, int start);
// The first `count` characters; all of `s` when it is shorter, "" for count <= 0.
// Left("abcdef", 2) == "ab", Left("abc", 9) == "abc"
String Left(const String& s, int count);
// The last `count` characters; all of `s` when it is shorter, "" for count <= 0.
// Right("movie.SWF", 4) == ".SWF", Right("ab", 4) == "ab"
String Right(const String& s, int count);
// Only the ASCII letters change. UCase("es") == "ES", LCase("MOVIE.Swf") == "movie.swf"
String UCase(const String& s);
String LCase(const String& s);

namespace strlib_detail {

String FormatText(const char* format, ...);

template <typename T>
auto FormatArgument(const T& value) {
  if constexpr (std::is_same_v<T, String>) {
    return value.CStr();
  } else if constexpr (std::is_array_v<T>) {
    return static_cast<const std::remove_extent_t<T>*>(value);
  } else {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>,
                  "Format takes numbers, pointers, texts and String values");
    return value;
  }
}

}  // namespace strlib_detail

// printf-style formatting of any length; String arguments may be passed as they are.
// Format("%s%d.jpg", String("pic"), 12) == "pic12.jpg"
template <typename... Args>
String Format(const String& format, const Args&... args) {
  return strlib_detail::FormatText(format.CStr(), strlib_detail::FormatArgument(args)...);
}

// Primitives on NUL-terminated buffers; the destination must have room.
int TextLength(const char* text);
void TextCopy(char* destination, const char* source);
void TextAppend(char* destination, const char* source);
// 1, 0 or -1, comparing characters as signed bytes: bytes 0x80 to 0xFF sort
// below ASCII. TextCompare("ab", "abc") == -1
int TextCompare(const char* a, const char* b);
void TextToUpper(char* text);
void TextToLower(char* text);

#endif  // ZORBX_STRLIB_STRING_HPP
