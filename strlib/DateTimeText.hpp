// The local date and time of day as text. The layouts work on given values so
// that they can be used (and checked) for any date; the overloads without a
// value read the clock once per call.
#ifndef ZORBX_STRLIB_DATETIMETEXT_HPP
#define ZORBX_STRLIB_DATETIMETEXT_HPP

#include "strlib/String.hpp"

struct LocalDateTime {
  int year;   // four digits
  int month;  // 1 to 12
  int day;    // 1 to 31
  int hours;  // 0 to 23
  int minutes;
  int seconds;
};

// The local date and time now; all zero when the clock cannot be read.
LocalDateTime ReadLocalDateTime();

// Codes "U" (YYYYMMDD), "E" (DD/MM/YYYY), "ES" (D/M/YYYY), "A" (MM/DD/YYYY) and
// "AS" (M/D/YYYY), in any letter case; any other code, also with spaces around
// it, gives the empty text. DateText("es", {2024, 1, 5, 9, 5, 3}) == "5/1/2024"
String DateText(const String& code, const LocalDateTime& when);
String DateText(const String& code);

// Hours, minutes and seconds in two digits each.
// TimeText({2024, 1, 5, 9, 5, 3}) == "09:05:03"
String TimeText(const LocalDateTime& when);
String TimeText();

#endif  // ZORBX_STRLIB_DATETIMETEXT_HPP
