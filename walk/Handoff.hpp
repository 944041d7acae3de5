// The files of one movie that the writer pool writes while the walk goes
// on. Each handed item gets its file's outcome, in item order, once the walk
// is done, so that the record is that of a walk that wrote every file itself.
#ifndef ZORBX_WALK_HANDOFF_HPP
#define ZORBX_WALK_HANDOFF_HPP

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "output/FileWrite.hpp"
#include "output/OutputFile.hpp"
#include "output/WriterPool.hpp"
#include "pictures/Picture.hpp"
#include "pictures/PictureSize.hpp"
#include "report/MovieRecord.hpp"
#include "walk/Outcomes.hpp"
#include "walk/PictureFiles.hpp"
#include "walk/TagData.hpp"

// What writing one file gave: the file, for a picture that is decoded what
// its decoder found (none for a file that is a copy), and for a picture
// whose size the shapes need, that size as its file gives it.
struct Written {
  FileResult file;
  PictureResult picture;
  PixelSize size;
};

class Handoff {
 public:
  // What writes one file: from the tag's data, under the name, by the plan.
  using Write = std::function<Written(TagData& data, const String& name, const OutputPlan& plan)>;

  // `pool` may be none: every file is then written by the walk. With
  // `pictures`, each picture written tells it its size.
  Handoff(WriterPool* pool, const OutputPlan& plan, MovieRecord& record, PictureFiles* pictures = nullptr)
      : pool_(pool), plan_(plan), record_(record), pictures_(pictures) {}
  ~Handoff() { Wait(); }
  Handoff(const Handoff&) = delete;
  Handoff& operator=(const Handoff&) = delete;

  // Writes the file of the record's latest item with `write`: on the pool,
  // from the rest of `tag` detached, when the pool can take it; else now.
  // A picture decoded on the way names the bytes of its pixels, which must
  // fit the room left for pictures in flight at once, or it is written now.
  void WriteLatest(TagData& tag, const Write& write, std::size_t pixelBytes = 0);
  // Writes `text` as the file of the record's latest item: on the pool,
  // held against the same budget as a tag's bytes, when it fits; else now.
  void WriteTextLatest(std::string text);
  // The items whose files the pool has written so far get their outcomes;
  // gives how many of the record's first items hold no handed file still
  // to come, nor one whose writer could not read the movie.
  std::size_t Settle();
  // Until every file handed so far is written and its item has its
  // outcome: what must know a picture's size waits for it so.
  void Await();
  // Once the walk is done: each handed item gets its outcome; a writer that
  // could not read the movie ends the record at its item, with the read error.
  void Finish();

 private:
  // Until every handed file is written, writing those not yet taken.
  void Wait();
  // Hands the latest item's file to the pool; false, with nothing taken,
  // when there is no pool or the tag's data cannot be detached.
  bool Hand(TagData& tag, const Write& write, std::size_t pixelBytes);
  // The item's file, its picture's problem and size, as the walk records them.
  void Record(Written written, std::size_t item);

  // What the pool made of an item's file, and a failed read of the movie
  // in doing so.
  struct Handed {
    std::size_t item;
    Written result;
    int readFailure;
  };

  WriterPool* pool_;
  const OutputPlan& plan_;
  MovieRecord& record_;
  PictureFiles* pictures_;
  WriterPool::Group group_;
  // The bytes read for files not yet written; a tag of more is written by
  // the walk itself.
  ByteBudget held_{kMostHeld};
  // The pixels of the pictures that the pool decodes; a picture that finds
  // no room is decoded by the walk, which never waits for it.
  ByteBudget pixels_{kMostPixels};
  std::mutex handedLock_;
  std::vector<Handed> handed_;  // done, not yet settled
  // Handed items not yet settled, in item order (the walk's alone).
  std::set<std::size_t> pending_;
  // The first item whose writer could not read the movie, and why.
  std::size_t firstFailure_ = SIZE_MAX;
  int failure_ = 0;

  // The most bytes of a movie that cannot be read by position that the walk
  // holds for the pool.
  static constexpr std::size_t kMostHeld = 2 * 1024 * 1024;
  // The most bytes of pixels in flight for one movie: 64 pictures of
  // 256 x 256, or one of 2048 x 2048, as RGBA.
  static constexpr std::size_t kMostPixels = 16 * 1024 * 1024;
};

#endif  // ZORBX_WALK_HANDOFF_HPP
