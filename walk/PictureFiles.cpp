/*
 * Keeps the latest entry for a picture id, and accepts a size that arrives later if the entry
 * still belongs to the item measured.
 */
#include "walk/PictureFiles.hpp"

void PictureFiles::Shown(std::uint16_t id, std::size_t item) {
  Picture& picture = byId_[id];
  // Starting afresh drops the size of an earlier picture with this id.
  picture = Picture{};
  picture.item = item;
}

void PictureFiles::NotAsked(std::uint16_t id) {
  Picture& picture = byId_[id];
  picture = Picture{};
  picture.asked = false;
}

void PictureFiles::Sized(std::uint16_t id, std::size_t item, PixelSize size) {
  const auto found = byId_.find(id);
  // If id 5 has passed from item 2 to item 7, a late size for item 2 is ignored.
  if (found == byId_.end() || !found->second.asked || found->second.item != item) {
    return;
  }
  found->second.sized = true;
  found->second.size = size;
}

const PictureFiles::Picture* PictureFiles::Find(std::uint16_t id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : &found->second;
}
