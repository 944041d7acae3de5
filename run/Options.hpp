// What a run is asked to do, as the command line gives it.
#ifndef ZORBX_RUN_OPTIONS_HPP
#define ZORBX_RUN_OPTIONS_HPP

#include <vector>

#include "report/Kinds.hpp"
#include "strlib/String.hpp"

// Whether a run draws its progress on standard error.
enum class ProgressMode {
  kWhenTerminal,  // redrawn in place when standard error is a terminal
  kAlways,        // and elsewhere, a line every second
  kNever,
};

struct Options {
  bool compressed = false;   // also CWS and ZWS movies
  bool allPictures = false;  // every picture tag, lossless ones and alpha as PNG
  bool sounds = false;       // DefineSound and stream sound
  bool video = false;        // DefineVideoStream with its frames
  bool binary = false;       // DefineBinaryData
  bool shapes = false;       // shapes and morph shapes, as SVG
  bool fonts = false;        // embedded fonts, as TrueType (or their OpenType data as stored)
  bool texts = false;        // static texts and edit fields' initial texts
  // With --only: exactly these kinds, whatever the options above say.
  bool only = false;
  KindSet onlyKinds;
  bool symbolNames = false;  // files of ids the movie names get the name too
  bool relative = false;     // with -o, each movie's files under its folder as given
  bool ownFolders = false;   // each movie's files in a folder named after it
  String outputFolder;       // empty: each movie's pictures beside it
  bool noClobber = false;    // never replace a file
  bool list = false;         // write nothing
  bool json = false;         // the report as JSON lines
  bool html = false;  // also the page of the run, index.html in the output folder
  ProgressMode progress = ProgressMode::kWhenTerminal;
  int jobs = 1;      // movies read at once; 0 for one per core
  int writers = -1;  // threads writing a movie's files; -1 for as many as the cores allow
  std::vector<String> movies;
};

#endif  // ZORBX_RUN_OPTIONS_HPP
