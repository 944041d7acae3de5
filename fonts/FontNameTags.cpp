// The tags that name fonts and give their codes: DefineFontInfo and
// DefineFontInfo2, DefineFontName, and DefineFont4 with its stored font.
#include "binfile/BitReader.hpp"
#include "fonts/FontRecords.hpp"
#include "fonts/TagFields.hpp"
#include "vector/StyleArrays.hpp"

namespace {

// DefineFontInfo's flag byte.
constexpr std::uint8_t kInfoShiftJis = 0x10;
// The same bit means other things in other font tags: 0x04 is italic here, but wide codes in
// DefineFont2 and stored data in DefineFont4, so these constants can't be shared.
constexpr std::uint8_t kInfoItalic = 0x04;
constexpr std::uint8_t kInfoBold = 0x02;
constexpr std::uint8_t kInfoWideCodes = 0x01;
// DefineFont4's.
constexpr std::uint8_t kHasFontData = 0x04;
constexpr std::uint8_t kFont4Italic = 0x02;
constexpr std::uint8_t kFont4Bold = 0x01;

FontStatus FieldsEndEarly() { return FontStatus{FontProblem::kFieldsEndEarly, 0, 0, std::string()}; }

}  // namespace

// The fixed fields are read first and checked once with Past(), so a tag that ends early leaves
// just the id in `info`, with no name, flags or codes.
FontStatus ReadFontInfoTag(std::uint16_t tagCode, const std::uint8_t* body, std::size_t n, int swfVersion,
                           FontInfoRecord& info) {
  info = FontInfoRecord{};
  BitReader bits(body, n);
  info.id = TakeWord(bits);
  const std::uint8_t nameLength = TakeByte(bits);
  // `name` is not looked at until the Past() check below has shown that all nameLength bytes are
  // there.
  const std::uint8_t* name = bits.TakeBytes(nameLength);
  const std::uint8_t flags = TakeByte(bits);
  if (tagCode == kTagDefineFontInfo2) {
    TakeByte(bits);  // the language
  }
  if (bits.Past()) {
    return FieldsEndEarly();
  }
  info.name = StoredText(name, nameLength, swfVersion);
  info.bold = (flags & kInfoBold) != 0;
  info.italic = (flags & kInfoItalic) != 0;
  info.shiftJis = (flags & kInfoShiftJis) != 0;
  info.wideCodes = (flags & kInfoWideCodes) != 0;
  const std::uint64_t codeBits = info.wideCodes ? 16 : 8;
  // The tag stores no count of codes: they run to the end of the body. Have() asks for a whole
  // code, so 5 bytes left with wide codes give two codes and the odd byte is dropped without an
  // error.
  while (bits.Have(codeBits)) {
    info.codes.push_back(info.wideCodes ? TakeWord(bits) : TakeByte(bits));
  }
  return {};
}

FontStatus ReadFontNameTag(const std::uint8_t* body, std::size_t n, int swfVersion, FontNameRecord& record) {
  record = FontNameRecord{};
  BitReader bits(body, n);
  record.id = TakeWord(bits);
  const std::uint8_t* name = nullptr;
  const std::uint8_t* copyright = nullptr;
  std::size_t nameLength = 0;
  std::size_t copyrightLength = 0;
  if (bits.Past() || !TakeString(bits, name, nameLength) || !TakeString(bits, copyright, copyrightLength)) {
    return FieldsEndEarly();
  }
  record.name = StoredText(name, nameLength, swfVersion);
  record.copyright = StoredText(copyright, copyrightLength, swfVersion);
  return {};
}

FontStatus ReadFont4Tag(const std::uint8_t* body, std::size_t n, int swfVersion, Font4Record& record) {
  record = Font4Record{};
  BitReader bits(body, n);
  record.id = TakeWord(bits);
  const std::uint8_t flags = TakeByte(bits);
  const std::uint8_t* name = nullptr;
  std::size_t nameLength = 0;
  if (bits.Past() || !TakeString(bits, name, nameLength)) {
    return FieldsEndEarly();
  }
  record.name = StoredText(name, nameLength, swfVersion);
  record.bold = (flags & kFont4Bold) != 0;
  record.italic = (flags & kFont4Italic) != 0;
  if ((flags & kHasFontData) != 0) {
    // The data is given as a place in `body`, not copied, so the offset has meaning only together
    // with that same body. With the id (2 bytes), the flags (1) and the name "Abc" with its NUL
    // (4), a body of 100 bytes gives offset 7 and length 93.
    std::size_t left = 0;
    const std::uint8_t* data = bits.Rest(left);
    record.dataOffset = static_cast<std::size_t>(data - body);
    record.dataLength = left;
  }
  return {};
}
