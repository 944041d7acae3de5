/*
 * Takes one end of a morph shape out as an ordinary shape.
 */
#include "vector/Shape.hpp"

VectorShape MorphHalf(const MorphShape& morph, bool end) {
  VectorShape shape;
  shape.tagCode = morph.tagCode;
  shape.id = morph.id;
  shape.bounds = end ? morph.endBounds : morph.startBounds;
  shape.edgeBounds = end ? morph.endEdgeBounds : morph.startEdgeBounds;
  shape.nonScalingStrokes = morph.nonScalingStrokes;
  shape.scalingStrokes = morph.scalingStrokes;
  shape.layers.emplace_back();
  ShapeLayer& layer = shape.layers[0];
  // Styles keep the morph's order, because the copied edges name them by 1-based index: fill 1
  // must still be layer.fills[0].
  for (const MorphFillStyle& fill : morph.fills) {
    layer.fills.push_back(end ? fill.end : fill.start);
  }
  for (const MorphLineStyle& line : morph.lines) {
    layer.lines.push_back(end ? line.end : line.start);
  }
  layer.edges = end ? morph.endEdges : morph.startEdges;
  return shape;
}
