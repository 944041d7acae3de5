// Texts from a movie, made fit to show: UTF-8 whatever their bytes were,
// and cut to a number of code points.
#ifndef ZORBX_REPORT_UTF8TEXT_HPP
#define ZORBX_REPORT_UTF8TEXT_HPP

#include <cstddef>
#include <string>

// `text` with each byte that does not belong to a well-formed UTF-8
// sequence (overlong forms and surrogates included) as U+FFFD.
// ValidUtf8("a\xFF") == "a\xEF\xBF\xBD"
std::string ValidUtf8(const std::string& text);

// The first `most` code points of `text`, counted by the bytes that do not
// continue a UTF-8 sequence, and 4 * `most` bytes at most; the whole text
// when it has no more.
// FirstCodePoints("h\xC3\xA9llo", 2) == "h\xC3\xA9"
std::string FirstCodePoints(const std::string& text, std::size_t most);

#endif  // ZORBX_REPORT_UTF8TEXT_HPP
