// The sounds, videos and embedded data of a movie: each DefineSound and
// DefineBinaryData as a file of its own, each timeline's stream sound and
// each video stream as one file that stays open from its first block or
// frame to the end of its timeline (of the movie, for video).
#ifndef ZORBX_WALK_MEDIATAGS_HPP
#define ZORBX_WALK_MEDIATAGS_HPP

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "media/Media.hpp"
#include "output/FileError.hpp"
#include "output/OutputFile.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"
#include "walk/OpenFiles.hpp"
#include "walk/TagData.hpp"

// A timeline's stream sound: the format of the latest head, then from its
// first block on, the file.
struct SoundStream {
  bool headSeen = false;
  std::uint8_t info = 0;  // the head's stream sound-info byte
  bool started = false;   // a block came: the format is fixed
  bool noHeadTold = false;
  std::size_t item = 0;  // its line in the record
  std::unique_ptr<OutputFile> file;
  std::unique_ptr<SoundStreamWriter> writer;
};

class MediaTags {
 public:
  // `frameRate` is the movie's, 8.8 fixed point; `open` bounds the files
  // that stay open, with those of the movie's other kinds.
  MediaTags(const String& baseName, const OutputPlan& plan, std::uint16_t frameRate, MovieRecord& record,
            OpenFiles& open)
      : baseName_(baseName), plan_(plan), frameRate_(frameRate), record_(record), open_(open) {}
  ~MediaTags();
  MediaTags(const MediaTags&) = delete;
  MediaTags& operator=(const MediaTags&) = delete;

  void DefineSound(TagData& tag, std::uint32_t code);
  // SoundStreamHead and SoundStreamHead2.
  void StreamHead(TagData& tag, SoundStream& stream);
  // A SoundStreamBlock of the timeline whose stream is `stream`: the main
  // timeline (no sprite id) or a sprite's.
  void StreamBlock(TagData& tag, std::uint32_t code, SoundStream& stream, bool inSprite,
                   std::uint16_t spriteId);
  // At the end of its timeline.
  void FinishStream(SoundStream& stream);

  void DefineVideoStream(TagData& tag);
  void VideoFrame(TagData& tag, std::uint32_t code);
  // At the end of the movie.
  void FinishVideos();
  // Gives up `stream` and every video stream, when still open: their files
  // are not kept.
  void Abandon(SoundStream& stream);

  void DefineBinaryData(TagData& tag, std::uint32_t code);

 private:
  struct VideoStream {
    VideoStreamInfo info;
    bool started = false;
    std::size_t item = 0;
    std::unique_ptr<OutputFile> file;
    std::unique_ptr<VideoStreamWriter> writer;
  };

  // A file for `item` that stays open; false, with the item told why, when
  // it cannot be made.
  bool OpenMediaFile(std::size_t item, std::unique_ptr<OutputFile>& file);
  // Closes `file` for `item` and gives the item the stream's outcome.
  void CloseMediaFile(std::size_t item, std::unique_ptr<OutputFile>& file, const MediaResult& result);
  // A problem of an item's data that has a line of its own, `message`.
  void NoteProblem(Item& item, ItemStatus status, Message message);

  const String& baseName_;
  const OutputPlan& plan_;
  const std::uint16_t frameRate_;
  MovieRecord& record_;
  std::map<std::uint16_t, VideoStream> videos_;
  std::set<std::uint16_t> undefinedTold_;
  OpenFiles& open_;
};

#endif  // ZORBX_WALK_MEDIATAGS_HPP
