// One movie from its name to the end of its tag walk: which file it is,
// opening it, the signature, the header, and for a compressed movie the
// decoder that the walk then reads through without knowing of it.
#ifndef ZORBX_WALK_MOVIE_HPP
#define ZORBX_WALK_MOVIE_HPP

#include "output/WriterPool.hpp"
#include "report/MovieRecord.hpp"
#include "strlib/String.hpp"
#include "walk/WalkSettings.hpp"

// Which file a movie's argument names, and what its pictures are called.
struct MovieName {
  String name;      // as the report gives it; "-" for standard input
  String baseName;  // what its pictures' names begin with, before -o
  bool standardInput = false;
};

// "-" is standard input, its pictures named as a movie called "stdin"'s. A
// name gets ".swf" unless it ends so, or unless only the name as given is
// a file: then it is read as given, and its pictures are named after all
// of it.
// NameMovie("dir/movie") == {"dir/movie.swf", "dir/movie"} when there is such a file
// NameMovie("8f3a9c0d") == {"8f3a9c0d", "8f3a9c0d"} when "8f3a9c0d.swf" does not exist
MovieName NameMovie(const String& argument);

// Where a movie's files go.
struct FileLayout {
  String outputFolder;      // empty: each movie's files beside it
  bool relative = false;    // in the output folder, under the movie's folder as given (-R)
  bool ownFolders = false;  // in a folder of their own, named after the movie (--folders)
};

// What the names of the files of the movie whose files are named `baseName`
// begin with, as `layout` says: its folder replaced by the output folder,
// where one is given; with `relative`, that folder followed by the movie's
// own less a leading '/' and its "." parts; with `ownFolders`, the movie's
// name as a folder before the file's. False, with nothing set but
// `refusal` (when given), when `relative` meets a ".." part in the movie's
// folder (kParentInPath), or `ownFolders` a movie named ".."
// (kParentAsFolder).
// LaidOut("dir/movie", {"out"}, base) gives base == "out/movie", as with "out/"
// LaidOut("/a/./b/m", {"out", true}, base) gives base == "out/a/b/m"
// LaidOut("dir/m", {"", false, true}, base) gives base == "dir/m/m"
// LaidOut("a/../m", {"out", true}, base) == false
bool LaidOut(const String& baseName, const FileLayout& layout, String& laidOut, Message* refusal = nullptr);

// `baseName` with its folder replaced by `outputFolder`, when one is given.
// ImageBaseName("dir/movie", "") == "dir/movie"
// ImageBaseName("dir/movie", "out") == "out/movie", as with "out/"
String ImageBaseName(const String& baseName, const String& outputFolder);

// What a movie's reading is asked for beside its walk.
struct MovieSettings {
  bool compressed = false;  // CWS and ZWS movies are read too
  FileLayout layout;
  WalkSettings walk;  // its baseName is made from the movie's name
};

// Reads the movie that `argument` names as `settings` say, writes its
// files under their temporary names (on the settings' pool, partly) and
// gives the record of all that.
MovieRecord ExtractMovie(const String& argument, const MovieSettings& settings);

#endif  // ZORBX_WALK_MOVIE_HPP
