// The shape records of every shape tag and glyph: style changes, moves, new
// styles, straight and curved edges up to the end record; internal to the
// vector library.
#ifndef ZORBX_VECTOR_EDGERECORDS_HPP
#define ZORBX_VECTOR_EDGERECORDS_HPP

#include <cstdint>
#include <vector>

#include "binfile/BitReader.hpp"
#include "vector/Shape.hpp"
#include "vector/StyleArrays.hpp"

struct RecordRules {
  StyleFormat format;  // of new styles
  // The sizes of the arrays that the first layer's indices refer to, when
  // the layer itself holds none (a glyph, a morph shape); otherwise its own.
  bool countsGiven = false;
  std::uint32_t fillCount = 0;
  std::uint32_t lineCount = 0;
  bool newStylesAllowed = true;
  bool stylesIgnored = false;  // a morph shape's end edges: moves only count
};

// The records from the bit counts (NumFillBits, NumLineBits) to the end
// record; edges go to the last of `layers` (which holds one at least), and a
// StateNewStyles record appends a layer with its styles.
ShapeStatus TakeShapeRecords(BitReader& bits, const RecordRules& rules, std::vector<ShapeLayer>& layers);

#endif  // ZORBX_VECTOR_EDGERECORDS_HPP
