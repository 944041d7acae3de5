// The picture tags: JPEG pictures as stored (DefineBits with the latest
// JPEGTables, DefineBitsJPEG2), and with -a the others, decoded where they
// must be: the alpha of DefineBitsJPEG3 and DefineBitsJPEG4 pictures and the
// lossless bitmaps, each a PNG file that is written whole or not at all.
#ifndef ZORBX_WALK_PICTURETAGS_HPP
#define ZORBX_WALK_PICTURETAGS_HPP

#include <cstdint>

#include "report/MovieRecord.hpp"
#include "walk/Handoff.hpp"
#include "walk/JpegJoin.hpp"
#include "walk/PictureFiles.hpp"
#include "walk/TagData.hpp"
#include "walk/WalkSettings.hpp"

class PictureTags {
 public:
  // With `pictures`, every picture announced is told to it, with the size
  // of its file once written.
  PictureTags(const WalkSettings& settings, MovieRecord& record, Handoff& handoff,
              PictureFiles* pictures = nullptr)
      : settings_(settings), record_(record), handoff_(handoff), pictures_(pictures) {}

  // Each reads `tag`, whose code is `code`, from after its header.
  void DefineBits(TagData& tag, std::uint32_t code);
  void JpegTablesTag(TagData& tag, std::uint32_t code);
  void DefineBitsJpeg2(TagData& tag, std::uint32_t code);
  // DefineBitsJPEG3 (label kLabelDefineBits3), and DefineBitsJPEG4 with its deblocking filter.
  void DefineBitsJpeg3(TagData& tag, std::uint32_t code, Message label, bool deblocking);
  // DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2).
  void DefineBitsLossless(TagData& tag, std::uint32_t code, Message label, int version);
  // A picture tag that this run does not write for want of -a: its id, for
  // the shapes that show it.
  void NotAsked(TagData& tag);

 private:
  // Adds the line of the tag with character id `id`, naming its file.
  void Announce(Message label, std::uint32_t code, std::uint16_t id, const char* extension);
  // Reads the character id and announces a JPEG file; false, with nothing
  // added, when the tag holds no whole id.
  bool StartImage(TagData& tag, Message label, std::uint32_t code);
  Item& Latest() { return record_.items.back(); }
  void Finished(FileResult result) { RecordResult(std::move(result), Latest(), record_); }
  // The latest item's picture, if written, is `size`.
  void Sized(PixelSize size);

  const WalkSettings& settings_;
  MovieRecord& record_;
  Handoff& handoff_;
  PictureFiles* pictures_;
  JpegTables tables_;
};

#endif  // ZORBX_WALK_PICTURETAGS_HPP
