// The text tags of the main timeline, each as a UTF-8 file written at its
// tag: static texts (DefineText, DefineText2), their glyphs read through the
// codes of the fonts defined before them, and edit fields' initial texts
// (DefineEditText), as .html when the field holds HTML.
#ifndef ZORBX_WALK_TEXTTAGS_HPP
#define ZORBX_WALK_TEXTTAGS_HPP

#include <cstdint>
#include <vector>

#include "fonts/FontCatalog.hpp"
#include "fonts/Texts.hpp"
#include "report/MovieRecord.hpp"
#include "walk/TagData.hpp"
#include "walk/WalkSettings.hpp"

class TextTags {
 public:
  // `swfVersion` is the movie's, which tells how edit fields are encoded;
  // `fonts` are the movie's fonts as far as its walk has come.
  TextTags(const WalkSettings& settings, int swfVersion, MovieRecord& record, const FontCatalog& fonts)
      : settings_(settings), swfVersion_(swfVersion), record_(record), fonts_(fonts) {}

  // Each reads `tag`, whose code is `code`, from after its header, whole.
  // DefineText and DefineText2.
  void DefineText(TagData& tag, std::uint32_t code);
  void DefineEditText(TagData& tag, std::uint32_t code);

 private:
  // The tag's bytes into `body`, and its id: false when it holds no whole
  // id, or, with its line saying so, when it is too large to read.
  bool ReadTag(TagData& tag, Message label, std::uint32_t code, std::vector<std::uint8_t>& body,
               std::uint16_t& id);
  // The line of `text`, from the tag with id `id`, and its file when it keeps one.
  void Write(const TextResult& text, Message label, std::uint32_t code, std::uint16_t id);

  const WalkSettings& settings_;
  const int swfVersion_;
  MovieRecord& record_;
  const FontCatalog& fonts_;
};

#endif  // ZORBX_WALK_TEXTTAGS_HPP
