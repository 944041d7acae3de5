/*
 * Names the media type of data from its leading bytes, by trying a fixed table in order and taking
 * the first match.
 */
#include "media/DataType.hpp"

#include <cstring>

namespace {

struct Signature {
  const char* bytes;
  // Stored because a signature may hold zero bytes, where strlen would stop: the font/ttf one
  // begins with one.
  std::size_t length;
  const char* type;
};

// Longer signatures before the shorter ones that they begin with.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n", 8, "image/png"},
    {"\xFF\xD8\xFF", 3, "image/jpeg"},
    {"GIF87a", 6, "image/gif"},
    {"GIF89a", 6, "image/gif"},
    {"FWS", 3, "application/x-shockwave-flash"},
    {"CWS", 3, "application/x-shockwave-flash"},
    {"ZWS", 3, "application/x-shockwave-flash"},
    {"FLV\x01", 4, "video/x-flv"},
    {"ID3", 3, "audio/mpeg"},
    {"RIFF", 4, "application/x-riff"},
    {"PK\x03\x04", 4, "application/zip"},
    {"\x1F\x8B", 2, "application/gzip"},
    {"%PDF-", 5, "application/pdf"},
    {"<?xml", 5, "application/xml"},
    {"OTTO", 4, "font/otf"},
    {"\x00\x01\x00\x00", 4, "font/ttf"},
};

}  // namespace

const char* DetectedDataType(const std::uint8_t* head, std::size_t n) {
  for (const Signature& signature : kSignatures) {
    // The length test comes first so that memcmp never reads past a short head; empty data matches
    // nothing.
    if (n >= signature.length && std::memcmp(head, signature.bytes, signature.length) == 0) {
      return signature.type;
    }
  }
  return "application/octet-stream";
}
