// The style arrays of shape tags and the fields they are made of, read
// through the one bit reader; internal to the vector library.
#ifndef ZORBX_VECTOR_STYLEARRAYS_HPP
#define ZORBX_VECTOR_STYLEARRAYS_HPP

#include <cstdint>
#include <vector>

#include "binfile/BitReader.hpp"
#include "binfile/Coding.hpp"
#include "vector/Shape.hpp"

// How a tag stores its styles.
struct StyleFormat {
  bool rgba = false;            // colours with alpha (DefineShape3 and later, morph shapes)
  bool extendedCounts = false;  // a count of 0xFF is followed by a 16-bit count (DefineShape2 and later)
  bool lineStyle2 = false;      // LINESTYLE2 (DefineShape4, DefineMorphShape2)
};

// The style format of shape tag `tagCode`; morph tags give their own.
// FormatOfTag(kTagDefineShape3).rgba == true
StyleFormat FormatOfTag(std::uint16_t tagCode);

// A byte-aligned byte from the next boundary; 0 once past the end.
inline std::uint8_t TakeByte(BitReader& bits) {
  const std::uint8_t* p = bits.TakeBytes(1);
  return p != nullptr ? *p : std::uint8_t{0};
}
// A byte-aligned little-endian 16-bit field; 0 once past the end.
inline std::uint16_t TakeWord(BitReader& bits) {
  const std::uint8_t* p = bits.TakeBytes(2);
  return p != nullptr ? DecodeFixed16(p) : std::uint16_t{0};
}
// A byte-aligned little-endian 32-bit field; 0 once past the end.
inline std::uint32_t TakeDoubleWord(BitReader& bits) {
  const std::uint8_t* p = bits.TakeBytes(4);
  return p != nullptr ? DecodeFixed32(p) : 0u;
}

// A RECT from the next byte boundary, ending on one.
ShapeRect TakeRect(BitReader& bits);
// A MATRIX from the next byte boundary, ending on one.
ShapeMatrix TakeMatrix(BitReader& bits);

// A FILLSTYLEARRAY (with `end`, a MORPHFILLSTYLEARRAY, whose second halves
// go to `end`), appended to `fills`.
ShapeStatus TakeFillStyles(BitReader& bits, const StyleFormat& format, std::vector<FillStyle>& fills,
                           std::vector<FillStyle>* end = nullptr);
// A LINESTYLEARRAY (with `end`, a MORPHLINESTYLEARRAY), appended to `lines`.
ShapeStatus TakeLineStyles(BitReader& bits, const StyleFormat& format, std::vector<LineStyle>& lines,
                           std::vector<LineStyle>* end = nullptr);

#endif  // ZORBX_VECTOR_STYLEARRAYS_HPP
