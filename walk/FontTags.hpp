// The font tags of the main timeline: each DefineFont, DefineFont2 and
// DefineFont3 as a TrueType file, whose body is written at its tag and
// whose ends (the table directory over its first bytes, the tables of
// names, codes and styles after it) once the movie is done, since info and
// name tags may come for it until then; each DefineFont4 as its OpenType
// data, written at its tag. Every font tag feeds the movie's catalog of
// fonts, which the texts read their codes from, also when no font file is
// asked for.
#ifndef ZORBX_WALK_FONTTAGS_HPP
#define ZORBX_WALK_FONTTAGS_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "fonts/FontCatalog.hpp"
#include "output/OutputFile.hpp"
#include "report/MovieRecord.hpp"
#include "walk/OpenFiles.hpp"
#include "walk/TagData.hpp"
#include "walk/WalkSettings.hpp"
#include "walk/WholeTag.hpp"

class FontTags {
 public:
  // Lines and files only with `settings.fonts`; `swfVersion` is the
  // movie's, which tells how its names are encoded; `open` bounds the files
  // that wait for the movie's end, with those of the other kinds.
  FontTags(const WalkSettings& settings, int swfVersion, MovieRecord& record, OpenFiles& open);
  // Each reads `tag`, whose code is `code`, from after its header, whole.
  // DefineFont, DefineFont2 and DefineFont3.
  void DefineFont(TagData& tag, std::uint32_t code);
  // DefineFontInfo and DefineFontInfo2.
  void FontInfo(TagData& tag, std::uint32_t code);
  void FontName(TagData& tag, std::uint32_t code);
  void DefineFont4(TagData& tag, std::uint32_t code);

  // Once the movie is done: each font's file gets its ends and is
  // finished, or, damaged by a later tag, is removed.
  void Finish();
  // The first item whose file waits for the movie's end; SIZE_MAX for none.
  std::size_t FirstWaiting() const { return waiting_.empty() ? SIZE_MAX : waiting_.front().item; }
  // The fonts defined so far, for the texts.
  const FontCatalog& Catalog() const { return catalog_; }

 private:
  // A font's file, its body written, until the movie's end.
  struct Waiting {
    std::size_t item = 0;
    std::size_t handle = 0;  // the catalog's
    std::uint32_t bodyLength = 0;
    std::unique_ptr<OutputFile> file;
  };

  // Adds the line of the font tag with id `id`, which names its file.
  Item& Announce(Message label, std::uint32_t code, std::uint16_t id, const char* extension);
  // Adds the line of a problem of a tag that has none of its own.
  Item& Problem(Message label, std::uint32_t code, std::uint16_t id);
  // Tells why the tag with id `id` was not read: too large, or cut short
  // (by the movie's end, whose bytes would pass for a smaller font, or
  // fewer codes), which `cut` tells (with the id, when its text takes one).
  static void NoteUnread(WholeTag read, std::uint32_t length, std::uint16_t id, Message cut, Item& item);
  // Writes the body of the record's latest item's font, to be finished at the end.
  void WriteBody(const std::string& body, std::size_t handle);

  const WalkSettings& settings_;
  MovieRecord& record_;
  OpenFiles& open_;
  FontCatalog catalog_;
  std::vector<Waiting> waiting_;  // in item order
  // The line of the latest font of each id that has one.
  std::unordered_map<std::uint16_t, std::size_t> itemOfFont_;
};

#endif  // ZORBX_WALK_FONTTAGS_HPP
