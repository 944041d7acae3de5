/*
 * Names a file's extension by comparing the first bytes of a tag's data with known signatures,
 * where the first match wins and a default stands for no match. The bytes are peeked into a local
 * buffer, so the caller can still copy the data from its start afterwards.
 */
#include "walk/FileTypes.hpp"

#include <algorithm>
#include <cstdint>

namespace {

struct Signature {
  const char* bytes;
  std::uint32_t size;
  const char* extension;
  // A byte of any value must follow: a movie's version.
  std::uint32_t after = 0;
};

constexpr Signature kPng = {"\x89PNG\r\n\x1a\n", 8, "png"};
constexpr Signature kGif87 = {"GIF87a", 6, "gif"};
constexpr Signature kGif89 = {"GIF89a", 6, "gif"};

constexpr Signature kDataSignatures[] = {
    {"FWS", 3, "swf", 1},
    {"CWS", 3, "swf", 1},
    {"ZWS", 3, "swf", 1},
    kPng,
    {"\xff\xd8\xff", 3, "jpg"},
    kGif87,
    kGif89,
    {"ID3", 3, "mp3"},
    {"PK\x03\x04", 4, "zip"},
    {"<?xml", 5, "xml"},
};

bool Matches(const std::uint8_t* head, std::uint32_t n, const Signature& signature) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(signature.bytes);
  // The length is tested first, so that std::equal never reads bytes of `head` that were not
  // peeked. "FWS" needs 3 + 1 bytes: with n of 3 it is no match.
  return n >= signature.size + signature.after && std::equal(bytes, bytes + signature.size, head);
}

}  // namespace

const char* PictureExtension(TagData& data) {
  std::uint8_t head[TagData::kMostPeeked];
  const std::uint32_t n = data.Peek(head, sizeof head);
  for (const Signature& signature : {kPng, kGif87, kGif89}) {
    if (Matches(head, n, signature)) {
      return signature.extension;
    }
  }
  return "jpg";
}

const char* DataExtension(TagData& data) {
  std::uint8_t head[TagData::kMostPeeked];
  const std::uint32_t n = data.Peek(head, sizeof head);
  for (const Signature& signature : kDataSignatures) {
    if (Matches(head, n, signature)) {
      return signature.extension;
    }
  }
  return "bin";
}
