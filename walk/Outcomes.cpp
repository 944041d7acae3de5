/*
 * Turns the result codes of file writers and decoders into an item's status and the lines told
 * about it. RecordResult settles what became of the file, and the two Note functions add what was
 * wrong with the data. The order matters for media: NoteMediaProblem reads the status that
 * RecordResult sets before it calls a file kept but damaged. A file that could not be created or
 * written marks the whole record as failed, while a data problem touches the item alone.
 */
#include "walk/Outcomes.hpp"

#include <utility>

#include "walk/TagCodes.hpp"

namespace {

// kNone and kWriteFailed are listed to keep the switch complete without a default, so a compiler
// that warns of unhandled enumerators can point out a new one. NotePictureProblem returns before
// it gets here with either.
Message PictureMessage(PictureProblem problem) {
  switch (problem) {
    case PictureProblem::kNoPixels:
      return Message::kNoPixels;
    case PictureProblem::kDataCutShort:
      return Message::kDataCutShort;
    case PictureProblem::kIndexPastTable:
      return Message::kIndexPastTable;
    case PictureProblem::kUnknownFormat:
      return Message::kUnknownFormat;
    case PictureProblem::kAlphaCutShort:
      return Message::kAlphaCutShort;
    case PictureProblem::kJpegUndecodable:
      return Message::kJpegUndecodable;
    case PictureProblem::kNoImageData:
      return Message::kNoImageData;
    case PictureProblem::kTooLarge:
      return Message::kTooLarge;
    case PictureProblem::kDamagedData:
    case PictureProblem::kNone:
    case PictureProblem::kWriteFailed:
      break;
  }
  return Message::kDamagedData;
}

// A cause without a case of its own is told as cut short, so a new MediaProblem that can be a
// firstCause needs a case here to be told apart.
Message CauseMessage(MediaProblem cause) {
  switch (cause) {
    case MediaProblem::kAdpcmTooShort:
      return Message::kCauseAdpcmTooShort;
    case MediaProblem::kFrameHeaderDamaged:
      return Message::kCauseFrameHeader;
    case MediaProblem::kFrameEmpty:
      return Message::kCauseFrameEmpty;
    case MediaProblem::kFrameTooLarge:
      return Message::kCauseFrameTooLarge;
    default:
      return Message::kCauseCutShort;
  }
}

}  // namespace

// The result is taken by value so that its file can be moved into the item, which holds it from
// then on.
void RecordResult(FileResult result, Item& item, MovieRecord& record) {
  switch (result.outcome) {
    case FileOutcome::kWritten:
      item.status = ItemStatus::kWritten;
      item.pending = std::move(result.file);
      item.bytes = result.bytes;
      return;
    // The item stays untouched, so a status or problem line it already has survives.
    case FileOutcome::kDiscarded:
      return;
    case FileOutcome::kNotCreated:
    case FileOutcome::kNotWritten:
      item.FileProblem(
          result.outcome == FileOutcome::kNotCreated ? Message::kErrorCreating : Message::kErrorWriting,
          result.error);
      record.failed = true;
      return;
  }
}

void NotePictureProblem(const PictureResult& picture, Item& item) {
  if (picture.problem == PictureProblem::kNone || picture.problem == PictureProblem::kWriteFailed) {
    return;
  }
  const Message message = PictureMessage(picture.problem);
  // The unknown-format line is filled from the format number, the others from width and height; a
  // new message's placeholders have to fit the arguments chosen here.
  item.DataProblem(
      picture.problem == PictureProblem::kTooLarge ? ItemStatus::kTooLarge : ItemStatus::kDamaged, message,
      picture.problem == PictureProblem::kUnknownFormat
          ? Format(MessageFormat(message), picture.format)
          : Format(MessageFormat(message), picture.width, picture.height));
}

void NoteMediaProblem(const MediaResult& result, ItemStatus status, Item& item) {
  // Cases that go through this helper take the caller's status; the kept-file case below calls
  // DataProblem itself to set its own.
  const auto note = [&](Message message, const String& line) { item.DataProblem(status, message, line); };
  switch (result.problem) {
    case MediaProblem::kUnknownSoundFormat:
      note(Message::kSoundFormatUnknown, Format(MessageFormat(Message::kSoundFormatUnknown), result.number));
      return;
    case MediaProblem::kUnknownCodec:
      note(Message::kVideoCodecUnknown, Format(MessageFormat(Message::kVideoCodecUnknown), result.number));
      return;
    case MediaProblem::kSoundCutShort:
    case MediaProblem::kReadFailed:
      note(Message::kSoundCutShort, MessageFormat(Message::kSoundCutShort));
      return;
    case MediaProblem::kAdpcmTooShort:
      note(Message::kAdpcmTooShort, MessageFormat(Message::kAdpcmTooShort));
      return;
    case MediaProblem::kAdpcmShortOfCount:
      note(Message::kAdpcmShortOfCount,
           Format(MessageFormat(Message::kAdpcmShortOfCount), static_cast<unsigned long long>(result.samples),
                  result.expected));
      return;
    case MediaProblem::kBlocksDamaged: {
      const char* cause = MessageFormat(CauseMessage(result.firstCause));
      // Blocks are counted from 1 here, as a reader counts them.
      if (result.count == 1) {
        // With first 0 and count 1, the line names block 1; with count 3, the plural line gets 3,
        // then 1 as the first damaged block.
        note(Message::kBlockDamaged, Format(MessageFormat(Message::kBlockDamaged), result.first + 1, cause));
      } else {
        note(Message::kBlocksDamaged,
             Format(MessageFormat(Message::kBlocksDamaged), result.count, result.first + 1, cause));
      }
      return;
    }
    case MediaProblem::kTagCut:
    case MediaProblem::kPartBlock: {
      // Requires RecordResult to have run on this item: before that its status is not yet
      // kWritten, and the problem would go untold.
      if (item.status != ItemStatus::kWritten) {
        return;  // the file failed, and its line says so
      }
      // A part block has one message whatever the tag; for a cut tag, the item's code decides
      // between the video and the sound wording.
      const Message message = result.problem == MediaProblem::kPartBlock ? Message::kPartBlock
                              : item.code == kTagDefineVideoStream       ? Message::kVideoCut
                                                                         : Message::kSoundCut;
      item.DataProblem(ItemStatus::kDamagedKept, message, MessageFormat(message));
      return;
    }
    case MediaProblem::kFramesDamaged: {
      const char* cause = MessageFormat(CauseMessage(result.firstCause));
      if (result.count == 1) {
        // The frame number goes in as it is, unlike a block's: first 4 with count 1 names frame 4.
        note(Message::kFrameDamaged, Format(MessageFormat(Message::kFrameDamaged), result.first, cause));
      } else {
        note(Message::kFramesDamaged,
             Format(MessageFormat(Message::kFramesDamaged), result.count, result.first, cause));
      }
      return;
    }
    // kNone ends here, and so does a problem without a case above: the item gets no line for it.
    default:
      return;
  }
}
