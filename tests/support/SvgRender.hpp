// SVG files rendered by programs independent of the code that wrote them:
// librsvg (rsvg-convert) and headless Chromium, read back as RGB pixels.
// The tests fail, not skip, when a renderer is missing.
#ifndef ZORBX_TESTS_SUPPORT_SVGRENDER_HPP
#define ZORBX_TESTS_SUPPORT_SVGRENDER_HPP

#include <cstdint>
#include <string>

#include "tests/support/SwfBuilder.hpp"

namespace swftest {

// Pixels composited over white, rows top to bottom, 3 bytes each.
struct Raster {
  int width = 0;
  int height = 0;
  Bytes rgb;
  const std::uint8_t* At(int x, int y) const {
    return rgb.data() +
           (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
  }
};

// rsvg-convert's rendering of the SVG file at `svgPath` at its own size.
// Throws when it fails or its PNG does not decode.
Raster RenderWithRsvg(const std::string& svgPath);

// Headless Chromium's screenshot of the page or SVG file at `path` in a
// window of `width` x `height` pixels, with a fresh profile in `profileDir`.
Raster RenderWithChromium(const std::string& path, int width, int height, const std::string& profileDir);

// An 8-bit RGB PNG file of `rgb` (rows top to bottom), for pictures that
// shapes show.
Bytes RgbPng(int width, int height, const Bytes& rgb);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SVGRENDER_HPP
