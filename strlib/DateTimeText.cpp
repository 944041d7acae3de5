/*
 * Lays out a date and time value as text through printf formats, the date layout being picked by a
 * code. The overloads without a value hand a fresh clock reading to the ones that take one, so a
 * date and a time that must belong to the same moment need one shared reading.
 */
#include "strlib/DateTimeText.hpp"

#include <ctime>

LocalDateTime ReadLocalDateTime() {
  LocalDateTime now{0, 0, 0, 0, 0, 0};
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  if (seconds == static_cast<std::time_t>(-1) || localtime_r(&seconds, &local) == nullptr) {
    return now;
  }
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become year 2024, month 1.
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.hours = local.tm_hour;
  now.minutes = local.tm_min;
  now.seconds = local.tm_sec;
  return now;
}

String DateText(const String& code, const LocalDateTime& when) {
  const String upper = UCase(code);
  if (upper == "U") {
    return Format("%4d%02d%02d", when.year, when.month, when.day);
  }
  if (upper == "E") {
    return Format("%02d/%02d/%04d", when.day, when.month, when.year);
  }
  if (upper == "ES") {
    return Format("%d/%d/%d", when.day, when.month, when.year);
  }
  if (upper == "A") {
    return Format("%02d/%02d/%04d", when.month, when.day, when.year);
  }
  if (upper == "AS") {
    return Format("%d/%d/%d", when.month, when.day, when.year);
  }
  return String();
}

String DateText(const String& code) { return DateText(code, ReadLocalDateTime()); }

String TimeText(const LocalDateTime& when) {
  return Format("%02d:%02d:%02d", when.hours, when.minutes, when.seconds);
}

String TimeText() { return TimeText(ReadLocalDateTime()); }
