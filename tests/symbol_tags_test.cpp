// The names that SymbolClass and ExportAssets give character ids: the first
// name of an id is kept, an empty name is none, and a tag cut anywhere keeps
// exactly the names that it holds whole.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "binfile/BinaryFile.hpp"
#include "report/MovieRecord.hpp"
#include "tests/support/MemorySource.hpp"
#include "walk/SymbolTags.hpp"
#include "walk/TagData.hpp"

namespace {

using namespace swftest;
using Names = std::map<std::uint16_t, std::string>;

// A count, then each id with its name and a zero byte.
Bytes SymbolBody(const std::vector<std::pair<std::uint16_t, std::string>>& symbols) {
  Bytes body = Word(static_cast<std::uint16_t>(symbols.size()));
  for (const auto& [id, name] : symbols) {
    const Bytes entry = Concat({Word(id), Text(name), Bytes{0}});
    body.insert(body.end(), entry.begin(), entry.end());
  }
  return body;
}

// The names that reading `tags` (each the body of one tag, in turn) gives,
// each tag's body cut to `cut` bytes when it is the last.
Names Read(const std::vector<Bytes>& tags, std::size_t cut = SIZE_MAX) {
  MovieRecord record;
  for (std::size_t t = 0; t < tags.size(); ++t) {
    const bool last = t + 1 == tags.size();
    const Bytes body = last && cut < tags[t].size() ? Slice(tags[t], 0, cut) : tags[t];
    MemorySource source(body);
    BinaryFile input;
    input.OpenSource(source);
    // The tag claims its whole length: the input is what ends early.
    TagData tag(input, static_cast<std::uint32_t>(tags[t].size()));
    ReadSymbols(tag, record);
  }
  Names names;
  for (const auto& [id, name] : record.symbols) {
    names[id] = name.CStr();
  }
  return names;
}

TEST(SymbolTagsTest, TheFirstNameOfAnIdIsKept) {
  struct Case {
    const char* label;
    std::vector<Bytes> tags;
    Names names;
  } cases[] = {
      {"one tag", {SymbolBody({{5, "TestSound"}, {9, "TestImage"}})}, {{5, "TestSound"}, {9, "TestImage"}}},
      {"the first of two for an id",
       {SymbolBody({{5, "First"}}), SymbolBody({{5, "Second"}, {6, "Six"}})},
       {{5, "First"}, {6, "Six"}}},
      {"twice in one tag", {SymbolBody({{3, "a"}, {3, "b"}})}, {{3, "a"}}},
      {"an empty name is none", {SymbolBody({{7, ""}}), SymbolBody({{7, "Named"}})}, {{7, "Named"}}},
      {"the main timeline's id 0", {SymbolBody({{0, "Main"}})}, {{0, "Main"}}},
      {"bytes that are not UTF-8 as they are", {SymbolBody({{2, "caf\xE9"}})}, {{2, "caf\xE9"}}},
      {"no count", {Bytes{}}, {}},
      {"a count of more than there are", {Concat({Word(3), Word(1), Text("x"), Bytes{0}})}, {{1, "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Read(c.tags), c.names);
  }
}

TEST(SymbolTagsTest, EveryCutKeepsTheWholeNamesBeforeIt) {
  const Bytes body = SymbolBody({{1, "Ab"}, {2, ""}, {300, "Cd"}});
  // count 2, id 2, "Ab" 3, id 2, "" 1, id 2, "Cd" 3: 15 bytes.
  ASSERT_EQ(body.size(), 15U);
  for (std::size_t cut = 0; cut <= body.size(); ++cut) {
    SCOPED_TRACE(cut);
    Names expected;
    if (cut >= 7) {
      expected[1] = "Ab";
    }
    if (cut == 15) {
      expected[300] = "Cd";
    }
    EXPECT_EQ(Read({body}, cut), expected);
  }
}

}  // namespace
