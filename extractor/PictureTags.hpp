// The pictures that only -a writes: what kind of data a picture tag holds,
// the alpha of DefineBitsJPEG3 and DefineBitsJPEG4 pictures, and the
// lossless bitmaps, each as a PNG file that is written whole or not at all.
#ifndef ZORBX_EXTRACTOR_PICTURETAGS_HPP
#define ZORBX_EXTRACTOR_PICTURETAGS_HPP

#include "extractor/ImageFile.hpp"
#include "extractor/TagData.hpp"
#include "pictures/Picture.hpp"
#include "strlib/String.hpp"

// "png" or "gif" for data that begins with those formats' signatures, else
// "jpg"; the data is peeked at, not taken.
const char* PictureExtension(TagData& data);

// The RGBA PNG `name` of the JPEG file just written, which `jpeg` reads
// from its first byte (closed when it is not open), and the alpha data that
// is the rest of its tag.
ImageResult WriteJpegAlphaPng(BinaryFile& jpeg, TagData& alpha, const String& name, const OutputPlan& plan,
                              PictureResult& picture);

// The PNG `name` of a DefineBitsLossless (version 1) or DefineBitsLossless2
// (version 2) tag, `data` standing after its character id.
ImageResult WriteLosslessPng(TagData& data, int version, const String& name, const OutputPlan& plan,
                             PictureResult& picture);

#endif  // ZORBX_EXTRACTOR_PICTURETAGS_HPP
