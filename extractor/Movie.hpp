// One movie from its name to the end of its tag walk: opening, the
// signature, the header report, and for a compressed movie the decoding
// stream that the walk then reads through without knowing of it.
#ifndef ZORBX_EXTRACTOR_MOVIE_HPP
#define ZORBX_EXTRACTOR_MOVIE_HPP

#include "extractor/CommandLine.hpp"
#include "extractor/Report.hpp"
#include "strlib/String.hpp"

// `argument` is the movie's name as given, completed with ".swf" when it
// does not end so. False when the movie could not be opened or read, is not
// a movie that `options` let the program read, or a picture file could not
// be created or written.
bool ExtractMovie(const String& argument, const Options& options, const Report& report);

// ImageBaseName("dir/movie.swf", "") == "dir/movie"
// ImageBaseName("dir/movie.swf", "out") == "out/movie", as with "out/"
String ImageBaseName(const String& movieName, const String& outputFolder);

#endif  // ZORBX_EXTRACTOR_MOVIE_HPP
