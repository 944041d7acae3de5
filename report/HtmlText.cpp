/*
 * Turns text into a form that can stand in the page's HTML. HtmlText replaces the characters that
 * mean something to HTML, and FileLink builds a relative link from a path, percent-encoding it
 * byte by byte, or returns an empty string when the path does not lead inside the folder. Both
 * work on bytes and keep no state.
 */
#include "report/HtmlText.hpp"

#include <cstring>

#include "report/Utf8Text.hpp"

// The UTF-8 is repaired first. The five characters escaped are ASCII, which never occurs inside a
// longer UTF-8 sequence, so going byte by byte splits no character.
std::string HtmlText(const std::string& text) {
  const std::string valid = ValidUtf8(text);
  std::string escaped;
  escaped.reserve(valid.size());
  for (const char c : valid) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped.push_back(c);
    }
  }
  return escaped;
}

// The check is on the text of the two paths alone; the file system is not asked.
std::string FileLink(const String& folder, const String& file) {
  const std::string root = folder.CStr();
  const std::string path = file.CStr();
  if (root.empty()) {
    return std::string();
  }
  // The slash belongs to the prefix, so that "output/a.png" is not taken to be inside "out".
  const std::string prefix = root.back() == '/' ? root : root + "/";
  // A path equal to the prefix names no file, and gets no link either.
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) {
    return std::string();
  }
  static const char kHex[] = "0123456789ABCDEF";
  // The leading "./" keeps a colon in the first part from being read as the end of a URL scheme.
  std::string link = "./";
  std::size_t part = prefix.size();  // where the current part starts
  // Goes one step past the last byte, so that the last part is checked like those that a '/' ends.
  for (std::size_t i = prefix.size(); i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string name = path.substr(part, i - part);
      // The part's bytes are in `link` already; returning an empty string discards them all.
      if (name.empty() || name == "." || name == "..") {
        return std::string();
      }
      part = i + 1;
      if (i < path.size()) {
        link.push_back('/');
      }
      continue;
    }
    const auto byte = static_cast<unsigned char>(path[i]);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || std::strchr("-._~", byte) != nullptr;
    // strchr also finds the terminating zero of its string, so a zero byte has to be excluded
    // here.
    if (unreserved && byte != 0) {
      link.push_back(static_cast<char>(byte));
    } else {
      // High half first: a space, 0x20, becomes %20. A character of several bytes gets one escape
      // for each: C3 A9 becomes %C3%A9.
      link.push_back('%');
      link.push_back(kHex[byte >> 4]);
      link.push_back(kHex[byte & 0x0F]);
    }
  }
  return link;
}
