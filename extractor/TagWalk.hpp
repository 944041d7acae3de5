// The walk over a movie's tags: prints a line for every image and tables
// tag and writes the DefineBits and DefineBitsJPEG2 images.
#ifndef ZORBX_EXTRACTOR_TAGWALK_HPP
#define ZORBX_EXTRACTOR_TAGWALK_HPP

#include "binfile/BinaryFile.hpp"
#include "extractor/Report.hpp"
#include "strlib/String.hpp"

// `input` (the movie called `movieName`) stands at the first tag. Images go
// to files named `baseName`, the character id and ".jpg" (with
// `allPictures`: the extension of what they hold). Ends after the End tag or
// at the end of the input. False when an image file could not be created or
// written, or the movie could not be read ("Error reading file.", where the
// walk stops); damaged picture data gets a line but is not a failure.
bool WalkTags(BinaryFile& input, const String& movieName, const String& baseName, bool allPictures,
              const Report& report);

#endif  // ZORBX_EXTRACTOR_TAGWALK_HPP
