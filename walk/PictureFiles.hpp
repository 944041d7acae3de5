// The pictures of a movie as its shapes' bitmap fills find them: for each
// character id, the item whose file this run writes for it (for a JPEG
// picture with alpha, its PNG) and that picture's size in pixels, which its
// writer reads from what it wrote, on the walk or later on a writer; or
// that the run writes none because the picture's kind was not asked for.
// Only the walk's thread uses it.
#ifndef ZORBX_WALK_PICTUREFILES_HPP
#define ZORBX_WALK_PICTUREFILES_HPP

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "pictures/PictureSize.hpp"

class PictureFiles {
 public:
  struct Picture {
    bool asked = true;     // false: its kind was not asked for, and it has no file
    std::size_t item = 0;  // when asked: the record's item of the file that shows it
    bool sized = false;    // whether its writer is done with it
    PixelSize size;        // once sized: 0 x 0 for a header that cannot be read
  };

  // Picture `id` is shown by the file of item `item`; a later tag of the
  // same id takes its place.
  void Shown(std::uint16_t id, std::size_t item);
  // Picture `id` is in the movie, and this run writes no file of it for
  // want of -a.
  void NotAsked(std::uint16_t id);
  // The picture `id` of item `item`, written, is `size`; nothing for an
  // item that shows no picture (the JPEG file of a picture with alpha).
  void Sized(std::uint16_t id, std::size_t item, PixelSize size);
  // What is known of picture `id`; none for an id that no picture tag
  // before has.
  const Picture* Find(std::uint16_t id) const;

 private:
  std::unordered_map<std::uint16_t, Picture> byId_;
};

#endif  // ZORBX_WALK_PICTUREFILES_HPP
