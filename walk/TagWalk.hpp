// The walk over a movie's tags: one loop and one switch, which hands each
// tag, as a source bounded by it, to the handlers of its kind.
#ifndef ZORBX_WALK_TAGWALK_HPP
#define ZORBX_WALK_TAGWALK_HPP

#include "binfile/BinaryFile.hpp"
#include "report/MovieRecord.hpp"
#include "walk/WalkSettings.hpp"

// `input` stands at the first tag. Ends after the End tag or at the end of
// the input, with each line in `record`; a movie that ends early or cannot
// be read is noted there as such, and so is a file that could not be
// created or written. Damaged data gets a line but is no failure.
// False when the walk ended for want of the movie's bytes.
bool WalkTags(BinaryFile& input, const WalkSettings& settings, MovieRecord& record);

#endif  // ZORBX_WALK_TAGWALK_HPP
