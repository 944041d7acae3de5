/*
 * Tells a picture's format from its first bytes, and writes PNG files by giving
 * WriteWholeImageFile a callback that runs the encoder on the output, keeps its result in the
 * caller's `picture` and returns true only when there was no problem.
 */
#include "extractor/PictureTags.hpp"

#include <algorithm>
#include <cstdint>

namespace {

bool StartsWith(const std::uint8_t* head, std::uint32_t n, const std::uint8_t* signature,
                std::uint32_t size) {
  // The length is tested first because `head` is unset past `n`: a tag of just "GIF" gives n = 3,
  // fails against the four bytes of kGif and ends as "jpg".
  return n >= size && std::equal(signature, signature + size, head);
}

}  // namespace

const char* PictureExtension(TagData& data) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  static constexpr std::uint8_t kGif[] = {'G', 'I', 'F', '8'};
  std::uint8_t head[TagData::kMostPeeked];
  const std::uint32_t n = data.Peek(head, sizeof head);
  if (StartsWith(head, n, kPng, sizeof kPng)) {
    return "png";
  }
  return StartsWith(head, n, kGif, sizeof kGif) ? "gif" : "jpg";
}

ImageResult WriteJpegAlphaPng(BinaryFile& jpeg, TagData& alpha, const String& name, const OutputPlan& plan,
                              PictureResult& picture) {
  return WriteWholeImageFile(name, plan, [&](BinaryFile& output) {
    picture = EncodeJpegAlphaPng(jpeg, alpha, output);
    return picture.problem == PictureProblem::kNone;
  });
}

ImageResult WriteLosslessPng(TagData& data, int version, const String& name, const OutputPlan& plan,
                             PictureResult& picture) {
  return WriteWholeImageFile(name, plan, [&](BinaryFile& output) {
    picture = EncodeLosslessPng(data, version, output);
    return picture.problem == PictureProblem::kNone;
  });
}
