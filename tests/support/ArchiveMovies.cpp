/*
 * Builds movies whose pictures can be told apart, and finds files by parts of their names.
 * PictureMovie takes each tag body from StoredPicture, so a test can compute a picture's bytes
 * again from seed, index and size. NamesHolding reads a folder on disk, while TemporaryFiles
 * searches a Tree that is already in memory.
 */
#include "tests/support/ArchiveMovies.hpp"

#include <dirent.h>

#include <stdexcept>

namespace swftest {

Bytes StoredPicture(std::uint32_t seed, std::size_t index, std::size_t size) {
  Bytes bytes = Text("picture " + std::to_string(seed) + "/" + std::to_string(index) + ":");
  // Without this check the unsigned subtraction below would wrap. Seed 3 and index 0 give a label
  // of 12 bytes, which leaves 52 of 64 for the pattern.
  if (bytes.size() > size) {
    throw std::invalid_argument("a stored picture too small for its label");
  }
  const Bytes rest = Pattern(size - bytes.size());
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

Bytes PictureMovie(std::uint32_t seed, const std::vector<std::uint16_t>& ids, std::size_t size) {
  SwfBuilder movie;
  movie.FrameCount(static_cast<std::uint16_t>(ids.size()));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    movie.Tag(kDefineBitsJpeg2, ImageBody(ids[i], StoredPicture(seed, i, size)));
  }
  return movie.End().Build();
}

std::vector<std::uint16_t> Ids(std::uint16_t first, int count) {
  std::vector<std::uint16_t> ids;
  for (int i = 0; i < count; ++i) {
    ids.push_back(static_cast<std::uint16_t>(first + i));
  }
  return ids;
}

std::vector<std::string> NamesHolding(const std::string& folder, const std::string& part) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  // A folder that cannot be opened gives the same empty list as one without a match.
  if (dir == nullptr) {
    return names;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.find(part) != std::string::npos) {
      names.push_back(name);
    }
  }
  closedir(dir);
  return names;
}

std::vector<std::string> TemporaryFiles(const Tree& tree) {
  std::vector<std::string> names;
  for (const auto& entry : tree) {
    if (entry.first.find(".zorbx-") != std::string::npos) {
      names.push_back(entry.first);
    }
  }
  return names;
}

}  // namespace swftest
