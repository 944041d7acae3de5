/*
 * Writes a movie's sounds, sound streams, videos and embedded data to files, each with its item in
 * the record. A single sound or piece of data is written within its tag. A stream gets its item
 * and file at its first block or frame, and keeps both the file and a writer across tags until
 * FinishStream or FinishVideos. While the writer exists, the stream holds an open file and one
 * slot of `open_`, so the writer is what tells whether a stream is open. Streams remember their
 * item by index, because the record's items may move as others are added.
 */
#include "walk/MediaTags.hpp"

#include "binfile/Coding.hpp"
#include "output/FileWrite.hpp"
#include "report/Messages.hpp"
#include "walk/FileTypes.hpp"
#include "walk/Outcomes.hpp"
#include "walk/TagCodes.hpp"

namespace {

// Sound and video files stay open across many tags, up to kMostMediaFilesOpen
// of them, so each takes a small buffer.
constexpr std::size_t kMediaBuffer = 8 * 1024;

// Whether a file of this kind and length holds no sound or frame at all: an
// MP3 file of no frame, an FLV file of its header alone, which players
// refuse. A WAV file of no sample is a sound, if an empty one.
bool HoldsNothing(const String& name, std::uint64_t bytes) {
  // The nine bytes of the FLV header and the four-byte size field that follows it, before the
  // first tag.
  constexpr std::uint64_t kFlvHeaderBytes = 13;
  const String extension = Right(name, 4);
  return (extension == ".mp3" && bytes == 0) || (extension == ".flv" && bytes <= kFlvHeaderBytes);
}

}  // namespace

MediaTags::~MediaTags() {
  // Streams left open by a walk that could not finish them leave nothing behind.
  for (auto& [id, video] : videos_) {
    // The writer was built on the file's BinaryFile, so it goes before the file.
    video.writer.reset();
    video.file.reset();
  }
}

void MediaTags::NoteProblem(Item& item, ItemStatus status, Message message) {
  item.DataProblem(status, message, MessageFormat(message));
}

bool MediaTags::OpenMediaFile(std::size_t item, std::unique_ptr<OutputFile>& file) {
  // The reason that is recorded when no slot is free. On a return of false the item has its
  // outcome, `file` is empty and no slot is held.
  FileError error{0, Refusal::kTooManyOpen};
  if (open_.Take()) {
    file = std::make_unique<OutputFile>();
    file->File().SetBufferSize(kMediaBuffer);
    if (file->Open(record_.items[item].wanted, plan_, error)) {
      return true;
    }
    file.reset();
    open_.Give();
  }
  RecordResult(FileResult{FileOutcome::kNotCreated, error, TemporaryFile(), 0}, record_.items[item], record_);
  return false;
}

void MediaTags::CloseMediaFile(std::size_t item, std::unique_ptr<OutputFile>& file,
                               const MediaResult& result) {
  // Gives back the slot that OpenMediaFile took, so this must run exactly once for each file it
  // opened, and after the writer is gone.
  open_.Give();
  FileError error;
  const bool closed = file->Finish(error);
  // A write that failed earlier counts even when the file closes without error.
  if (!closed || result.problem == MediaProblem::kWriteFailed) {
    file.reset();
    RecordResult(FileResult{FileOutcome::kNotWritten, error, TemporaryFile(), 0}, record_.items[item],
                 record_);
    return;
  }
  Item& done = record_.items[item];
  if (HoldsNothing(done.wanted, file->Bytes())) {
    file.reset();  // a file that nobody takes is removed
    NoteProblem(done, ItemStatus::kDamaged,
                done.code == kTagDefineVideoStream ? Message::kNoFrame : Message::kNoSound);
    return;
  }
  // The outcome is recorded before the stream's problem, which is then noted on an item that
  // already has its file.
  RecordResult(Finished(*file, true, FileError{}), done, record_);
  file.reset();
  // Damaged blocks and frames are left out; the file keeps the rest.
  NoteMediaProblem(result, ItemStatus::kWritten, done);
}

// The character id, the sound-info byte, the number of samples, the data.
void MediaTags::DefineSound(TagData& tag, std::uint32_t code) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  std::uint8_t info = 0;
  std::uint8_t count[4];
  const bool hasInfo = tag.Next(info);
  // The count is read only when the info byte was there. The item is added even if either is
  // missing, so that a sound cut short still gets a line.
  const bool whole = hasInfo && tag.Read(count, sizeof count).count == sizeof count;
  const char* extension = hasInfo ? SoundFileExtension(info) : nullptr;
  Item& item = record_.Add(
      Message::kLabelDefineSound, code, true, id,
      extension != nullptr ? Format("%s%d.%s", baseName_, id, extension) : Format("%s%d", baseName_, id));
  if (!whole) {
    NoteProblem(item, ItemStatus::kDamaged, Message::kSoundCutShort);
    return;
  }
  if (extension == nullptr) {
    MediaResult unknown;
    unknown.problem = MediaProblem::kUnknownSoundFormat;
    // The sound format is in the upper four bits of the info byte: 0x2F gives 2.
    unknown.number = info >> 4;
    NoteMediaProblem(unknown, ItemStatus::kReported, item);
    return;
  }
  MediaResult result;
  bool empty = false;
  const String name = item.wanted;
  FileResult written = WriteWholeFile(name, plan_, [&](BinaryFile& output) {
    result = WriteDefineSound(info, DecodeFixed32(count), tag, output);
    std::uint64_t bytes = 0;
    // Measured while the output is still open, so that an empty MP3 can be turned down before it
    // becomes a file. If the length cannot be told, the sound does not count as empty.
    empty = output.CountedLength(bytes) && HoldsNothing(name, bytes);
    return KeepsWholeUnits(result.problem) && !empty;
  });
  Item& done = record_.items.back();
  RecordResult(std::move(written), done, record_);
  // "No sound" is told only if the problem alone would have let the file stay; otherwise that
  // problem explains more and gets the line.
  if (empty && KeepsWholeUnits(result.problem)) {
    NoteProblem(done, ItemStatus::kDamaged, Message::kNoSound);
  } else {
    NoteMediaProblem(result, ItemStatus::kDamaged, done);
  }
}

// A reserved byte and the playback format, then the stream's own format.
void MediaTags::StreamHead(TagData& tag, SoundStream& stream) {
  std::uint8_t fields[2];
  // A head that comes after the first block is ignored, as the file's format is fixed by then.
  // Until that block, the latest head counts.
  if (stream.started || tag.Read(fields, sizeof fields).count < sizeof fields) {
    return;
  }
  stream.headSeen = true;
  stream.info = fields[1];
}

void MediaTags::StreamBlock(TagData& tag, std::uint32_t code, SoundStream& stream, bool inSprite,
                            std::uint16_t spriteId) {
  if (!stream.headSeen) {
    // Told once for a stream, not again for each of its blocks.
    if (!stream.noHeadTold) {
      stream.noHeadTold = true;
      Item& item = record_.Add(Message::kLabelSoundStreamBlock, code, inSprite, spriteId, String());
      item.ownLine = false;
      NoteProblem(item, ItemStatus::kDamaged, Message::kBlockWithoutHead);
    }
    return;
  }
  if (!stream.started) {
    // Set before anything can fail, so that a stream of unknown format, or one whose file did not
    // open, is announced once. Its later blocks find no writer and are passed over.
    stream.started = true;
    const char* extension = SoundFileExtension(stream.info);
    // The main timeline's stream takes the base name alone; that of sprite 12 adds "12" to it.
    const String stem = inSprite ? Format("%s%d", baseName_, spriteId) : baseName_;
    record_.Add(Message::kLabelSoundStream, code, inSprite, spriteId,
                extension != nullptr ? Format("%s.%s", stem, extension) : stem);
    stream.item = record_.items.size() - 1;
    if (extension == nullptr) {
      MediaResult unknown;
      unknown.problem = MediaProblem::kUnknownSoundFormat;
      unknown.number = stream.info >> 4;
      NoteMediaProblem(unknown, ItemStatus::kReported, record_.items.back());
      return;
    }
    if (OpenMediaFile(stream.item, stream.file)) {
      stream.writer = std::make_unique<SoundStreamWriter>(stream.info, stream.file->File());
    }
  }
  if (stream.writer) {
    stream.writer->WriteBlock(tag);
  }
}

void MediaTags::FinishStream(SoundStream& stream) {
  // No file was opened, or the stream is already finished, so a second call does nothing.
  if (!stream.writer) {
    return;
  }
  const MediaResult result = stream.writer->Finish();
  stream.writer.reset();
  CloseMediaFile(stream.item, stream.file, result);
}

// The character id, the number of frames, the size, flags and the codec.
void MediaTags::DefineVideoStream(TagData& tag) {
  std::uint8_t fields[10];
  if (tag.Read(fields, sizeof fields).count < sizeof fields) {
    return;
  }
  VideoStream& video = videos_[DecodeFixed16(fields)];
  if (video.started) {
    return;  // a stream already written keeps its definition
  }
  // Of the ten bytes, 0 and 1 are the id, 4 to 7 the size and 9 the codec. No item is added yet:
  // that waits for the first frame, and until then a later definition of the same id replaces this
  // one.
  video.info.width = DecodeFixed16(fields + 4);
  video.info.height = DecodeFixed16(fields + 6);
  video.info.codec = fields[9];
  video.info.frameRate = frameRate_;
}

void MediaTags::VideoFrame(TagData& tag, std::uint32_t code) {
  std::uint8_t fields[4];
  if (tag.Read(fields, sizeof fields).count < sizeof fields) {
    return;
  }
  const std::uint16_t id = DecodeFixed16(fields);
  const auto found = videos_.find(id);
  if (found == videos_.end()) {
    // The insert succeeds only the first time, so each undefined id gets one line however many
    // frames name it.
    if (undefinedTold_.insert(id).second) {
      Item& item = record_.Add(Message::kLabelVideoFrame, code, true, id, String());
      item.ownLine = false;
      item.DataProblem(ItemStatus::kDamaged, Message::kUndefinedStream,
                       Format(MessageFormat(Message::kUndefinedStream), id));
    }
    return;
  }
  VideoStream& video = found->second;
  if (!video.started) {
    // As with a sound stream, set first, so that an unknown codec or a file that did not open is
    // told once and later frames are dropped.
    video.started = true;
    record_.Add(Message::kLabelDefineVideoStream, kTagDefineVideoStream, true, id,
                Format("%s%d.flv", baseName_, id));
    video.item = record_.items.size() - 1;
    ItemPreview& preview = record_.items.back().preview;
    preview.width = video.info.width;
    preview.height = video.info.height;
    preview.codec = video.info.codec;
    if (!VideoCodecKnown(video.info.codec)) {
      MediaResult unknown;
      unknown.problem = MediaProblem::kUnknownCodec;
      unknown.number = video.info.codec;
      NoteMediaProblem(unknown, ItemStatus::kReported, record_.items.back());
      return;
    }
    if (OpenMediaFile(video.item, video.file)) {
      video.writer = std::make_unique<VideoStreamWriter>(video.info, video.file->File());
    }
  }
  // Only frames that the writer took without a problem are counted for the preview.
  if (video.writer &&
      video.writer->WriteFrame(DecodeFixed16(fields + 2), tag, tag.Remaining()) == MediaProblem::kNone) {
    ++record_.items[video.item].preview.frames;
  }
}

void MediaTags::Abandon(SoundStream& stream) {
  // Drops what is still open without finishing it, gives its slots back and marks its items as
  // errors. A stream that was already finished has no writer and keeps its outcome.
  if (stream.writer) {
    stream.writer.reset();
    stream.file.reset();
    open_.Give();
    record_.items[stream.item].status = ItemStatus::kError;
  }
  for (auto& [id, video] : videos_) {
    if (video.writer) {
      video.writer.reset();
      video.file.reset();
      open_.Give();
      record_.items[video.item].status = ItemStatus::kError;
    }
  }
}

void MediaTags::FinishVideos() {
  for (auto& [id, video] : videos_) {
    // A video that was defined but never had a frame has no writer, and no item either.
    if (video.writer) {
      const MediaResult result = video.writer->Finish();
      video.writer.reset();
      CloseMediaFile(video.item, video.file, result);
    }
  }
}

// The character id, four reserved bytes, then the data as it is.
void MediaTags::DefineBinaryData(TagData& tag, std::uint32_t code) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  Item& item =
      record_.Add(Message::kLabelDefineBinaryData, code, true, id, Format("%s%d.bin", baseName_, id));
  std::uint8_t reserved[4];
  if (tag.Read(reserved, sizeof reserved).count < sizeof reserved) {
    NoteProblem(item, ItemStatus::kDamaged, Message::kBinaryCutShort);
    return;
  }
  // The type is told from where the data begins, so the reserved bytes must be read first. When
  // they are cut short, the item keeps its ".bin" name.
  item.wanted = Format("%s%d.%s", baseName_, id, DataExtension(tag));
  RecordResult(WriteFile(item.wanted, plan_, [&](BinaryFile& output) { tag.CopyRest(output); }), item,
               record_);
  // Its bytes are its units: what the movie holds of them is kept.
  if (tag.CutShort() && item.status == ItemStatus::kWritten) {
    NoteProblem(item, ItemStatus::kDamagedKept, Message::kBinaryCut);
  }
}
