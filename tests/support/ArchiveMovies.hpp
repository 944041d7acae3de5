// Movies of many pictures for the tests of whole runs, and what a run leaves
// in its folders.
#ifndef ZORBX_TESTS_SUPPORT_ARCHIVEMOVIES_HPP
#define ZORBX_TESTS_SUPPORT_ARCHIVEMOVIES_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/SwfBuilder.hpp"
#include "tests/support/TestFiles.hpp"

namespace swftest {

// `size` bytes (at least 24) that no other `seed` and `index` give and that
// are not JPEG data, so that a DefineBitsJPEG2 tag holding them is written
// as stored.
Bytes StoredPicture(std::uint32_t seed, std::size_t index, std::size_t size = 64);

// A movie with a DefineBitsJPEG2 tag for each of `ids`, the i-th holding
// StoredPicture(seed, i, size), and an End tag.
Bytes PictureMovie(std::uint32_t seed, const std::vector<std::uint16_t>& ids, std::size_t size = 64);

// first, first + 1, ..., first + count - 1.
std::vector<std::uint16_t> Ids(std::uint16_t first, int count);

// The names in `folder` (not below it) that hold `part`.
std::vector<std::string> NamesHolding(const std::string& folder, const std::string& part);

// The entries of `tree` whose names hold ".zorbx-", the mark of a temporary file.
std::vector<std::string> TemporaryFiles(const Tree& tree);

}  // namespace swftest

#endif  // ZORBX_TESTS_SUPPORT_ARCHIVEMOVIES_HPP
