// BASIC-style text functions on String: repetition, search, trimming, set
// tests, separated fields and backslash escapes. Nothing here fails: counts and
// field numbers out of range give the empty text, searches that find nothing 0.
#ifndef ZORBX_STRLIB_TEXTFUNCTIONS_HPP
#define ZORBX_STRLIB_TEXTFUNCTIONS_HPP

#include "strlib/String.hpp"

// `s` `count` times; a count of 0 or less, or a result longer than INT_MAX
// characters, gives the empty text. Repeat("ab", 3) == "ababab"
String Repeat(const String& s, int count);
// Position of the first `sought` in `source`; 0 when absent or `sought` is empty.
// InStr("abcabc", "ca") == 3, InStr("abc", "C") == 0
int InStr(const String& source, const String& sought);
// Strips every character of signed value 32 or less at either end: controls,
// the space and all bytes 0x80 to 0xFF. Trim("  a b  ") == "a b"
String Trim(const String& s);
// 1 when `s` is not empty and all its characters are in `set`; an empty set gives 0.
// ConsistsOf("cab", "abc") == 1, ConsistsOf("", "abc") == 0
int ConsistsOf(const String& s, const String& set);
// Field `n`, counted from 1, of the `sep`-separated fields; n <= 0 or beyond the
// last field gives the empty text. Field("a,b,,d", 2, ',') == "b"
String Field(const String& s, int n, char sep);
// 1 plus the number of separators; 0 for the empty text. FieldCount(",", ',') == 2
int FieldCount(const String& s, char sep);
// Tab, double quote and backslash as backslash escapes, all else unchanged; a
// result longer than INT_MAX characters gives the empty text. Escape("a\tb") == "a\\tb"
String Escape(const String& s);

// Primitives on NUL-terminated buffers.
// Position of the first `c`, 0 when absent; the NUL is never found.
// TextIndexOf("hello", 'l') == 3
int TextIndexOf(const char* text, char c);
// 1 when every character of `text` is in `set`, also for an empty text.
// TextAllIn("", "") == 1, TextAllIn("ab", "a") == 0
int TextAllIn(const char* text, const char* set);
// Position of the first `sought` in `text`; 0 when absent or `sought` is empty.
// TextFind("aab", "ab") == 2
int TextFind(const char* text, const char* sought);

#endif  // ZORBX_STRLIB_TEXTFUNCTIONS_HPP
