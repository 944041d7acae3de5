// The codes of the tags that the walk reads, as the format names them.
#ifndef ZORBX_WALK_TAGCODES_HPP
#define ZORBX_WALK_TAGCODES_HPP

#include <cstdint>

// Names the numbers that tell one kind of SWF tag from another. They are the values stored in
// movies, so they cannot be renumbered, and the gaps between them are codes that have no name
// here. The underlying type is that of the `code` parameters of the tag classes, to which an
// unscoped enumerator converts without a cast.
enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineShape = 2,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineFont = 10,
  kTagDefineText = 11,
  kTagDefineFontInfo = 13,
  kTagDefineSound = 14,
  kTagSoundStreamHead = 18,
  kTagSoundStreamBlock = 19,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineShape2 = 22,
  kTagDefineShape3 = 32,
  kTagDefineText2 = 33,
  kTagDefineBitsJpeg3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineEditText = 37,
  kTagDefineSprite = 39,
  kTagSoundStreamHead2 = 45,
  kTagDefineMorphShape = 46,
  kTagDefineFont2 = 48,
  kTagExportAssets = 56,
  kTagDefineVideoStream = 60,
  kTagVideoFrame = 61,
  kTagDefineFontInfo2 = 62,
  kTagDefineFont3 = 75,
  kTagSymbolClass = 76,
  kTagDefineShape4 = 83,
  kTagDefineMorphShape2 = 84,
  kTagDefineBinaryData = 87,
  kTagDefineFontName = 88,
  kTagDefineBitsJpeg4 = 90,
  kTagDefineFont4 = 91,
};

#endif  // ZORBX_WALK_TAGCODES_HPP
