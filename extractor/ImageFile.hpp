// How the writing of one image file went.
#ifndef ZORBX_EXTRACTOR_IMAGEFILE_HPP
#define ZORBX_EXTRACTOR_IMAGEFILE_HPP

#include "binfile/BinaryFile.hpp"

enum class ImageOutcome {
  Written,
  NotCreated,  // the file could not be opened for writing
  NotWritten,  // a write or the close failed, for example on a full disk
};

// Closes an image file after its last byte. Writes go to a buffer, so a
// failure may show only in the last write or in the close.
inline ImageOutcome FinishImage(BinaryFile& output) {
  const bool lastWriteOk = output.Status() == FileOk;
  output.Close();
  return lastWriteOk && output.Status() == FileOk ? ImageOutcome::Written : ImageOutcome::NotWritten;
}

#endif  // ZORBX_EXTRACTOR_IMAGEFILE_HPP
