#include "binfile/BitReader.hpp"
#include "fonts/TagFields.hpp"
#include "fonts/Texts.hpp"
#include "vector/StyleArrays.hpp"

namespace {

// DefineEditText's two flag bytes.
constexpr std::uint8_t kHasText = 0x80;
constexpr std::uint8_t kHasTextColor = 0x04;
constexpr std::uint8_t kHasMaxLength = 0x02;
constexpr std::uint8_t kHasFont = 0x01;
constexpr std::uint8_t kHasFontClass = 0x80;
constexpr std::uint8_t kHasLayout = 0x20;
constexpr std::uint8_t kHtml = 0x02;

constexpr std::size_t kLayoutBytes = 9;  // align, left and right margins, indent, leading

}  // namespace

TextResult ReadEditText(const std::uint8_t* body, std::size_t n, int swfVersion) {
  TextResult result;
  BitReader bits(body, n);
  TakeWord(bits);  // the character id
  TakeRect(bits);
  const std::uint8_t flags = TakeByte(bits);
  const std::uint8_t more = TakeByte(bits);
  // Known from here on, so that a field cut later is named as it would have been.
  result.html = !bits.Past() && (more & kHtml) != 0;
  const std::uint8_t* text = nullptr;
  std::size_t length = 0;
  if ((flags & kHasFont) != 0) {
    TakeWord(bits);
  }
  if ((more & kHasFontClass) != 0 && !TakeString(bits, text, length)) {
    result.problem = TextProblem::kRecordsEndEarly;
    return result;
  }
  // A font named by class has a height too.
  if ((flags & kHasFont) != 0 || (more & kHasFontClass) != 0) {
    TakeWord(bits);
  }
  if ((flags & kHasTextColor) != 0) {
    bits.TakeBytes(4);
  }
  if ((flags & kHasMaxLength) != 0) {
    TakeWord(bits);
  }
  if ((more & kHasLayout) != 0) {
    bits.TakeBytes(kLayoutBytes);
  }
  const bool fields = !bits.Past() && TakeString(bits, text, length);  // the variable name
  if (!fields || ((flags & kHasText) != 0 && !TakeString(bits, text, length))) {
    result.problem = TextProblem::kRecordsEndEarly;
    return result;
  }
  if ((flags & kHasText) == 0 || length == 0) {
    result.problem = TextProblem::kNoText;
    return result;
  }
  result.text = StoredText(text, length, swfVersion);
  if (result.text.empty() || result.text.back() != '\n') {
    result.text += '\n';
  }
  result.keep = true;
  return result;
}
