// Shape tags and the pictures they show, put into movies for the tests of
// the program's --shapes, and the SVG files it writes read back as text.
#ifndef ZORBX_TESTS_SUPPORT_SHAPEMOVIES_HPP
#define ZORBX_TESTS_SUPPORT_SHAPEMOVIES_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SvgSamples.hpp"
#include "tests/support/SwfBuilder.hpp"
#include "vector/Shape.hpp"

namespace swftest {

// The body of shape tag `code` holding one rectangle (in twips) filled
// with `fill`, its edges clockwise on screen with the fill on their right.
Bytes RectangleShape(std::uint16_t code, std::uint16_t id, const ShapeRect& rect, const FillStyle& fill);
// The body of morph shape tag `code`: a rectangle from `start` to `end`,
// filled with `fill`.
Bytes RectangleMorph(std::uint16_t code, std::uint16_t id, const ShapeRect& start, const ShapeRect& end,
                     const MorphFillStyle& fill);
// A clipped bitmap fill of picture `id` that shows one picture pixel as a
// pixel of the movie.
FillStyle BitmapFill(std::uint16_t id);

// The body of a DefineBitsLossless tag (format 5) of `picture`.
Bytes LosslessBody(const SamplePicture& picture);

// The values of every attribute `name` in `svg`, in the order of the text.
// Attributes("<a x=\"1\"/><b x=\"2\"/>", "x") == {"1", "2"}
std::vector<std::string> Attributes(const std::string& svg, const std::string& name);
// The files that `svg` links (its hrefs but those within itself).
std::vector<std::string> FileLinks(const std::string& svg);
std::string AsText(const Bytes& bytes);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_SHAPEMOVIES_HPP
