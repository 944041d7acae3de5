// What the page of a run (--html) shows of an item beside its file, as the
// walk learns it.
#ifndef ZORBX_REPORT_ITEMPREVIEW_HPP
#define ZORBX_REPORT_ITEMPREVIEW_HPP

#include <cstddef>
#include <cstdint>
#include <string>

// What the page of a run (--html) shows of an item beside its file; left
// empty by a run without the page.
struct ItemPreview {
  // A picture's size in pixels, a shape's in whole pixels, a video's frame;
  // 0 x 0 when not known.
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t frames = 0;  // a video's frames written
  int codec = 0;             // a video's codec number
  // A font's sample of characters it has, or a text's first code points;
  // UTF-8 as far as the movie's bytes were.
  std::string sample;
};

// How many code points of a text the page shows.
constexpr std::size_t kPreviewCodePoints = 300;
// And how many characters of a font, at most, in its sample line.
constexpr std::size_t kPreviewFontCharacters = 40;

#endif  // ZORBX_REPORT_ITEMPREVIEW_HPP
