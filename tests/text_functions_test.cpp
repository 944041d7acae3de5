/*
 * Checks the text functions against tables of inputs and expected results, with SCOPED_TRACE
 * naming the failing row. Positions and field numbers count from 1, and 0 stands for "not found".
 * Functions that build text return a String, compared through CStr(), and answer a count or field
 * number out of range with an empty text. Bytes above 0x7F appear in many rows because they are
 * negative where char is signed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "strlib/TextFunctions.hpp"

namespace {

// Counts of zero and below give an empty text. "ab" repeated INT_MAX / 2 + 1 times would need 2 *
// 1073741824 = 2147483648 characters, one more than an int can hold.
TEST(TextFunctionsTest, Repeat) {
  struct Case {
    const char* label;
    const char* s;
    int count;
    const char* expected;
  } cases[] = {
      {"three times", "ab", 3, "ababab"},
      {"once", "ab", 1, "ab"},
      {"zero times", "ab", 0, ""},
      {"negative", "ab", -2, ""},
      {"INT_MIN", "ab", INT_MIN, ""},
      {"empty text", "", 5, ""},
      {"empty text INT_MAX times", "", INT_MAX, ""},
      {"high bytes", "\xE9", 2, "\xE9\xE9"},
      // Results longer than an int can count are refused before anything is built.
      {"two characters INT_MAX times", "ab", INT_MAX, ""},
      {"just over INT_MAX characters", "ab", INT_MAX / 2 + 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(Repeat(c.s, c.count).CStr(), c.expected);
  }
}

TEST(TextFunctionsTest, RepeatOfALongText) {
  const std::string piece(1000, 'x');
  const String result = Repeat(piece.c_str(), 3000);
  EXPECT_EQ(result.Length(), 3000000);
  // The std::string built from CStr() ends at the first zero byte, so a gap between the pieces
  // would show as a shorter text.
  EXPECT_EQ(std::string(result.CStr()), std::string(3000000, 'x'));
}

// An empty sought text is never found, not even in an empty source. In "aab", the match for "ab"
// begun at position 1 fails on its second character; the search must resume at position 2, not
// behind the failure, to find it.
TEST(TextFunctionsTest, InStrAndTextFind) {
  struct Case {
    const char* source;
    const char* sought;
    int expected;
  } cases[] = {
      {"abcabc", "ca", 3}, {"aab", "ab", 2},     {"abc", "abc", 1},  {"abc", "abcd", 0},
      {"abc", "", 0},      {"", "", 0},          {"", "a", 0},       {"abc", "C", 0},
      {"abc", "c", 3},     {"abcabc", "abc", 1}, {"aaab", "aab", 2}, {"x\xE9y", "\xE9", 2},
      {"abab", "bab", 2},  {"ab", "b", 2},       {"ab", "ba", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.source + "' '" + c.sought + "'");
    EXPECT_EQ(InStr(c.source, c.sought), c.expected);
    EXPECT_EQ(TextFind(c.source, c.sought), c.expected);
  }
}

// Bytes up to the space and from 0x80 up are stripped from both ends but kept inside the text; '!'
// (0x21) and DEL (0x7F) stay. One literal is split after \xE9 because a following "b" would be
// read as another hex digit.
TEST(TextFunctionsTest, Trim) {
  struct Case {
    const char* label;
    const char* s;
    const char* expected;
  } cases[] = {
      {"spaces both ends", "  a b  ", "a b"},
      {"tab and space before", "\t x", "x"},
      {"spaces only", "   ", ""},
      {"empty", "", ""},
      {"nothing to strip", "abc", "abc"},
      {"single character", "x", "x"},
      {"high byte after", "x\xE9", "x"},
      {"high bytes both ends", "\x80\xFFx y\xA0", "x y"},
      {"high byte inside stays",
       " a\xE9"
       "b ",
       "a\xE9"
       "b"},
      {"controls", "\x01\n\r\x1Fz\x1F", "z"},
      {"'!' is not blank", " !a! ", "!a!"},
      {"DEL is not blank", "\x7F", "\x7F"},
      {"blanks only, mixed", "\t\xE9 \x01", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(Trim(c.s).CStr(), c.expected);
  }
}

// The two functions differ for an empty text only: ConsistsOf answers 0 and TextAllIn 1, even when
// the set is empty too.
TEST(TextFunctionsTest, ConsistsOfAndTextAllIn) {
  struct Case {
    const char* s;
    const char* set;
    int consistsOf;
    int allIn;
  } cases[] = {
      {"cab", "abc", 1, 1},    {"cad", "abc", 0, 0},  {"aab", "ab", 1, 1}, {"", "abc", 0, 1},
      {"", "", 0, 1},          {"a", "", 0, 0},       {"a", "a", 1, 1},    {"A", "a", 0, 0},
      {"\xE9", "e\xE9", 1, 1}, {"abcd", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.s + "' in '" + c.set + "'");
    EXPECT_EQ(ConsistsOf(c.s, c.set), c.consistsOf);
    EXPECT_EQ(TextAllIn(c.s, c.set), c.allIn);
  }
}

// Two separators in a row enclose an empty field, so field 3 of "a,b,,d" is empty and field 4 is
// "d". A missing field gives the same empty text; FieldCount is what tells the two apart.
TEST(TextFunctionsTest, Field) {
  struct Case {
    const char* s;
    char sep;
    int n;
    const char* expected;
  } cases[] = {
      {"a,b,,d", ',', 1, "a"},
      {"a,b,,d", ',', 2, "b"},
      {"a,b,,d", ',', 3, ""},
      {"a,b,,d", ',', 4, "d"},
      {"a,b,,d", ',', 5, ""},
      {"a,b,,d", ',', 0, ""},
      {"a,b,,d", ',', -1, ""},
      {"a,b,,d", ',', INT_MAX, ""},
      {"a,b,,d", ',', INT_MIN, ""},
      {"abc", ',', 1, "abc"},
      {"abc", ',', 2, ""},
      {"a,", ',', 1, "a"},
      {"a,", ',', 2, ""},
      {"a,", ',', 3, ""},
      {",b", ',', 1, ""},
      {",b", ',', 2, "b"},
      {"", ',', 1, ""},
      {"one two three", ' ', 3, "three"},
      {"a;b,c", ';', 2, "b,c"},
      {"x\xE9y\xE9z", '\xE9', 2, "y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.s + "' field " + std::to_string(c.n));
    EXPECT_STREQ(Field(c.s, c.n, c.sep).CStr(), c.expected);
  }
}

// The count is the number of separators plus one, so "," has two fields, but an empty text has
// none.
TEST(TextFunctionsTest, FieldCount) {
  struct Case {
    const char* s;
    char sep;
    int expected;
  } cases[] = {
      {"a,b,,d", ',', 4}, {"a,", ',', 2},  {"", ',', 0},    {",", ',', 2},
      {"abc", ',', 1},    {",,,", ',', 4}, {"a,b", ';', 1}, {"a b c", ' ', 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.s + "' by '" + c.sep + "'");
    EXPECT_EQ(FieldCount(c.s, c.sep), c.expected);
  }
}

// Tab, quote and backslash each become two characters, the first a backslash, so the
// three-character input gives six. An added backslash must not be escaped again.
TEST(TextFunctionsTest, Escape) {
  struct Case {
    const char* label;
    const char* s;
    const char* expected;
  } cases[] = {
      {"tab, quote, backslash", "\t\"\\", "\\t\\\"\\\\"},
      {"plain", "abc", "abc"},
      {"empty", "", ""},
      {"inside a text", "say \"hi\"\tnow", "say \\\"hi\\\"\\tnow"},
      {"newline and return pass", "a\nb\rc", "a\nb\rc"},
      {"other controls and high bytes pass", "\x01\x1B\xE9'", "\x01\x1B\xE9'"},
      {"two backslashes", "\\\\", "\\\\\\\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_STREQ(Escape(c.s).CStr(), c.expected);
  }
}

// The first match counts: 'l' in "hello" is 3, not 4. The terminating zero is not part of the
// text, so seeking '\0' gives 0 instead of 6.
TEST(TextFunctionsTest, TextIndexOf) {
  struct Case {
    const char* text;
    char c;
    int expected;
  } cases[] = {
      {"hello", 'l', 3}, {"hello", 'z', 0},  {"hello", 'h', 1},    {"hello", 'o', 5},
      {"", 'a', 0},      {"hello", '\0', 0}, {"a\xE9", '\xE9', 2}, {"Hello", 'h', 0},
  };
  for (const Case& c : cases) {
    // The character is shown as a number because '\0' and high bytes would not be readable in the
    // message.
    SCOPED_TRACE(std::string("'") + c.text + "' " + std::to_string(static_cast<int>(c.c)));
    EXPECT_EQ(TextIndexOf(c.text, c.c), c.expected);
  }
}

}  // namespace
