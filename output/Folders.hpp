// The folders that a run's files go into, made as mkdir -p makes them.
#ifndef ZORBX_OUTPUT_FOLDERS_HPP
#define ZORBX_OUTPUT_FOLDERS_HPP

#include "strlib/String.hpp"

// Makes `folder` and every missing folder above it; gives the system's
// reason when that fails (ENOTDIR when a part is not a folder), else 0.
// MakeFolders("out/a/b") == 0, and out/a/b is a folder then
int MakeFolders(const String& folder);

#endif  // ZORBX_OUTPUT_FOLDERS_HPP
