// The two ways a text from a movie reaches the page of a run: as HTML text,
// and as a link to a file inside the output folder.
#ifndef ZORBX_REPORT_HTMLTEXT_HPP
#define ZORBX_REPORT_HTMLTEXT_HPP

#include <string>

#include "strlib/String.hpp"

// `text` made valid UTF-8 (ValidUtf8) and escaped as HTML text that may
// also stand in a quoted attribute: & < > " ' as character references.
// HtmlText("<b a='1'>") == "&lt;b a=&#39;1&#39;&gt;"
std::string HtmlText(const std::string& text);

// The link from a page in `folder` to `file`, a path inside it ("folder/"
// and the rest): "./" and the rest with every byte but the unreserved
// characters (letters, digits, - . _ ~) and the '/' between its parts
// percent-encoded; empty for a file outside the folder, or whose parts
// are empty, "." or "..", which would climb out of it.
// FileLink("out", "out/java script:1.png") == "./java%20script%3A1.png"
std::string FileLink(const String& folder, const String& file);

#endif  // ZORBX_REPORT_HTMLTEXT_HPP
