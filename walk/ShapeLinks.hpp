// The links of shapes' SVG files to the pictures that their bitmap fills
// show, in one place.
//
// At the walk, a fill links the file that this run writes for its picture
// (for a JPEG picture with alpha, the PNG), relative to the SVG's folder
// (the same as the picture's), by the name that file has then: its final
// one when it is committed already, else the one it is to take. The
// picture's size comes from its writer, which the walk waits for when it
// writes on the pool. A fill of a picture with no file is left out: its
// kind not asked for (the "-a writes their pictures" hint), damaged, not
// written, or no picture of that id before the shape.
//
// The final names come only at the commit, in report order, so the SVG's
// item takes a FileMend to it: if every link still holds then, the file is
// committed as written; otherwise it is read back, its links mended
// (a picture that failed after all takes its fill with it) and written
// again. What waits with the record is each link's place and name.
#ifndef ZORBX_WALK_SHAPELINKS_HPP
#define ZORBX_WALK_SHAPELINKS_HPP

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "report/MovieRecord.hpp"
#include "vector/Svg.hpp"
#include "walk/Handoff.hpp"
#include "walk/PictureFiles.hpp"

class ShapeLinks {
 public:
  ShapeLinks(const PictureFiles& pictures, const MovieRecord& record, Handoff& handoff)
      : pictures_(pictures), record_(record), handoff_(handoff) {}

  // What the SVG writer asks for the fills of one shape tag (both halves of
  // a morph shape); each call starts a new tag.
  PictureLookup Lookup();
  // Whether a fill since the latest Lookup was left out for a picture that
  // -a would have written.
  bool LostForWantOfA() const { return lostForWantOfA_; }
  // What `document`, written from the latest Lookup, takes to its commit;
  // none when it has no link.
  std::unique_ptr<FileMend> Mend(const SvgDocument& document) const;

 private:
  bool Find(std::uint16_t id, SvgPicture& picture);

  const PictureFiles& pictures_;
  const MovieRecord& record_;
  Handoff& handoff_;
  bool lostForWantOfA_ = false;
  // The item of each picture linked since the latest Lookup.
  std::unordered_map<std::uint16_t, std::size_t> linked_;
};

#endif  // ZORBX_WALK_SHAPELINKS_HPP
