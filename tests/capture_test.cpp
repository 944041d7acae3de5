/*
 * Runs Capture over one table of sources, patterns and wildcard numbers and compares the text it
 * returns. Ordinary pattern characters must match exactly, case included. A mismatch before the
 * wanted wildcard gives an empty string, just as an empty run does.
 */
#include "strlib/Capture.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

TEST(CaptureTest, Cases) {
  struct Case {
    // The 'a' between two \xE9 bytes is written \x61, because a plain 'a' is a hex digit and would
    // extend the escape.
    const char* source;
    // A wildcard stops at the first character equal to the one after it in the pattern, even a
    // second '@', or else at the end of the source.
    const char* pattern;
    // Counted from 1.
    int occurrence;
    const char* expected;
  } cases[] = {
      {"key=value;", "key=@;", 1, "value"},
      {"abc", "@", 1, "abc"},
      {"abc", "@", 2, ""},
      {"abc", "@", 0, ""},
      {"abc", "@", -1, ""},
      {"abc", "@", INT_MIN, ""},
      {"abc", "@", INT_MAX, ""},
      {"a=1,b=2", "@=@,@=@", 1, "a"},
      {"a=1,b=2", "@=@,@=@", 2, "1"},
      {"a=1,b=2", "@=@,@=@", 3, "b"},
      {"a=1,b=2", "@=@,@=@", 4, "2"},
      {"a=1,b=2", "@=@,@=@", 5, ""},
      // The shortest run, and nothing after the wanted wildcard is compared.
      {"a-b-c", "@-c", 1, "a"},
      {"a-b", "@-x", 1, "a"},
      {"a-b-c", "@-@", 2, "b-c"},
      {"a-b-c", "@-@-@", 3, "c"},
      // No backtracking: the first wildcard stops at the first '-', so the 'c'
      // that follows it in the pattern meets 'b'.
      {"a-b-c", "@-c@", 2, ""},
      {"abc", "@x", 1, "abc"},
      {"abc", "@x@", 2, ""},
      {"abc", "x@", 1, ""},
      {"abc", "abc@", 1, ""},
      {"abc", "ab@", 1, "c"},
      {"ab", "ab@", 1, ""},
      {";b", "@;@", 1, ""},
      {";b", "@;@", 2, "b"},
      {"ab@cd", "@@", 1, "ab"},
      {"ab@cd", "@@", 2, "@cd"},
      {"", "@", 1, ""},
      {"abc", "", 1, ""},
      {"", "", 1, ""},
      {"abc", "abc", 1, ""},
      {"abc", "abc", 0, ""},
      {"Key=1", "key=@", 1, ""},
      {"key=1", "key=@", 1, "1"},
      {"[x\xE9y]", "[@]", 1, "x\xE9y"},
      {"\xE9\x61\xE9", "\xE9@\xE9", 1, "a"},
      {"<a><b>", "<@><@>", 2, "b"},
      {"<a><b>", "<@>@", 2, "<b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.source + "' '" + c.pattern + "' " + std::to_string(c.occurrence));
    EXPECT_STREQ(Capture(c.source, c.pattern, c.occurrence).CStr(), c.expected);
  }
}

}  // namespace
