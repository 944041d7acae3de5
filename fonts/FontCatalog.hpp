// The fonts of one movie, read from their tags in the movie's order: each
// DefineFont, DefineFont2 and DefineFont3 gives its TrueType body at once,
// and the names, codes and styles that later tags bring (DefineFontInfo,
// DefineFontInfo2, DefineFontName) go into the file's ends, asked for once
// the movie is done. Between the two only a few dozen bytes and the codes of
// each font are kept, the codes being what the texts need anyway. Nothing
// here prints or touches a file.
//
//   FontCatalog fonts(swfVersion);
//   FontFile f = fonts.DefineFont(code, body, n);   // write f.body now
//   ...                                             // info and name tags
//   TrueTypeEnds ends;
//   if (fonts.Ends(f.handle, ends)) { /* directory at 0, tail at the end */ }
#ifndef ZORBX_FONTS_FONTCATALOG_HPP
#define ZORBX_FONTS_FONTCATALOG_HPP

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fonts/FontStatus.hpp"
#include "fonts/TrueType.hpp"

struct FontFile {
  FontStatus status;  // kNone: `body` is the body of the font's file, its ends to come from Ends
  std::string body;
  std::size_t handle = 0;
  bool shiftJis =
      false;  // the font says its codes are ShiftJIS; they are taken as UCS-2 or Latin-1 all the same
};

struct StoredFont {
  FontStatus status;  // kNone: the tag's bytes from dataOffset, dataLength of them, are the .otf file
  std::size_t dataOffset = 0;
  std::size_t dataLength = 0;
};

class FontCatalog {
 public:
  // Names and texts are UTF-8 from SWF 6 on, Latin-1 before.
  explicit FontCatalog(int swfVersion) : swfVersion_(swfVersion) {}

  // DefineFont, DefineFont2 or DefineFont3 (`tagCode`), the tag's body from
  // the font id on. Whatever its status, the font counts as defined for the
  // texts that follow, with its codes when its code table was whole; a
  // DefineFont's come with its info.
  FontFile DefineFont(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n);

  // DefineFontInfo or DefineFontInfo2: the name, style and codes of a font
  // defined earlier. A code table shorter than the font's glyphs
  // (kCodeTableShort) leaves the font damaged: Ends then refuses its file.
  FontStatus FontInfo(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n);

  // DefineFontName: the copyright of a font defined earlier.
  FontStatus FontName(const std::uint8_t* body, std::size_t n);

  // DefineFont4: its data as stored, an OpenType CFF font; kNoOutlines when
  // it has none. The font counts as defined, with no codes.
  StoredFont DefineFont4(const std::uint8_t* body, std::size_t n);

  // The ends of the file whose body DefineFont gave under `handle`, with
  // what has come for it until now; false when a later tag damaged the font,
  // whose file is then to be removed.
  bool Ends(std::size_t handle, TrueTypeEnds& ends) const;

  // The codes of font `id`, one a glyph (fewer, or none, when not known), as
  // Unicode BMP values (Latin-1 for narrow codes); nullptr when the movie
  // has not defined font `id`.
  const std::vector<std::uint16_t>* CodesOf(std::uint16_t id) const;

  // Up to `most` characters that the file of `handle` maps, as UTF-8, each
  // once and in glyph order: those that show (ShowsInSample); empty for a
  // font with none (or a handle it never gave).
  // SampleOf(h, 3) == "ABC" for a font of the codes 'A', 'B', 'A', ' ', 'C', 'D'
  std::string SampleOf(std::size_t handle, std::size_t most) const;

 private:
  struct Entry {
    TrueTypeFacts facts;
    TtNaming naming;
    std::size_t glyphCount = 0;
    bool written = false;
    bool damaged = false;
  };

  Entry* Find(std::uint16_t id);
  void Define(std::uint16_t id, Entry entry);

  int swfVersion_;
  std::vector<Entry> fonts_;                             // handles index it
  std::unordered_map<std::uint16_t, std::size_t> byId_;  // the latest font of each id
};

#endif  // ZORBX_FONTS_FONTCATALOG_HPP
