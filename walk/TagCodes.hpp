// The codes of the tags that the walk reads, as the format names them.
#ifndef ZORBX_WALK_TAGCODES_HPP
#define ZORBX_WALK_TAGCODES_HPP

#include <cstdint>

enum TagCode : std::uint32_t {
  kTagEnd = 0,
  kTagDefineBits = 6,
  kTagJpegTables = 8,
  kTagDefineSound = 14,
  kTagSoundStreamHead = 18,
  kTagSoundStreamBlock = 19,
  kTagDefineBitsLossless = 20,
  kTagDefineBitsJpeg2 = 21,
  kTagDefineBitsJpeg3 = 35,
  kTagDefineBitsLossless2 = 36,
  kTagDefineSprite = 39,
  kTagSoundStreamHead2 = 45,
  kTagExportAssets = 56,
  kTagDefineVideoStream = 60,
  kTagVideoFrame = 61,
  kTagSymbolClass = 76,
  kTagDefineBinaryData = 87,
  kTagDefineBitsJpeg4 = 90,
};

#endif  // ZORBX_WALK_TAGCODES_HPP
