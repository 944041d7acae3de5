// Column specifications: a text of items that builds a new text from pieces of
// a source. Items, separated by any number of spaces:
//   <text>  the text itself (no '>' inside; may be empty)
//   N-M     source positions N to M, 1 <= N <= M
//   N.L     L characters from position N, N >= 1 and L >= 1
//   N-*     position N to the end, N >= 1
// N-M and N.L must be followed by a space or the end; <text> and N-* may be
// followed directly by the next item. Numbers are decimal digits of any length,
// leading zeros allowed. The empty text and spaces only are valid and build "".
#ifndef ZORBX_STRLIB_COLUMNSPEC_HPP
#define ZORBX_STRLIB_COLUMNSPEC_HPP

#include "strlib/String.hpp"

// 1 for a valid specification, 0 otherwise. Numbers are compared by their exact
// values, however long. IsColumnSpec("1-3 5.2") == 1, IsColumnSpec("5-3") == 0
int IsColumnSpec(const String& spec);

// The text that `spec` builds from `source`; an invalid specification gives the
// empty text. Pieces beyond the source contribute nothing and a range running
// past its end is cut short there. A number above INT_MAX counts as INT_MAX, so
// (for any source shorter than that) a range starting beyond INT_MAX gives
// nothing and one ending beyond it runs to the end of the source. A result
// longer than INT_MAX characters gives the empty text.
// ApplyColumnSpec("abcdef", "<[>1.2 <]>") == "[ab]"
String ApplyColumnSpec(const String& source, const String& spec);

#endif  // ZORBX_STRLIB_COLUMNSPEC_HPP
