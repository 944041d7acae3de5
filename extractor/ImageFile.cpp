/*
 * Carries the outcome of writing one image over to its item and, on failure, to the movie's
 * record.
 */
#include "extractor/ImageFile.hpp"

void RecordResult(const ImageResult& result, Item& item, MovieRecord& record) {
  switch (result.outcome) {
    case ImageOutcome::kWritten:
      item.status = ItemStatus::kWritten;
      item.temporary = result.temporary;
      item.bytes = result.bytes;
      return;
    case ImageOutcome::kDiscarded:
      // The item keeps the status it came with, and the movie does not count as failed.
      return;
    case ImageOutcome::kNotCreated:
    case ImageOutcome::kNotWritten:
      item.status = ItemStatus::kError;
      item.hasProblem = true;
      item.problem =
          result.outcome == ImageOutcome::kNotCreated ? Message::kErrorCreating : Message::kErrorWriting;
      item.systemError = result.systemError;
      record.failed = true;
      return;
  }
}
