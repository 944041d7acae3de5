// What the walk of one movie is asked for.
#ifndef ZORBX_WALK_WALKSETTINGS_HPP
#define ZORBX_WALK_WALKSETTINGS_HPP

#include "output/OutputFile.hpp"
#include "output/WriterPool.hpp"
#include "strlib/String.hpp"

struct WalkSettings {
  String baseName;           // files are named it, the character id and an extension
  bool allPictures = false;  // every picture tag, each with the extension of what it holds
  bool sounds = false;       // DefineSound and each timeline's stream sound
  bool video = false;        // video streams with their frames
  bool binary = false;       // DefineBinaryData
  bool shapes = false;       // shapes and morph shapes, as SVG
  bool fonts = false;        // embedded fonts, as TrueType (or their OpenType data as stored)
  bool texts = false;        // static texts and edit fields' initial texts
  OutputPlan plan;
  // Where files that are copies of a tag's data are written, while the walk
  // goes on; none: by the walk itself.
  WriterPool* pool = nullptr;
};

#endif  // ZORBX_WALK_WALKSETTINGS_HPP
