// What the walk of one movie is asked for.
#ifndef ZORBX_WALK_WALKSETTINGS_HPP
#define ZORBX_WALK_WALKSETTINGS_HPP

#include <cstddef>
#include <functional>

#include "output/OutputFile.hpp"
#include "output/WriterPool.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"

struct WalkSettings {
  String baseName;           // files are named it, the character id and an extension
  bool pictures = true;      // the picture tags and the JPEG tables
  bool allPictures = false;  // every picture tag, each with the extension of what it holds
  bool sounds = false;       // DefineSound and each timeline's stream sound
  bool video = false;        // video streams with their frames
  bool binary = false;       // DefineBinaryData
  bool shapes = false;       // shapes and morph shapes, as SVG
  bool fonts = false;        // embedded fonts, as TrueType (or their OpenType data as stored)
  bool texts = false;        // static texts and edit fields' initial texts
  bool preview = false;      // each item's preview for the page of the run (--html)
  OutputPlan plan;
  // Where files that are copies of a tag's data are written, while the walk
  // goes on; none: by the walk itself.
  WriterPool* pool = nullptr;
  // Called after the tags of the main timeline with the record and how
  // many of its first items are final (each file written or given up, and
  // no later line to come for it), so that those may be committed before
  // the movie ends; none: nothing is committed before it.
  std::function<void(MovieRecord& record, std::size_t finalItems)> settled;
};

#endif  // ZORBX_WALK_WALKSETTINGS_HPP
