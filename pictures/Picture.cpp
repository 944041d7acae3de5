/*
 * Turns the problem in a PictureResult into a line of text, with the format byte or the size
 * filled in from the same result where the text needs it.
 */
#include "pictures/Picture.hpp"

String PictureProblemLine(const PictureResult& result) {
  switch (result.problem) {
    case PictureProblem::kDamagedData:
      return "Damaged picture: its compressed data is damaged.";
    case PictureProblem::kDataCutShort:
      return "Damaged picture: its data ends early.";
    case PictureProblem::kIndexPastTable:
      return "Damaged picture: a colour index past its table.";
    case PictureProblem::kUnknownFormat:
      return Format("Damaged picture: unknown bitmap format %d.", result.format);
    case PictureProblem::kAlphaCutShort:
      return "Damaged picture: its alpha data ends early.";
    case PictureProblem::kJpegUndecodable:
      return "Damaged picture: its JPEG data cannot be decoded.";
    case PictureProblem::kNoImageData:
      return "Damaged picture: it holds no image data.";
    case PictureProblem::kTooLarge:
      return Format("Picture too large: %d x %d pixels.", result.width, result.height);
    // Both give the empty string, so a caller tells a failed write from success by the problem
    // value, not by this line.
    case PictureProblem::kNone:
    case PictureProblem::kWriteFailed:
      break;
  }
  return "";
}
