// Movies for the tests of the page of a run (--html): one of every kind of
// item, one of texts and names meant to break out of the page, and the
// page opened in headless Chromium.
#ifndef ZORBX_TESTS_SUPPORT_PAGEMOVIES_HPP
#define ZORBX_TESTS_SUPPORT_PAGEMOVIES_HPP

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace swftest {

// A movie (SWF 8) of: a JPEG picture 1 of 40 x 30, a lossless picture 2 of
// 8 x 32, a JPEG picture with alpha 3 of 24 x 24 (a JPEG and a PNG), a
// shape 4 of 100 x 50 pixels, a morph shape 5 (two SVGs), an MP3 sound 6, a
// WAV sound 7, a video stream 8 (VP6, 64 x 48, two frames), binary data 9
// (a PNG), a font 10 of the characters "A" and "B", and an edit field 11
// holding "Zorbel text", and an OpenType font 12 of "Z" and "x" (from
// FontToolsOpenType). ffmpeg makes the MP3 frames in `dir`.
Bytes EveryKindMovie(const TempDir& dir);

// An OpenType (CFF) font of two glyphs, "Z" and "x", that fontTools makes
// in `dir`.
Bytes FontToolsOpenType(const TempDir& dir);

// The texts of the hostile movie, each held by an edit field and, after
// "sym", by its symbol name (the first also by a font's name and symbol,
// the second by the name of a font of no outline): markup, a quote that
// ends an attribute, a path out of the folder, a script link, bytes that
// are not UTF-8, and a text of 10,000 characters.
std::vector<std::string> HostileTexts();
Bytes HostileMovie();

// What page_check.py tells of `page` opened in headless Chromium, its
// screenshot written to `screenshot`.
nlohmann::json OpenInChromium(const std::string& page, const std::string& screenshot);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_PAGEMOVIES_HPP
