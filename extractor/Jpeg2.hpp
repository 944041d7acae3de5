// Writes the JPEG data of a DefineBitsJPEG2 tag as one stream: the tables
// stream without its end-of-image marker, then the image stream without its
// start-of-image marker.
#ifndef ZORBX_EXTRACTOR_JPEG2_HPP
#define ZORBX_EXTRACTOR_JPEG2_HPP

#include "extractor/ImageFile.hpp"
#include "extractor/TagData.hpp"
#include "strlib/String.hpp"

// `data` is the tag after its character id. Data that is not a tables stream
// followed by an image stream (a single JPEG stream, PNG or GIF data, damage)
// is written unchanged. A file that cannot be created leaves the data unread.
ImageOutcome ExtractJpeg2(TagData& data, const String& name);

#endif  // ZORBX_EXTRACTOR_JPEG2_HPP
