/*
 * Checks column specifications, small texts that pick pieces out of a source text. IsColumnSpec
 * tells with 1 or 0 whether a specification is well formed, and ApplyColumnSpec builds the text it
 * picks. Tables of cases drive both, and each trace puts the specification in quotes, since spaces
 * and the empty text are cases too. A specification that is not valid is no error for
 * ApplyColumnSpec: it gives the empty text.
 */
#include <gtest/gtest.h>

#include <string>

#include "strlib/ColumnSpec.hpp"

namespace {

// An item is "from-to", "from.count" or a literal in angle brackets. Columns and counts start at
// 1, and "to" may not lie before "from". A number must be followed by a space or the end, so
// "1-3<x>" fails, while after "*" or ">" the next item may follow at once. A literal ends at its
// first ">": "<<>" is whole, "<a>>" has one too many.
TEST(ColumnSpecTest, Validity) {
  struct Case {
    const char* spec;
    int expected;
  } cases[] = {
      // Valid.
      {"", 1},
      {"   ", 1},
      {"3-3", 1},
      {"1-12", 1},
      {"2-100", 1},
      {"3.05", 1},
      {"1-*", 1},
      {"<>", 1},
      {"<a><b>", 1},
      {"1-*<x>", 1},
      {"<a b>1-2", 1},
      {" 1-3  4.2 ", 1},
      {"1-007", 1},
      {"007-7", 1},
      {"1-*2-*", 1},
      {"1-*2.3", 1},
      {"<1-2>", 1},
      {"<<>", 1},
      {"<\t>", 1},
      {"<\xE9>", 1},
      // Numbers beyond an int are compared exactly.
      {"99999999999999999998-99999999999999999999", 1},
      {"2147483648-2147483648", 1},
      {"1.99999999999999999999", 1},
      {"0000000000000000000001-*", 1},
      // Not valid.
      {"5", 0},
      {"5 ", 0},
      {"5-", 0},
      {"5.", 0},
      {"5- ", 0},
      {"5. ", 0},
      {"5-3", 0},
      {"0-3", 0},
      {"0.2", 0},
      {"2.0", 0},
      {"2.00", 0},
      {"00-*", 0},
      {"0-*", 0},
      {"1-*5", 0},
      {"1-5*", 0},
      {"1-*-", 0},
      {"1.3<x>", 0},
      {"1-3<x>", 0},
      {"1-31.2", 0},
      {"<a>1.1<b>", 0},
      {"1.3 1-3<x>", 0},
      {"<abc", 0},
      {"<", 0},
      {"1-2 <", 0},
      {"<a>b", 0},
      {"<a>>", 0},
      {"1,3", 0},
      {"a", 0},
      {"1-3\t4.2", 0},
      {"\t", 0},
      {"-3", 0},
      {".3", 0},
      {"*", 0},
      {">", 0},
      {"1--3", 0},
      {"1.-3", 0},
      {"1-3-5", 0},
      {"1.2.3", 0},
      {"1-*.", 0},
      {"99999999999999999999-99999999999999999998", 0},
      {"2147483648-2147483647", 0},
      {"4294967297-2", 0},
      {"1.00000000000000000000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.spec + "'");
    EXPECT_EQ(IsColumnSpec(c.spec), c.expected);
  }
}

// Pieces are joined in the order written and may repeat: "3-3 1-1" gives "ca". Columns past the
// end are cut off, so "5-9" gives "ef". Large numbers must not wrap: in 32 bits 4294967298 would
// become 2 and pick text.
TEST(ColumnSpecTest, ApplyToAbcdef) {
  struct Case {
    const char* spec;
    const char* expected;
  } cases[] = {
      {"2-4", "bcd"},
      {"2.3", "bcd"},
      {"4-*", "def"},
      {"5-9", "ef"},
      {"7-9", ""},
      {"7.2", ""},
      {"7-*", ""},
      {"6-*", "f"},
      {"3-3 1-1", "ca"},
      {"<[>1.2 <]>", "[ab]"},
      {"<x y>", "x y"},
      {"<<1-2>", "<1-2"},
      {"", ""},
      {"   ", ""},
      {"<>", ""},
      {"1-*", "abcdef"},
      {"1-6", "abcdef"},
      {"6.1", "f"},
      {"5.10", "ef"},
      {"1-007", "abcdef"},
      {"003.02", "cd"},
      {" 1-3  4.2 ", "abcde"},
      {"1-*<x>", "abcdefx"},
      {"1-*2-*", "abcdefbcdef"},
      {"<a b>1-2", "a bab"},
      {"<a><b>", "ab"},
      {"1-1 1-1 1-1", "aaa"},
      // Numbers beyond an int count as INT_MAX.
      {"2-99999999999999999999", "bcdef"},
      {"2.4294967297", "bcdef"},
      {"4294967298-4294967299", ""},
      {"2147483647-2147483648", ""},
      {"1-2147483648", "abcdef"},
      {"3-2147483647", "cdef"},
      {"99999999999999999999-*", ""},
      {"2147483648.1", ""},
      {"00000000000000000000003-4", "cd"},
  };
  const String source("abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.spec + "'");
    EXPECT_STREQ(ApplyColumnSpec(source, c.spec).CStr(), c.expected);
  }
}

// In the first case "11.5" is five letters from the 11th, K to O, and "20-*" goes on at T; the
// space between them leaves no trace.
TEST(ColumnSpecTest, ApplyToTheAlphabet) {
  struct Case {
    const char* spec;
    const char* expected;
  } cases[] = {
      {"<Name: >1-10 <, >11.5 20-*", "Name: ABCDEFGHIJ, KLMNOTUVWXYZ"},
      {"26-26 1.1", "ZA"},
      {"24-30", "XYZ"},
      {"26.1 <|>25.1 <|>", "Z|Y|"},
      {"26.1<|>", ""},
      {"10-12 <->13-*", "JKL-MNOPQRSTUVWXYZ"},
  };
  const String source("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.spec + "'");
    EXPECT_STREQ(ApplyColumnSpec(source, c.spec).CStr(), c.expected);
  }
}

// Includes the specifications that a literal walk would read past the end of.
TEST(ColumnSpecTest, InvalidSpecificationsApplyToTheEmptyText) {
  // "1-2 <ab" starts with a good item that alone would give "ab", so one bad item must void the
  // whole.
  struct Case {
    const char* spec;
  } cases[] = {
      {"<abc"}, {"<"},   {"1-2 <ab"}, {"5"},   {"1-2 5"}, {"5-"}, {"5."},
      {"5-3"},  {"0-3"}, {"1-*5"},    {"1,3"}, {"<a>b"},  {"a"},  {"1-3\t4.2"},
  };
  const String source("abcdef");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.spec + "'");
    EXPECT_STREQ(ApplyColumnSpec(source, c.spec).CStr(), "");
  }
}

// Columns find nothing here, but literals do not depend on the source and still come out.
TEST(ColumnSpecTest, ApplyToTheEmptySource) {
  struct Case {
    const char* spec;
    const char* expected;
  } cases[] = {
      {"1-*", ""},
      {"1.3", ""},
      {"<x>1-2 <y>", "xy"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.spec + "'");
    EXPECT_STREQ(ApplyColumnSpec("", c.spec).CStr(), c.expected);
  }
}

}  // namespace
