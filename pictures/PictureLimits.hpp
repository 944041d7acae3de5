// The largest picture that players accept, shared by every decoder here.
#ifndef ZORBX_PICTURES_PICTURELIMITS_HPP
#define ZORBX_PICTURES_PICTURELIMITS_HPP

#include <cstdint>

#include "pictures/Picture.hpp"

constexpr std::uint32_t kMaxPictureSide = 8191;
constexpr std::uint32_t kMaxPicturePixels = 16777215;

// kNoPixels for a width or height of 0 (a PNG has no such picture),
// kTooLarge past the players' limits, else kNone.
// SizeProblem(8191, 2048) == kNone, SizeProblem(4096, 4096) == kTooLarge
inline PictureProblem SizeProblem(std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) {
    return PictureProblem::kNoPixels;
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    return PictureProblem::kTooLarge;
  }
  // Both are at most 8191 here, so the product fits.
  return width * height > kMaxPicturePixels ? PictureProblem::kTooLarge : PictureProblem::kNone;
}

#endif  // ZORBX_PICTURES_PICTURELIMITS_HPP
