// The two ways a movie splits a JPEG picture, joined back into one stream:
// DefineBits images share the tables of the latest JPEGTables tag, and a
// DefineBitsJPEG2 tag holds a tables stream followed by an image stream.
#ifndef ZORBX_WALK_JPEGJOIN_HPP
#define ZORBX_WALK_JPEGJOIN_HPP

#include <cstdint>
#include <memory>
#include <vector>

#include "binfile/BinaryFile.hpp"
#include "output/FileWrite.hpp"
#include "strlib/String.hpp"
#include "walk/TagData.hpp"

// The contents of the latest JPEGTables tag, less its end-of-image marker.
// Copies share the bytes, so that images written elsewhere keep the tables
// they were given while a later tag replaces them here.
class JpegTables {
 public:
  JpegTables();

  // Takes the tables of a JPEGTables tag; one too short for a start and an
  // end marker leaves none, so that later images are written as stored.
  void Replace(TagData& tag);
  const std::vector<std::uint8_t>& Bytes() const { return *bytes_; }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// A DefineBits image: the tables, then `data` (the tag after its character
// id) less its start-of-image marker; `readBack` as for WriteDefineBitsJpeg2.
FileResult WriteDefineBits(TagData& data, const JpegTables& tables, const String& name,
                           const OutputPlan& plan, BinaryFile* readBack = nullptr);

// A DefineBitsJPEG2 image: `data` (the tag after its character id) joined by
// JoinJpegStreams. With `readBack`, that is opened on the file once written,
// for reading it from its first byte.
FileResult WriteDefineBitsJpeg2(TagData& data, const String& name, const OutputPlan& plan,
                                BinaryFile* readBack = nullptr);

// Writes the tables stream without its end-of-image marker, then the image
// stream without its start-of-image marker. Data that is not a tables stream
// followed by an image stream (a single JPEG stream, PNG or GIF data,
// damage) is written unchanged.
void JoinJpegStreams(TagData& data, BinaryFile& output);

#endif  // ZORBX_WALK_JPEGJOIN_HPP
