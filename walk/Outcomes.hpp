// What became of an item: its file's outcome, and the problem of its data
// as the kinds' decoders tell it, put into the item's words.
#ifndef ZORBX_WALK_OUTCOMES_HPP
#define ZORBX_WALK_OUTCOMES_HPP

#include "media/Media.hpp"
#include "output/FileWrite.hpp"
#include "pictures/Picture.hpp"
#include "report/MovieRecord.hpp"

// Gives `item` what became of its file: the file waiting for its commit, or
// the failure (which `record` then has too).
void RecordResult(FileResult result, Item& item, MovieRecord& record);

// Damaged picture data is the movie's fault, not the run's: `item` gets the
// line that tells it, and no file. Nothing for kNone and kWriteFailed,
// whose failures are the file's.
void NotePictureProblem(const PictureResult& picture, Item& item);

// A sound's or a video's problem, as the line after its own, with `status`;
// nothing when there is none to tell (a read failure is the walk's to tell).
// A file that keeps its whole units (KeepsWholeUnits) is kDamagedKept
// whatever `status` says, once `item` holds it.
void NoteMediaProblem(const MediaResult& result, ItemStatus status, Item& item);

#endif  // ZORBX_WALK_OUTCOMES_HPP
