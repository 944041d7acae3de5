// The walk over a movie's tags: a line for every picture and tables tag,
// and the files of the pictures.
#ifndef ZORBX_EXTRACTOR_TAGWALK_HPP
#define ZORBX_EXTRACTOR_TAGWALK_HPP

#include "binfile/BinaryFile.hpp"
#include "extractor/MovieRecord.hpp"
#include "extractor/OutputFiles.hpp"
#include "extractor/WriterPool.hpp"
#include "strlib/String.hpp"

struct WalkSettings {
  String baseName;           // pictures are named it, the character id and an extension
  bool allPictures = false;  // every picture tag, each with the extension of what it holds
  bool sounds = false;       // DefineSound and each timeline's stream sound
  bool video = false;        // video streams with their frames
  bool binary = false;       // DefineBinaryData
  OutputPlan plan;
  // Where files that are copies of a tag's data are written, while the walk
  // goes on; none: by the walk itself.
  WriterPool* pool = nullptr;
};

// `input` stands at the first tag. Ends after the End tag or at the end of
// the input, with each line in `record`; a movie that ends early or cannot
// be read is noted there as such, and so is a file that could not be
// created or written. Damaged picture data gets a line but is no failure.
// False when the walk ended for want of the movie's bytes.
bool WalkTags(BinaryFile& input, const WalkSettings& settings, MovieRecord& record);

#endif  // ZORBX_EXTRACTOR_TAGWALK_HPP
