// Matching a text against a pattern in which every '@' stands for a run of any
// characters; there is no literal '@'. The match goes forward only, never
// backtracking, and each '@' takes the shortest run: it stops before the first
// character that equals the pattern character after it, or takes the rest of
// the source when it ends the pattern or that character never comes.
#ifndef ZORBX_STRLIB_CAPTURE_HPP
#define ZORBX_STRLIB_CAPTURE_HPP

#include "strlib/String.hpp"

// The text that wildcard number `occurrence` (from 1) covered. Every failure
// gives the empty text: a literal that differs (case counts), a source or
// pattern used up before that wildcard, an occurrence of 0 or less or beyond the
// pattern's wildcards; an empty capture is the empty text as well. The pattern
// after the wanted wildcard is not compared.
// Capture("key=value;", "key=@;", 1) == "value", Capture("a-b", "@-x", 1) == "a"
String Capture(const String& source, const String& pattern, int occurrence);

#endif  // ZORBX_STRLIB_CAPTURE_HPP
