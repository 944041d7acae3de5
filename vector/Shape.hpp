// The vector art of a movie as plain values: shapes, morph shapes and glyph
// outlines, in twips (20 to the pixel), as their tags store them. Nothing
// here reads, prints or throws; the readers are in ShapeRecords.hpp.
#ifndef ZORBX_VECTOR_SHAPE_HPP
#define ZORBX_VECTOR_SHAPE_HPP

#include <cstdint>
#include <vector>

// Tag codes of the tags that hold shape records.
enum ShapeTagCode : std::uint16_t {
  kTagDefineShape = 2,
  kTagDefineShape2 = 22,
  kTagDefineShape3 = 32,
  kTagDefineMorphShape = 46,
  kTagDefineShape4 = 83,
  kTagDefineMorphShape2 = 84,
};

// Fill style types as stored.
enum FillType : std::uint8_t {
  kFillSolid = 0x00,
  kFillLinearGradient = 0x10,
  kFillRadialGradient = 0x12,
  kFillFocalGradient = 0x13,
  kFillRepeatingBitmap = 0x40,
  kFillClippedBitmap = 0x41,
  kFillRepeatingBitmapHard = 0x42,  // without smoothing
  kFillClippedBitmapHard = 0x43,    // without smoothing
};

struct ShapeRect {
  std::int32_t xMin = 0;
  std::int32_t xMax = 0;
  std::int32_t yMin = 0;
  std::int32_t yMax = 0;
};

// A MATRIX: x' = scaleX x + rotateSkew1 y + translateX, y' = rotateSkew0 x +
// scaleY y + translateY. Scales and skews are 16.16 fixed point as stored
// (65536 is 1), translations are twips.
struct ShapeMatrix {
  std::int32_t scaleX = 65536;
  std::int32_t scaleY = 65536;
  std::int32_t rotateSkew0 = 0;
  std::int32_t rotateSkew1 = 0;
  std::int32_t translateX = 0;
  std::int32_t translateY = 0;
};

struct ShapeColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;  // 255 where the tag stores RGB
};

struct GradientStop {
  std::uint8_t ratio = 0;  // 0 to 255 across the gradient square
  ShapeColor color;
};

struct FillStyle {
  std::uint8_t type = kFillSolid;  // a FillType
  ShapeColor color;                // kFillSolid
  ShapeMatrix matrix;              // gradients and bitmaps
  // Gradients: spread 0 pad, 1 reflect, 2 repeat (3 is stored as it is);
  // interpolation 0 RGB, 1 linear RGB.
  std::uint8_t spread = 0;
  std::uint8_t interpolation = 0;
  std::int16_t focalPoint = 0;  // kFillFocalGradient: 8.8 fixed point, -256 to 256 along the radius
  std::vector<GradientStop> stops;
  std::uint16_t bitmapId = 0;  // bitmaps: the picture's character id
};

// Whether fill type `type` is one of the four bitmap fills.
// IsBitmapFill(0x41) == true, IsBitmapFill(0x13) == false
inline bool IsBitmapFill(std::uint8_t type) {
  return type >= kFillRepeatingBitmap && type <= kFillClippedBitmapHard;
}
// Whether fill type `type` is one of the three gradients.
inline bool IsGradientFill(std::uint8_t type) {
  return type == kFillLinearGradient || type == kFillRadialGradient || type == kFillFocalGradient;
}

// Cap and join styles of LINESTYLE2, as stored.
enum LineCap : std::uint8_t { kCapRound = 0, kCapNone = 1, kCapSquare = 2 };
enum LineJoin : std::uint8_t { kJoinRound = 0, kJoinBevel = 1, kJoinMiter = 2 };

struct LineStyle {
  std::uint16_t width = 0;  // twips; 0 is a hairline
  ShapeColor color;         // unless hasFill
  // LINESTYLE2 (DefineShape4 and DefineMorphShape2) alone sets what follows;
  // a LINESTYLE is drawn with round caps and joins, which the defaults say.
  bool extended = false;
  std::uint8_t startCap = kCapRound;
  std::uint8_t endCap = kCapRound;
  std::uint8_t join = kJoinRound;
  bool noHScale = false;
  bool noVScale = false;
  bool pixelHinting = false;
  bool noClose = false;
  std::uint16_t miterLimit = 0;  // kJoinMiter: 8.8 fixed point, as stored
  bool hasFill = false;
  FillStyle fill;  // when hasFill: the line is painted with this fill
};

// One edge, from (x0, y0) to (x1, y1); a curve bends toward (cx, cy), which
// a straight edge sets to (x1, y1). The
// styles are 1-based indices into the layer's arrays, 0 for none; fill0 is
// on the left of the direction of travel as the movie stores it, fill1 on
// its right (with y growing downward).
struct ShapeEdge {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
  std::uint16_t fill0 = 0;
  std::uint16_t fill1 = 0;
  std::uint16_t line = 0;
  bool curved = false;
};

// The styles that a shape's records start with, or that a StateNewStyles
// record brings, and the edges drawn with them; layers are drawn in order.
struct ShapeLayer {
  std::vector<FillStyle> fills;
  std::vector<LineStyle> lines;
  std::vector<ShapeEdge> edges;
};

struct VectorShape {
  std::uint16_t tagCode = 0;
  std::uint16_t id = 0;
  ShapeRect bounds;
  // DefineShape4 only: its edge bounds and flags.
  ShapeRect edgeBounds;
  bool nonzeroWinding = false;  // UsesFillWindingRule
  bool nonScalingStrokes = false;
  bool scalingStrokes = false;
  std::vector<ShapeLayer> layers;  // at least one
};

// A morph style holds the two ends of one style.
struct MorphFillStyle {
  FillStyle start;
  FillStyle end;
};
struct MorphLineStyle {
  LineStyle start;
  LineStyle end;
};

struct MorphShape {
  std::uint16_t tagCode = 0;
  std::uint16_t id = 0;
  ShapeRect startBounds;
  ShapeRect endBounds;
  // DefineMorphShape2 only.
  ShapeRect startEdgeBounds;
  ShapeRect endEdgeBounds;
  bool nonScalingStrokes = false;
  bool scalingStrokes = false;
  std::vector<MorphFillStyle> fills;
  std::vector<MorphLineStyle> lines;
  // The start edges with their styles; endEdges[i] is where startEdges[i]
  // ends up, with the same styles.
  std::vector<ShapeEdge> startEdges;
  std::vector<ShapeEdge> endEdges;
};

// What went wrong in reading shape records; what the caller's message needs
// is in ShapeStatus::number.
enum class ShapeProblem {
  kNone,
  kRecordsEndEarly,      // style arrays or records end before their end record, or run past the tag
  kStyleNotDefined,      // `number` is the fill or line style index past its array (`line` says which)
  kUnknownFillType,      // `number` is the fill style type
  kEndEdgesMismatch,     // a morph shape's end edges do not pair one for one with its start edges
  kNewStylesNotAllowed,  // a StateNewStyles record in a glyph or a morph shape, which have no styles of their
                         // own
};

struct ShapeStatus {
  ShapeProblem problem = ShapeProblem::kNone;
  std::uint32_t number = 0;
  bool line = false;  // kStyleNotDefined: a line style index, not a fill style index
  bool ok() const { return problem == ShapeProblem::kNone; }
};

// The start (`end` false) or end half of a morph shape as a one-layer shape:
// the bounds, styles and edges of that half, under the morph shape's tag code
// and id. MorphHalf(m, false).layers[0].edges == m.startEdges
VectorShape MorphHalf(const MorphShape& morph, bool end);

#endif  // ZORBX_VECTOR_SHAPE_HPP
