#include "strlib/Capture.hpp"

String Capture(const String& source, const String& pattern, int occurrence) {
  const char* text = source.CStr();
  const char* wanted = pattern.CStr();
  const int textLength = source.Length();
  const int patternLength = pattern.Length();
  // 0-based indices, so that nothing steps past INT_MAX even on the longest texts.
  int s = 0;
  int p = 0;
  int met = 0;
  while (p < patternLength && s < textLength) {
    if (wanted[p] != '@') {
      if (text[s] != wanted[p]) {
        return String();
      }
      ++s;
      ++p;
      continue;
    }
    ++met;
    ++p;
    if (p == patternLength) {
      // The last pattern character: the wildcard takes the rest, and the walk
      // ends at the next check whatever it finds.
      return met == occurrence ? MidFrom(source, s + 1) : String();
    }
    const int start = s;
    // The stopping character stays for the next pass to match.
    while (s < textLength && text[s] != wanted[p]) {
      ++s;
    }
    if (met == occurrence) {
      return Mid(source, start + 1, s - start);
    }
  }
  return String();
}
