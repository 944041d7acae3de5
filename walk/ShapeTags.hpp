// The shape tags: each DefineShape to DefineShape4 as one SVG file, and
// each DefineMorphShape and DefineMorphShape2 as two, its start and its
// end. A tag is read whole into memory, up to kMostShapeBytes, and drawn by
// the vector library; its bitmap fills link the pictures' files (see
// ShapeLinks.hpp).
#ifndef ZORBX_WALK_SHAPETAGS_HPP
#define ZORBX_WALK_SHAPETAGS_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "report/MovieRecord.hpp"
#include "walk/Handoff.hpp"
#include "walk/PictureFiles.hpp"
#include "walk/TagData.hpp"
#include "walk/WalkSettings.hpp"

class ShapeLinks;
struct SvgDocument;

class ShapeTags {
 public:
  // The pictures of `pictures` are those announced in `record` so far.
  ShapeTags(const WalkSettings& settings, MovieRecord& record, Handoff& handoff,
            const PictureFiles& pictures);
  ~ShapeTags();
  ShapeTags(const ShapeTags&) = delete;
  ShapeTags& operator=(const ShapeTags&) = delete;

  // Each reads `tag`, whose code is `code`, from after its header; `label`
  // names it in the report.
  void DefineShape(TagData& tag, std::uint32_t code, Message label);
  void DefineMorphShape(TagData& tag, std::uint32_t code, Message label);

  // The largest shape tag read; a larger one gets its line, "Shape too
  // large" and no file.
  static constexpr std::uint32_t kMostShapeBytes = 16 * 1024 * 1024;

 private:
  // The tag's bytes from its character id on into `body`; false, with
  // nothing added, for a tag with no whole id, and with the tag's line and
  // its problem for one that is too large.
  bool ReadBody(TagData& tag, std::uint32_t code, Message label, std::vector<std::uint8_t>& body);
  // Adds the line of file `<base><id><suffix>.svg`.
  void Announce(Message label, std::uint32_t code, std::uint16_t id, const char* suffix);
  // Writes `svg` as the latest item's file.
  void Write(SvgDocument svg);
  Item& Latest() { return record_.items.back(); }

  const WalkSettings& settings_;
  MovieRecord& record_;
  Handoff& handoff_;
  std::unique_ptr<ShapeLinks> links_;
};

#endif  // ZORBX_WALK_SHAPETAGS_HPP
