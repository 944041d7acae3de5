// How the outcomes of a stream's blocks or frames, one at a time, add up to
// the stream's own: for the sound and video stream writers alike.
#ifndef ZORBX_MEDIA_STREAMOUTCOME_HPP
#define ZORBX_MEDIA_STREAMOUTCOME_HPP

#include <cstdint>

#include "media/Media.hpp"

// Adds the outcome `cause` of the block or frame numbered `number` to
// `result`: a read failure keeps the first failure's `error`; any other
// problem counts as damage, and the first damaged one is kept.
inline void NoteStreamOutcome(MediaResult& result, std::uint32_t number, MediaProblem cause, int error) {
  if (cause == MediaProblem::kNone) {
    return;
  }
  if (cause == MediaProblem::kReadFailed) {
    if (result.systemError == 0) {
      result.systemError = error;
    }
    return;
  }
  if (result.count == 0) {
    result.first = number;
    result.firstCause = cause;
  }
  ++result.count;
}

// The stream's problem once its file is finished: kWriteFailed when the
// output failed, else kReadFailed after a failed read, else kTagCut when its
// last block or frame was `cut` short, else `damaged` when any block or frame
// was damaged; otherwise it stays as it was.
inline void ConcludeStream(MediaResult& result, bool writeFailed, bool cut, MediaProblem damaged) {
  if (writeFailed) {
    result.problem = MediaProblem::kWriteFailed;
  } else if (result.systemError != 0) {
    result.problem = MediaProblem::kReadFailed;
  } else if (cut) {
    result.problem = MediaProblem::kTagCut;
  } else if (result.count > 0) {
    result.problem = damaged;
  }
}

#endif  // ZORBX_MEDIA_STREAMOUTCOME_HPP
