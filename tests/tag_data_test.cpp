// One tag's data as a source bounded by the tag: reads, peeks, skips, copies
// and takes stop at the tag's end and at the end of the input, never touch
// the next tag's bytes, and pass a failed read of the input on.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "tests/support/MemorySource.hpp"
#include "tests/support/TestFiles.hpp"
#include "walk/TagData.hpp"

namespace {

using namespace swftest;

constexpr std::size_t kNoFailure = std::numeric_limits<std::size_t>::max();

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < n; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text += digits;
  }
  return text;
}

std::string Hex(const Bytes& bytes) { return Hex(bytes.data(), bytes.size()); }

std::string Failure(int error) {
  if (error == 0) {
    return "";
  }
  return error == ENXIO ? "!ENXIO" : "!" + std::to_string(error);
}

// Runs `steps`, words such as "r3" (read 3 bytes), "p3" (peek), "s3" (skip),
// "c3" (copy to a file), "t3" (take 3 bytes as a tag and read it to its
// end), "w" (a word), "n" (a byte), "=" (the bytes remaining) and "?"
// (whether it is cut short), and gives what each gave.
std::string Perform(TagData& tag, const std::string& steps, const TempDir& dir) {
  std::istringstream words(steps);
  std::string word;
  std::string trace;
  while (words >> word) {
    const std::uint32_t n = word.size() > 1 ? static_cast<std::uint32_t>(std::stoul(word.substr(1))) : 0;
    std::string result;
    switch (word[0]) {
      case 'r': {
        Bytes got(n);
        const ReadResult read = tag.Read(got.data(), n);
        result = "r:" + Hex(got.data(), read.count) + Failure(read.error);
        break;
      }
      case 'p': {
        std::uint8_t got[16] = {};
        result = "p:" + Hex(got, tag.Peek(got, n));
        break;
      }
      case 's':
        result = "s" + Failure(tag.Skip(n));
        break;
      case 'c': {
        const std::string path = dir / "copy";
        BinaryFile output;
        output.OpenWrite(String(path.c_str()));
        tag.CopyTo(output, n);
        output.Close();
        result = "c:" + Hex(ReadFile(path));
        break;
      }
      case 't': {
        TagData taken = tag.Take(n);
        result = "t:" + Hex(Drain(taken, 3).bytes);
        break;
      }
      case 'w': {
        std::uint16_t value = 0;
        result =
            tag.NextWord(value)
                ? "w:" + Hex({static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)})
                : "w-";
        break;
      }
      case 'n': {
        std::uint8_t value = 0;
        result = tag.Next(value) ? "n:" + Hex(&value, 1) : "n-";
        break;
      }
      case '=':
        result = "=" + std::to_string(tag.Remaining());
        break;
      case '?':
        result = tag.CutShort() ? "cut" : "whole";
        break;
      default:
        ADD_FAILURE() << "no step " << word;
    }
    trace += (trace.empty() ? "" : " ") + result;
  }
  return trace;
}

TEST(TagDataTest, EveryStepStopsAtTheTagAndAtTheInput) {
  // A tag of ten bytes, 00 to 09, then the next tag's EE EF.
  const Bytes whole = Concat({Counting(10), {0xEE, 0xEF}});
  struct Case {
    const char* label;
    Bytes input;  // from the tag's first byte on
    std::uint32_t length;
    const char* steps;
    const char* trace;
    const char* after;  // what the input gives once the tag is passed over
    std::size_t failAt = kNoFailure;
  } cases[] = {
      {"reads", whole, 10, "r3 r3 =", "r:000102 r:030405 =4", "EE"},
      {"a read past the tag", whole, 10, "r20 r1 =", "r:00010203040506070809 r: =0", "EE"},
      {"a read of a tag that the input cuts short", Counting(6), 10, "r20 =", "r:000102030405 =0", "end"},
      {"a skip, then a read", whole, 10, "s4 r3 =", "s r:040506 =3", "EE"},
      {"a skip past the tag", whole, 10, "s50 r1 =", "s r: =0", "EE"},
      {"a skip past the input", Counting(6), 10, "s8 r5 =", "s r: =0", "end"},
      {"a peek, then a read", whole, 10, "p4 = r10", "p:00010203 =10 r:00010203040506070809", "EE"},
      {"a peek of more than is kept", whole, 10, "p12 r3", "p:0001020304050607 r:000102", "EE"},
      {"two peeks, then a skip", whole, 10, "p2 p5 s3 r2", "p:0001 p:0001020304 s r:0304", "EE"},
      {"a peek past the tag", whole, 3, "p8 = r5", "p:000102 =3 r:000102", "03"},
      {"a peek past the input", Counting(3), 10, "p8 = r5", "p:000102 =3 r:000102", "end"},
      {"a peek, then a copy", whole, 10, "p3 c5 r2", "p:000102 c:0001020304 r:0506", "EE"},
      {"a copy past the tag", whole, 10, "c20 =", "c:00010203040506070809 =0", "EE"},
      {"a copy past the input", Counting(4), 10, "c8 =", "c:00010203 =0", "end"},
      {"a take", whole, 10, "t4 = r3", "t:00010203 =6 r:040506", "EE"},
      {"a take past the tag", whole, 10, "s7 t10 =", "s t:070809 =0", "EE"},
      {"a take past the input", Counting(5), 10, "t8 =", "t:0001020304 =2", "end"},
      {"words", whole, 5, "w w w =", "w:0100 w:0302 w- =0", "05"},
      {"a word past the input", Counting(1), 10, "w", "w-", "end"},
      {"a failed read", whole, 10, "r10", "r:00010203!ENXIO", "failed", 4},
      {"a failed read after a peek", whole, 10, "p2 r10", "p:0001 r:00010203!ENXIO", "failed", 4},
      {"a failed skip", whole, 10, "s8", "s!ENXIO", "failed", 4},
      {"a failure after the tag", whole, 4, "r4", "r:00010203", "failed", 4},
      {"a tag read to its end is whole", whole, 10, "r10 ? r1 ?", "r:00010203040506070809 whole r: whole",
       "EE"},
      {"a tag that the input cuts short", Counting(6), 10, "r5 ? r5 ?", "r:0001020304 whole r:05 cut", "end"},
      {"cut short under a peek", Counting(3), 10, "p2 ? p8 ?", "p:0001 whole p:000102 cut", "end"},
      {"cut short under a copy", Counting(4), 10, "c8 ?", "c:00010203 cut", "end"},
      {"cut short under a byte", Counting(1), 10, "n n ?", "n:00 n- cut", "end"},
      {"cut short under a word", Counting(1), 10, "w ?", "w- cut", "end"},
      {"a failure is no cut", whole, 10, "r10 ?", "r:00010203!ENXIO whole", "failed", 4},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::size_t position = 0;
    MemorySource memory(c.input, position, c.failAt, ENXIO);
    BinaryFile input;
    input.OpenSource(memory);
    {
      TagData tag(input, c.length);
      EXPECT_EQ(Perform(tag, c.steps, dir), c.trace);
      tag.SkipRest();
    }
    const std::uint8_t next = input.ReadByte();
    const std::string after = input.Status() == FileOk ? Hex(&next, 1)
                              : input.ReadFailed()     ? "failed"
                                                       : "end";
    EXPECT_EQ(after, c.after);
  }
}

}  // namespace
