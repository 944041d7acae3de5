// Shapes and morph shapes as SVG 1.1 documents that draw what the movie
// draws: one path per fill style with every region of it, then one per line
// style, layer after layer; colours, gradients and picture fills as the
// styles give them. The text is made in memory, so that the caller can mend
// the links to pictures whose final names come later, then write it whole.
//
// Coordinates are twips / 20, written exactly. Gradients are drawn over the
// movie's gradient square (-16384 to 16384 twips) and pictures over their
// own pixels, each through its MATRIX (scaled from twips to pixels).
//
// Miter limits: the movie's factor F (8.8 fixed point) cuts a miter off at
// the angle where 1 / sin(angle / 2) exceeds F (1.414 at 90 degrees, 2 at
// 60, 4 at 30), which is exactly SVG's ratio of miter length to stroke
// width, so stroke-miterlimit is F itself (at least 1, as SVG requires).
// What differs is past the limit: SVG bevels the join where the movie clips
// the miter at that length, so such a corner shows a little less.
//
// Clipped picture fills: the movie stretches the picture's outermost pixels
// over everything outside it. The pattern's tile is made to cover the
// shape's bounds (so it never repeats there), holding the picture once and,
// around it, its edge rows, columns and corner pixels stretched outward
// without smoothing.
#ifndef ZORBX_VECTOR_SVG_HPP
#define ZORBX_VECTOR_SVG_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vector/Shape.hpp"

// A picture that a bitmap fill shows: the path of its file relative to the
// SVG's folder (any bytes; the writer escapes them), and its size in pixels.
struct SvgPicture {
  std::string link;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Fills `picture` for character id `id` and gives true, or false when the
// run writes no picture of that id (a fill of it is then left out).
using PictureLookup = std::function<bool(std::uint16_t id, SvgPicture& picture)>;

// Where a link to a picture stands in the text: the link itself (the value
// of an xlink:href), and the piece it belongs to (the pattern and the one
// path it paints), which is cut out whole when the picture fails after all.
struct SvgLink {
  std::uint16_t id = 0;
  std::size_t offset = 0;
  std::size_t length = 0;
  std::size_t pieceOffset = 0;
  std::size_t pieceLength = 0;
};

struct SvgDocument {
  std::string text;
  std::vector<SvgLink> links;      // in the order of the text
  std::uint32_t fillsLeftOut = 0;  // bitmap fills (of fill or line styles) with no picture, not drawn
};

// The SVG of a shape. Under DefineShape4's winding flag the fills use the
// nonzero rule, otherwise even-odd.
SvgDocument WriteShapeSvg(const VectorShape& shape, const PictureLookup& pictures);

// The start and end SVGs of a morph shape: each half's bounds and styles,
// the end edges drawn along the contours that the start edges make.
struct MorphSvgs {
  SvgDocument start;
  SvgDocument end;
};
MorphSvgs WriteMorphShapeSvgs(const MorphShape& morph, const PictureLookup& pictures);

// Gives true and the final link of picture `id`, or false when its file was
// not written after all.
using LinkMender = std::function<bool(std::uint16_t id, std::string& link)>;

// `document` with every link replaced by what `mender` says, in one pass;
// a picture that failed takes its piece with it, counted in fillsLeftOut.
SvgDocument MendLinks(const SvgDocument& document, const LinkMender& mender);

// `path` as a URI reference: bytes other than letters, digits, "-._~/" as
// %XX escapes, which also keeps it safe inside an XML attribute.
// LinkText("a b&c.png") == "a%20b%26c.png"
std::string LinkText(const std::string& path);

#endif  // ZORBX_VECTOR_SVG_HPP
