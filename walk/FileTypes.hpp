// What data is, told by its first bytes, for the extension of its file.
#ifndef ZORBX_WALK_FILETYPES_HPP
#define ZORBX_WALK_FILETYPES_HPP

#include "walk/TagData.hpp"

// "png" or "gif" for data that begins with those formats' signatures
// (GIF87a, GIF89a), else "jpg"; the data is peeked at, not taken.
const char* PictureExtension(TagData& data);

// The extension of embedded data by its signature: "swf" (FWS, CWS or ZWS
// and a version byte), "png", "jpg" (FF D8 FF), "gif", "mp3" (ID3), "zip"
// (PK 3 4), "xml" ("<?xml"), else "bin"; peeked at, not taken.
const char* DataExtension(TagData& data);

#endif  // ZORBX_WALK_FILETYPES_HPP
