/*
 * Checks String and its free text functions against plain C strings. The larger tests hold their
 * cases in a table: a String in a row is computed while the table is built, and a loop then
 * compares it under a trace that names the row. The rows favour the edges, such as null, empty,
 * negative and INT_MAX arguments and bytes above 0x7F. The tests share no state, so each can run
 * alone and in any order.
 */
#include "strlib/String.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(StringTest, ConstructionGivesTheText) {
  struct Case {
    const char* label;
    String value;
    const char* expected;
  } cases[] = {
      {"default", String(), ""},
      {"text", String("abc"), "abc"},
      {"nullptr", String(static_cast<const char*>(nullptr)), ""},
      {"character", String('A'), "A"},
      {"NUL character", String('\0'), ""},
      {"high byte", String('\xE9'), "\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.value.CStr(), c.expected);
    // A length taken from the expected text shows that Length and CStr agree. For the NUL
    // character both must give an empty text, so its length is 0 and not 1.
    EXPECT_EQ(c.value.Length(), static_cast<int>(std::string(c.expected).size()));
  }
}

TEST(StringTest, CopiesOwnTheirText) {
  String original("abc");
  const String copy(original);
  // Changing the source after the copy is the real check: had the two shared one buffer, the copy
  // would now read "xyz". The pointer comparison below rules out sharing even where the texts are
  // equal.
  original = "xyz";
  EXPECT_STREQ(copy.CStr(), "abc");
  EXPECT_NE(copy.CStr(), original.CStr());

  String assigned;
  assigned = copy;
  EXPECT_STREQ(assigned.CStr(), "abc");
  EXPECT_NE(assigned.CStr(), copy.CStr());
}

TEST(StringTest, SelfAssignmentKeepsTheValue) {
  String s("keep me");
  // Going through a reference makes source and target the same object. An assignment that released
  // its buffer before reading the source would lose the text here.
  const String& alias = s;
  s = alias;
  EXPECT_STREQ(s.CStr(), "keep me");
}

TEST(StringTest, CharacterEqualsOneCharacterText) { EXPECT_EQ(String('A') == String("A"), 1); }

// Bytes above 0x7F count as negative: "\xE9" is -23 and sorts before "e" (101), and "\x80" (-128)
// sorts before "\x7F" (127). For the same reason "ab" is greater than "ab\xE9", since its
// terminating 0 is compared with -23. Results must be exactly -1, 0 or 1, not just of the right
// sign.
TEST(StringTest, TextCompareUsesSignedCharacters) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"abc", "abd", -1}, {"abd", "abc", 1},    {"ab", "abc", -1},   {"abc", "ab", 1},
      {"", "", 0},        {"abc", "abc", 0},    {"\xE9", "e", -1},   {"ab", "ab\xE9", 1},
      {"", "a", -1},      {"\x80", "\x7F", -1}, {"\xFF", "\x80", 1},
  };
  for (const Case& c : cases) {
    // The first operand must be a std::string, because two char pointers cannot be joined with +.
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(TextCompare(c.a, c.b), c.expected);
  }
}

// Each row gives all six results for one pair, so operators that contradict each other fail. The
// "\xE9" row holds the operators to the same signed order as TextCompare.
TEST(StringTest, ComparisonsGiveOneOrZero) {
  struct Case {
    const char* a;
    const char* b;
    int eq, ne, lt, gt, le, ge;
  } cases[] = {
      {"abc", "abc", 1, 0, 0, 0, 1, 1},
      {"abc", "abd", 0, 1, 1, 0, 1, 0},
      {"abd", "abc", 0, 1, 0, 1, 0, 1},
      {"\xE9", "e", 0, 1, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    const String a(c.a);
    const String b(c.b);
    EXPECT_EQ(a == b, c.eq);
    EXPECT_EQ(a != b, c.ne);
    EXPECT_EQ(a < b, c.lt);
    EXPECT_EQ(a > b, c.gt);
    EXPECT_EQ(a <= b, c.le);
    EXPECT_EQ(a >= b, c.ge);
  }
}

TEST(StringTest, Concatenation) {
  EXPECT_STREQ((String("ab") + String("cd")).CStr(), "abcd");
  EXPECT_STREQ((String() + String("x")).CStr(), "x");
  EXPECT_STREQ((String("x") + String()).CStr(), "x");
  EXPECT_STREQ((String("movie") + ".swf").CStr(), "movie.swf");
}

// Positions count from 1, so Mid("abcdef", 2, 3) takes characters 2 to 4, "bcd". A start below 1
// gives an empty text and is not moved up to 1: Mid 0,2 is "" and not "a". A count past the end is
// cut to what is left. The INT_MAX rows need that limit to be found without adding start and
// count, as 2 + INT_MAX overflows an int.
TEST(StringTest, MidAndItsOneLiners) {
  struct Case {
    const char* label;
    String result;
    const char* expected;
  } cases[] = {
      {"Mid 2,3", Mid("abcdef", 2, 3), "bcd"},
      {"Mid 5,10", Mid("abcdef", 5, 10), "ef"},
      {"Mid 6,1", Mid("abcdef", 6, 1), "f"},
      {"Mid 7,1", Mid("abcdef", 7, 1), ""},
      {"Mid 0,2", Mid("abcdef", 0, 2), ""},
      {"Mid 2,0", Mid("abcdef", 2, 0), ""},
      {"Mid -1,3", Mid("abcdef", -1, 3), ""},
      {"Mid 2,-1", Mid("abcdef", 2, -1), ""},
      {"Mid 2,INT_MAX", Mid("abcdef", 2, INT_MAX), "bcdef"},
      {"Mid INT_MIN,INT_MAX", Mid("abcdef", INT_MIN, INT_MAX), ""},
      {"Mid of empty", Mid("", 1, 1), ""},
      {"MidFrom 3", MidFrom("abcdef", 3), "cdef"},
      {"MidFrom 1", MidFrom("abcdef", 1), "abcdef"},
      {"MidFrom 7", MidFrom("abcdef", 7), ""},
      {"MidFrom 0", MidFrom("abcdef", 0), ""},
      {"MidFrom INT_MIN", MidFrom("abcdef", INT_MIN), ""},
      {"Left 2", Left("abcdef", 2), "ab"},
      {"Left 3 of abc", Left("abc", 3), "abc"},
      {"Left 9 of abc", Left("abc", 9), "abc"},
      {"Left 0", Left("abc", 0), ""},
      {"Left -1", Left("abc", -1), ""},
      {"Right 4", Right("movie.SWF", 4), ".SWF"},
      {"Right 4 of ab", Right("ab", 4), "ab"},
      {"Right 2 of ab", Right("ab", 2), "ab"},
      {"Right 0", Right("ab", 0), ""},
      {"Right -3", Right("ab", -3), ""},
      {"Right INT_MAX", Right("ab", INT_MAX), "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.result.CStr(), c.expected);
  }
}

// The characters @, [, ` and { lie directly beside the ranges A-Z and a-z in ASCII, so a range
// check that is off by one changes them. The high bytes must pass through unchanged, whatever a
// locale would make of them.
TEST(StringTest, CaseChangesOnlyAsciiLetters) {
  struct Case {
    const char* label;
    String result;
    const char* expected;
  } cases[] = {
      {"LCase", LCase("MOVIE.Swf"), "movie.swf"},
      {"UCase", UCase("es"), "ES"},
      {"UCase high bytes", UCase("\xE9\xFF@[`{z"), "\xE9\xFF@[`{Z"},
      {"LCase high bytes", LCase("\xC9\x80@[`{A"), "\xC9\x80@[`{a"},
      {"UCase empty", UCase(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.result.CStr(), c.expected);
  }
}

TEST(StringTest, CaseFunctionsLeaveTheArgument) {
  const String s("MiXeD");
  // The result is dropped on purpose, since the test looks at the argument alone.
  static_cast<void>(UCase(s));
  static_cast<void>(LCase(s));
  EXPECT_STREQ(s.CStr(), "MiXeD");
}

// A String can be passed for %s directly, with the same result as its CStr(). The 16-bit id 65535
// must print as itself and not as -1, which it would become if it were narrowed to a signed 16-bit
// number.
TEST(StringTest, FormatConversions) {
  struct Case {
    const char* label;
    String result;
    const char* expected;
  } cases[] = {
      {"name and id", Format("%s%d.jpg", String("pic"), 12), "pic12.jpg"},
      {"CStr argument", Format("%s%d.jpg", String("pic").CStr(), 12), "pic12.jpg"},
      {"literal argument", Format("<%s>", "lit"), "<lit>"},
      {"no arguments", Format("plain"), "plain"},
      {"padding", Format("%02d:%04d:%4d", 5, 7, 42), "05:0007:  42"},
      {"unsigned 16-bit id", Format("%d", static_cast<unsigned short>(65535)), "65535"},
      {"negative", Format("%d", -1), "-1"},
      {"empty", Format(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(c.result.CStr(), c.expected);
  }
}

TEST(StringTest, FormatHasNoLengthLimit) {
  // The two brackets make results of 1024, 1025, 1026, 1027 and 5002 characters, so both the
  // argument and the whole result pass 1024 within the list.
  for (const std::size_t length : {1022U, 1023U, 1024U, 1025U, 5000U}) {
    SCOPED_TRACE(length);
    const std::string longText(length, 'x');
    const String result = Format("[%s]", longText.c_str());
    EXPECT_EQ(result.Length(), static_cast<int>(length + 2));
    EXPECT_EQ(std::string(result.CStr()), "[" + longText + "]");
  }
}

TEST(StringTest, Primitives) {
  // The calls below pass no buffer size, so the array must have room for the longest text, "abcD"
  // and its NUL. Each step works on what the step before left, so their order matters.
  char buffer[16] = "ab";
  EXPECT_EQ(TextLength(buffer), 2);
  EXPECT_EQ(TextLength(""), 0);
  TextAppend(buffer, "cD");
  EXPECT_STREQ(buffer, "abcD");
  TextToUpper(buffer);
  EXPECT_STREQ(buffer, "ABCD");
  TextToLower(buffer);
  EXPECT_STREQ(buffer, "abcd");
  // Afterwards the buffer starts with z, NUL, c, d: the old third character is still there for the
  // last check.
  TextCopy(buffer, "z");
  EXPECT_STREQ(buffer, "z");
  EXPECT_EQ(buffer[2], 'c');  // TextCopy writes the text and its NUL only
}

}  // namespace
