/*
 * Checks the text that DateText and TimeText give for dates and times, mostly through tables of
 * labelled cases. Fixed LocalDateTime values pin down the exact layouts, including padding, field
 * order and the codes that must give an empty text. The overloads that take no time read the
 * clock, so their results are compared with strftime output taken around the call. The tests share
 * only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "strlib/DateTimeText.hpp"

namespace {

// Every field but the year has one digit, so missing padding shows: E expects 05/01/2024 and ES
// 5/1/2024. Day and month differ, so swapping them shows too.
constexpr LocalDateTime kFifthOfJanuary{2024, 1, 5, 9, 5, 3};
constexpr LocalDateTime kChristmasEve{1999, 12, 24, 0, 0, 0};
// A year of three digits tells the layouts apart: U expects a leading space, E and A expect 0987,
// and the S forms expect plain 987.
constexpr LocalDateTime kYear987{987, 3, 9, 23, 59, 59};

TEST(DateTimeTextTest, DateLayouts) {
  struct Case {
    const char* label;
    LocalDateTime when;
    const char* code;
    const char* expected;
  } cases[] = {
      {"U", kFifthOfJanuary, "U", "20240105"},
      {"u", kFifthOfJanuary, "u", "20240105"},
      {"E", kFifthOfJanuary, "E", "05/01/2024"},
      {"e", kFifthOfJanuary, "e", "05/01/2024"},
      {"ES", kFifthOfJanuary, "ES", "5/1/2024"},
      {"es", kFifthOfJanuary, "es", "5/1/2024"},
      {"eS", kFifthOfJanuary, "eS", "5/1/2024"},
      {"A", kFifthOfJanuary, "A", "01/05/2024"},
      {"AS", kFifthOfJanuary, "AS", "1/5/2024"},
      {"As", kFifthOfJanuary, "As", "1/5/2024"},
      {"E two-digit day", kChristmasEve, "E", "24/12/1999"},
      {"A two-digit day", kChristmasEve, "A", "12/24/1999"},
      {"ES two-digit day", kChristmasEve, "ES", "24/12/1999"},
      {"AS two-digit day", kChristmasEve, "AS", "12/24/1999"},
      {"U two-digit day", kChristmasEve, "U", "19991224"},
      // The year is padded with spaces in one layout and zeros in the others.
      {"U short year", kYear987, "U", " 9870309"},
      {"E short year", kYear987, "E", "09/03/0987"},
      {"ES short year", kYear987, "ES", "9/3/987"},
      {"A short year", kYear987, "A", "03/09/0987"},
      {"AS short year", kYear987, "AS", "3/9/987"},
  };
  for (const Case& c : cases) {
    // All rows share one expectation, so the label is what tells which row failed.
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(DateText(c.code, c.when).CStr(), c.expected);
  }
}

TEST(DateTimeTextTest, UnknownCodesGiveTheEmptyText) {
  struct Case {
    const char* label;
    // A code must match as a whole: a valid letter with a space or another letter beside it still
    // gives the empty text.
    const char* code;
  } cases[] = {
      {"unknown letter", "X"},  {"empty", ""},       {"leading space", " E"},
      {"trailing space", "E "}, {"two codes", "EU"}, {"S alone", "S"},
      {"reversed", "SE"},       {"longer", "ASS"},   {"high byte", "E\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(DateText(c.code, kFifthOfJanuary).CStr(), "");
  }
}

TEST(DateTimeTextTest, TimeLayout) {
  struct Case {
    const char* label;
    LocalDateTime when;
    const char* expected;
  } cases[] = {
      {"morning", kFifthOfJanuary, "09:05:03"},
      {"midnight", kChristmasEve, "00:00:00"},
      {"last second", kYear987, "23:59:59"},
      {"afternoon", {2024, 6, 30, 14, 30, 10}, "14:30:10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(TimeText(c.when).CStr(), c.expected);
  }
}

std::string LocalNow(const char* layout) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The longest layout used here needs 10 characters and the terminator. strftime leaves the
  // buffer's contents unspecified when the text does not fit, so a longer layout may need more
  // room.
  char text[32];
  std::strftime(text, sizeof text, layout, &local);
  return text;
}

// Checked against strftime read just before and just after, which differ only
// when a second (or a day) passes in between.
TEST(DateTimeTextTest, ClockOverloadsGiveTheLocalDateAndTime) {
  struct Case {
    const char* label;
    const char* layout;
    // Lambdas convert to this plain pointer only while they capture nothing.
    String (*read)();
  } cases[] = {
      {"DateText U", "%Y%m%d", [] { return DateText("u"); }},
      {"DateText E", "%d/%m/%Y", [] { return DateText("E"); }},
      {"TimeText", "%H:%M:%S", [] { return TimeText(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string before = LocalNow(c.layout);
    // Copied into a std::string because the returned String is a temporary that ends with this
    // statement.
    const std::string got = c.read().CStr();
    const std::string after = LocalNow(c.layout);
    if (before == after) {
      EXPECT_EQ(got, before);
    } else {
      EXPECT_TRUE(got == before || got == after) << got << " not " << before << " or " << after;
    }
  }
}

}  // namespace
