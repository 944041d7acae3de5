/*
 * Turns a static text tag into lines of UTF-8. The header gives the bit widths of the glyph
 * fields; records follow until a byte without the record bit. Font and Y offset carry over from
 * one record to the next, and glyphs gather in a line that moves to the result when Y goes down
 * the page. A damaged structure gives up the whole text, whereas a missing font is noted and
 * reading goes on.
 */
#include "binfile/BitReader.hpp"
#include "fonts/TagFields.hpp"
#include "fonts/Texts.hpp"
#include "fonts/Unicode.hpp"
#include "vector/StyleArrays.hpp"

namespace {

// A TEXTRECORD's first byte.
constexpr std::uint8_t kRecordType = 0x80;
constexpr std::uint8_t kHasFont = 0x08;
constexpr std::uint8_t kHasColor = 0x04;
constexpr std::uint8_t kHasYOffset = 0x02;
constexpr std::uint8_t kHasXOffset = 0x01;

TextResult Damaged(TextProblem problem, std::uint32_t number = 0) {
  TextResult result;
  result.problem = problem;
  result.number = number;
  return result;
}

void AppendCode(std::string& text, const std::vector<std::uint16_t>& codes, std::uint32_t glyph) {
  // An index past the font's list counts as code 0, so it too ends as U+FFFD.
  const std::uint16_t code = glyph < codes.size() ? codes[glyph] : 0;
  AppendUtf8(text, code == 0 || code == 0xFFFF ? kReplacementCharacter : code);
}

}  // namespace

TextResult ReadStaticText(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n,
                          const FontCatalog& fonts) {
  BitReader bits(body, n);
  TakeWord(bits);  // the character id
  TakeRect(bits);
  // A text turned upside down goes down its page as its Y offsets fall.
  const bool flipped = TakeMatrix(bits).scaleY < 0;
  const unsigned glyphBits = TakeByte(bits);
  const unsigned advanceBits = TakeByte(bits);
  if (bits.Past()) {
    return Damaged(TextProblem::kRecordsEndEarly);
  }
  if (glyphBits > 32 || advanceBits > 32) {
    return Damaged(TextProblem::kFieldsTooWide, glyphBits > 32 ? glyphBits : advanceBits);
  }
  // DefineText2 colors have an alpha byte after red, green and blue.
  const std::size_t colorBytes = tagCode == kTagDefineText2 ? 4 : 3;
  TextResult result;
  bool haveFont = false;
  std::uint16_t fontId = 0;
  bool haveY = false;
  std::int16_t y = 0;
  std::string line;
  for (;;) {
    if (!bits.Have(8)) {
      return Damaged(TextProblem::kNoEndRecord);
    }
    const std::uint8_t flags = TakeByte(bits);
    if ((flags & kRecordType) == 0) {
      break;  // the end of the records
    }
    if ((flags & kHasFont) != 0) {
      fontId = TakeWord(bits);
      haveFont = true;
    }
    if ((flags & kHasColor) != 0) {
      bits.TakeBytes(colorBytes);
    }
    if ((flags & kHasXOffset) != 0) {
      TakeWord(bits);
    }
    if ((flags & kHasYOffset) != 0) {
      const auto next = static_cast<std::int16_t>(TakeWord(bits));
      // Lower on the page: a new line, never one before the first words.
      if (haveY && (flipped ? next < y : next > y) && !line.empty()) {
        result.text += line + "\n";
        line.clear();
      }
      haveY = true;
      y = next;
    }
    // The font flag is tested twice because the height is stored after the offsets, not next to
    // the font id.
    if ((flags & kHasFont) != 0) {
      TakeWord(bits);  // the text height
    }
    const unsigned count = TakeByte(bits);
    const std::vector<std::uint16_t>* codes = haveFont ? fonts.CodesOf(fontId) : nullptr;
    for (unsigned i = 0; i < count; ++i) {
      // Glyphs are read even when there are no codes for them, since the next record starts after
      // them.
      const std::uint32_t glyph = bits.Take(glyphBits);
      bits.Pass(advanceBits);
      if (codes != nullptr) {
        AppendCode(line, *codes, glyph);
      }
    }
    if (bits.Past()) {
      return Damaged(TextProblem::kRecordsEndEarly);
    }
    // Just the first problem is kept, and a record without glyphs raises none, whatever font it
    // names.
    if (count > 0 && codes == nullptr && result.problem == TextProblem::kNone) {
      result.problem = haveFont ? TextProblem::kFontNotDefined : TextProblem::kGlyphsWithoutFont;
      result.number = fontId;
    }
    // Records start on a byte: 5 glyphs of 6 + 9 bits take 75 bits, so 5 more are skipped.
    bits.Align();
  }
  // No later record flushes the last line, so it is added here; a text without any words comes out
  // as a lone newline.
  result.text += line + "\n";
  result.keep = true;
  return result;
}
