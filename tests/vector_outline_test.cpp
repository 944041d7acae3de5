// The reconstruction of outlines: edges in any order and direction, judged
// by what the outlines fill (crossings counted here, against regions known
// by construction) and by how their steps join.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vector/Outline.hpp"

namespace {

ShapeEdge Line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int fill0, int fill1,
               int line = 0) {
  ShapeEdge e;
  e.x0 = x0;
  e.y0 = y0;
  e.x1 = e.cx = x1;
  e.y1 = e.cy = y1;
  e.fill0 = static_cast<std::uint16_t>(fill0);
  e.fill1 = static_cast<std::uint16_t>(fill1);
  e.line = static_cast<std::uint16_t>(line);
  return e;
}

ShapeEdge Curve(std::int32_t x0, std::int32_t y0, std::int32_t cx, std::int32_t cy, std::int32_t x1,
                std::int32_t y1, int fill0, int fill1) {
  ShapeEdge e = Line(x0, y0, x1, y1, fill0, fill1);
  e.curved = true;
  e.cx = cx;
  e.cy = cy;
  return e;
}

ShapeEdge Flipped(ShapeEdge e) {
  std::swap(e.x0, e.x1);
  std::swap(e.y0, e.y1);
  std::swap(e.fill0, e.fill1);
  return e;
}

// The edges shuffled, about half of them turned around (their sides swapped
// with them, so that they bound the same regions).
std::vector<ShapeEdge> Scrambled(std::vector<ShapeEdge> edges, unsigned seed) {
  std::mt19937 random(seed);
  std::shuffle(edges.begin(), edges.end(), random);
  for (ShapeEdge& e : edges) {
    if (random() % 2 != 0) {
      e = Flipped(e);
    }
  }
  return edges;
}

struct P {
  double x, y;
};

P OnEdge(const ShapeEdge& e, bool reversed, double t) {
  if (reversed) {
    t = 1 - t;
  }
  const double u = 1 - t;
  if (!e.curved) {
    return {u * e.x0 + t * e.x1, u * e.y0 + t * e.y1};
  }
  return {u * u * e.x0 + 2 * u * t * e.cx + t * t * e.x1, u * u * e.y0 + 2 * u * t * e.cy + t * t * e.y1};
}

// The winding number of the outlines around `p` (a contour that stops short
// closes with a line back to its start), curves as 64 chords each.
int Winding(const Outlines& o, const std::vector<ShapeEdge>& edges, P p) {
  int winding = 0;
  auto cross = [&](P a, P b) {
    if ((a.y <= p.y) != (b.y <= p.y)) {
      const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) {
        winding += b.y > a.y ? 1 : -1;
      }
    }
  };
  for (std::size_t c = 0; c < o.Count(); ++c) {
    P first{}, at{};
    for (std::uint32_t s = o.Begin(c); s < o.End(c); ++s) {
      const ShapeEdge& e = edges[o.steps[s].edge];
      const int pieces = e.curved ? 64 : 1;
      P a = OnEdge(e, o.steps[s].reversed, 0);
      if (s == o.Begin(c)) {
        first = a;
      }
      for (int k = 1; k <= pieces; ++k) {
        const P b = OnEdge(e, o.steps[s].reversed, static_cast<double>(k) / pieces);
        cross(a, b);
        a = b;
      }
      at = a;
    }
    cross(at, first);
  }
  return winding;
}

// Every step starts where the one before it ends; each contour that says it
// is closed ends where it starts.
void ExpectJoined(const Outlines& o, const std::vector<ShapeEdge>& edges) {
  ASSERT_EQ(o.closed.size(), o.Count());
  for (std::size_t c = 0; c < o.Count(); ++c) {
    ASSERT_LT(o.Begin(c), o.End(c));
    for (std::uint32_t s = o.Begin(c) + 1; s < o.End(c); ++s) {
      const EdgeStep& before = o.steps[s - 1];
      const EdgeStep& step = o.steps[s];
      EXPECT_TRUE(StepTo(edges[before.edge], before.reversed) == StepFrom(edges[step.edge], step.reversed))
          << "step " << s;
    }
    const EdgeStep& first = o.steps[o.Begin(c)];
    const EdgeStep& last = o.steps[o.End(c) - 1];
    EXPECT_EQ(o.closed[c],
              StepTo(edges[last.edge], last.reversed) == StepFrom(edges[first.edge], first.reversed));
  }
}

// Each edge index once at most, and exactly the ones expected.
void ExpectEdgesUsed(const Outlines& o, std::size_t expected) {
  std::vector<std::uint32_t> used;
  for (const EdgeStep& s : o.steps) {
    used.push_back(s.edge);
  }
  std::sort(used.begin(), used.end());
  EXPECT_TRUE(std::adjacent_find(used.begin(), used.end()) == used.end()) << "an edge used twice";
  EXPECT_EQ(used.size(), expected);
}

// A 30 x 30 square with a 10 x 10 hole, a curved bump on its right side,
// next to a square of style 2 that shares its left side; each side split in
// two. Style 1 fills the ring and the bump.
std::vector<ShapeEdge> RingAndNeighbour() {
  return {
      // outer, clockwise on screen, style 1 on the right of travel
      Line(0, 0, 15, 0, 0, 1),
      Line(15, 0, 30, 0, 0, 1),
      Curve(30, 0, 50, 15, 30, 30, 0, 1),
      Line(30, 30, 15, 30, 0, 1),
      Line(15, 30, 0, 30, 0, 1),
      // the shared side: style 2 on its left, 1 on its right
      Line(0, 30, 0, 15, 2, 1),
      Line(0, 15, 0, 0, 2, 1),
      // the neighbour's other sides
      Line(0, 0, -20, 0, 2, 0),
      Line(-20, 0, -20, 30, 2, 0),
      Line(-20, 30, 0, 30, 2, 0),
      // the hole, style 1 outside it
      Line(10, 10, 20, 10, 1, 0),
      Line(20, 10, 20, 20, 1, 0),
      Line(20, 20, 10, 20, 1, 0),
      Line(10, 20, 10, 10, 1, 0),
      // an edge inside style 1 with it on both sides, and one of no length
      Line(3, 3, 6, 6, 1, 1),
      Line(25, 25, 25, 25, 0, 1),
  };
}

TEST(OutlineTest, EvenOddFillsTheRegionsInAnyOrderAndDirection) {
  struct Probe {
    P p;
    bool style1;
    bool style2;
  } probes[] = {
      {{5, 5}, true, false},    {{15, 15}, false, false}, {{35, 15}, true, false},   {{45, 2}, false, false},
      {{-10, 15}, false, true}, {{25, 27}, true, false},  {{-30, 15}, false, false}, {{15, 35}, false, false},
      {{11, 19}, false, false}, {{29, 1}, true, false},
  };
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<ShapeEdge> edges = Scrambled(RingAndNeighbour(), seed);
    const Outlines one = FillOutlines(edges, 1, FillRule::kEvenOdd);
    const Outlines two = FillOutlines(edges, 2, FillRule::kEvenOdd);
    ExpectJoined(one, edges);
    ExpectJoined(two, edges);
    ExpectEdgesUsed(one, 11);  // not the edge with style 1 on both sides, nor the one of no length
    ExpectEdgesUsed(two, 5);
    EXPECT_TRUE(std::all_of(one.closed.begin(), one.closed.end(), [](bool c) { return c; }));
    EXPECT_TRUE(std::all_of(two.closed.begin(), two.closed.end(), [](bool c) { return c; }));
    for (const Probe& probe : probes) {
      SCOPED_TRACE(std::to_string(probe.p.x) + "," + std::to_string(probe.p.y));
      EXPECT_EQ(Winding(one, edges, probe.p) % 2 != 0, probe.style1);
      EXPECT_EQ(Winding(two, edges, probe.p) % 2 != 0, probe.style2);
    }
  }
}

TEST(OutlineTest, TheLayerBuildsEveryStyleAtOnce) {
  ShapeLayer layer;
  layer.fills.resize(3);
  layer.lines.resize(2);
  layer.edges = Scrambled(RingAndNeighbour(), 7);
  layer.edges[0].line = 2;
  layer.edges[5].line = 2;
  const LayerOutlines all = BuildLayerOutlines(layer, FillRule::kEvenOdd);
  ASSERT_EQ(all.fills.size(), 3u);
  ASSERT_EQ(all.lines.size(), 2u);
  for (std::uint16_t s = 1; s <= 3; ++s) {
    SCOPED_TRACE("fill " + std::to_string(s));
    const Outlines alone = FillOutlines(layer.edges, s, FillRule::kEvenOdd);
    EXPECT_EQ(all.fills[s - 1].steps.size(), alone.steps.size());
    EXPECT_EQ(all.fills[s - 1].Count(), alone.Count());
  }
  EXPECT_EQ(all.fills[2].Count(), 0u) << "a style that no edge names";
  EXPECT_EQ(all.lines[0].Count(), 0u);
  ExpectEdgesUsed(all.lines[1], 2);
}

TEST(OutlineTest, NonzeroPutsTheStyleOnOneSide) {
  // Two overlapping squares of style 1, each with the style inside, one of
  // them stored with style 1 as fill0 and run the other way; under nonzero
  // their overlap is filled, where even-odd leaves it out.
  std::vector<ShapeEdge> edges = {
      Line(0, 0, 20, 0, 0, 1),    Line(20, 0, 20, 20, 0, 1),  Line(20, 20, 0, 20, 0, 1),
      Line(0, 20, 0, 0, 0, 1),    Line(10, 10, 10, 30, 1, 0), Line(10, 30, 30, 30, 1, 0),
      Line(30, 30, 30, 10, 1, 0), Line(30, 10, 10, 10, 1, 0),
  };
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<ShapeEdge> e = Scrambled(edges, seed);
    const Outlines nonzero = FillOutlines(e, 1, FillRule::kNonzero);
    ExpectJoined(nonzero, e);
    ExpectEdgesUsed(nonzero, 8);
    EXPECT_EQ(std::abs(Winding(nonzero, e, {5, 5})), 1);
    EXPECT_EQ(std::abs(Winding(nonzero, e, {15, 15})), 2);
    EXPECT_EQ(Winding(nonzero, e, {5, 5}) * Winding(nonzero, e, {25, 25}), 1) << "both turn the same way";
    EXPECT_EQ(Winding(nonzero, e, {25, 5}), 0);
    const Outlines evenOdd = FillOutlines(e, 1, FillRule::kEvenOdd);
    EXPECT_EQ(Winding(evenOdd, e, {15, 15}) % 2, 0);
  }
}

TEST(OutlineTest, EdgesThatDoNotCloseChainBothWays) {
  // Three sides of a square, the middle one first, so that the chain must
  // grow backward from where it began.
  const std::vector<ShapeEdge> edges = {Line(10, 0, 10, 10, 0, 1), Line(10, 10, 0, 10, 0, 1),
                                        Line(0, 0, 10, 0, 0, 1)};
  const Outlines o = FillOutlines(edges, 1, FillRule::kEvenOdd);
  ExpectJoined(o, edges);
  ASSERT_EQ(o.Count(), 1u);
  EXPECT_EQ(o.End(0) - o.Begin(0), 3u);
  EXPECT_FALSE(o.closed[0]);
  EXPECT_EQ(Winding(o, edges, {5, 5}) % 2 != 0, true) << "closed with a line back to its start";
}

TEST(OutlineTest, LinePathsJoinWhereTheyMeet) {
  struct Case {
    const char* label;
    std::vector<ShapeEdge> edges;
    std::vector<std::size_t> lengths;  // of the paths, sorted
    int closed;
  } cases[] = {
      {"a polyline in pieces",
       {Line(0, 0, 10, 0, 0, 0, 1), Line(10, 0, 10, 10, 0, 0, 1), Line(10, 10, 20, 10, 0, 0, 1),
        Line(20, 10, 20, 20, 0, 0, 1), Line(20, 20, 30, 30, 0, 0, 1)},
       {5},
       0},
      {"a triangle and a separate line",
       {Line(0, 0, 10, 0, 0, 0, 1), Line(10, 0, 5, 8, 0, 0, 1), Line(5, 8, 0, 0, 0, 0, 1),
        Line(50, 50, 60, 50, 0, 0, 1)},
       {1, 3},
       1},
      {"another style's edges are not joined",
       {Line(0, 0, 10, 0, 0, 0, 1), Line(10, 0, 20, 0, 0, 0, 2)},
       {1},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (unsigned seed = 1; seed <= 5; ++seed) {
      const std::vector<ShapeEdge> edges = Scrambled(c.edges, seed);
      const Outlines paths = LinePaths(edges, 1);
      ExpectJoined(paths, edges);
      std::vector<std::size_t> lengths;
      for (std::size_t i = 0; i < paths.Count(); ++i) {
        lengths.push_back(paths.End(i) - paths.Begin(i));
      }
      std::sort(lengths.begin(), lengths.end());
      EXPECT_EQ(lengths, c.lengths);
      EXPECT_EQ(std::count(paths.closed.begin(), paths.closed.end(), true), c.closed);
    }
  }
  // In the movie's order and direction, a path keeps them.
  const std::vector<ShapeEdge> inOrder = {Line(0, 0, 10, 0, 0, 0, 1), Line(10, 0, 10, 10, 0, 0, 1),
                                          Line(10, 10, 20, 10, 0, 0, 1)};
  const Outlines paths = LinePaths(inOrder, 1);
  ASSERT_EQ(paths.steps.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(paths.steps[i].edge, i);
    EXPECT_FALSE(paths.steps[i].reversed);
  }
}

// Twice the signed area by the shoelace formula over the contour's points,
// curves as 256 chords.
double ShoelaceArea(const Outlines& o, std::size_t c, const std::vector<ShapeEdge>& edges) {
  std::vector<P> points;
  for (std::uint32_t s = o.Begin(c); s < o.End(c); ++s) {
    const ShapeEdge& e = edges[o.steps[s].edge];
    const int pieces = e.curved ? 256 : 1;
    for (int k = 0; k < pieces; ++k) {
      points.push_back(OnEdge(e, o.steps[s].reversed, static_cast<double>(k) / pieces));
    }
  }
  double twice = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const P& a = points[i];
    const P& b = points[(i + 1) % points.size()];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice;
}

TEST(OutlineTest, AreaAndOrientationByNesting) {
  const std::vector<ShapeEdge> square = {Line(0, 0, 10, 0, 0, 1), Line(10, 0, 10, 10, 0, 1),
                                         Line(10, 10, 0, 10, 0, 1), Line(0, 10, 0, 0, 0, 1)};
  const Outlines s = FillOutlines(square, 1, FillRule::kEvenOdd);
  EXPECT_DOUBLE_EQ(ContourDoubleArea(s, 0, square), 200);
  const std::vector<ShapeEdge> arch = {Curve(0, 0, 5, 10, 10, 0, 0, 1), Line(10, 0, 0, 0, 0, 1)};
  const Outlines a = FillOutlines(arch, 1, FillRule::kEvenOdd);
  EXPECT_NEAR(ContourDoubleArea(a, 0, arch), -200.0 / 3, 1e-9);

  // An O with an island in its hole, every contour stored the same way round.
  std::vector<ShapeEdge> glyph;
  for (int k : {0, 10, 20}) {
    const std::int32_t lo = k;
    const std::int32_t hi = 60 - k;
    glyph.push_back(Line(lo, lo, hi, lo, 0, 1));
    glyph.push_back(Curve(hi, lo, hi + 5, 30, hi, hi, 0, 1));
    glyph.push_back(Line(hi, hi, lo, hi, 0, 1));
    glyph.push_back(Line(lo, hi, lo, lo, 0, 1));
  }
  for (Turn outer : {Turn::kClockwise, Turn::kCounterClockwise}) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      const std::vector<ShapeEdge> edges = Scrambled(glyph, seed);
      Outlines o = FillOutlines(edges, 1, FillRule::kEvenOdd);
      OrientByNesting(o, edges, outer);
      ExpectJoined(o, edges);
      ASSERT_EQ(o.Count(), 3u);
      int positive = 0;
      for (std::size_t c = 0; c < 3; ++c) {
        const double area = ShoelaceArea(o, c, edges);
        positive += area > 0 ? 1 : 0;
        // The hole, 40 wide and its bump, is the contour of middle size.
        const bool hole = std::abs(area) > 2 * 30 * 30 && std::abs(area) < 2 * 50 * 50;
        EXPECT_EQ(area > 0, hole != (outer == Turn::kClockwise)) << "contour " << c << " of area " << area;
      }
      EXPECT_EQ(positive, outer == Turn::kClockwise ? 2 : 1);
      // Nonzero now fills what even-odd fills.
      for (P p : std::vector<P>{{5, 30}, {15, 30}, {30, 30}, {62, 30}, {70, 30}}) {
        EXPECT_EQ(Winding(o, edges, p) != 0, Winding(o, edges, p) % 2 != 0) << p.x;
      }
    }
  }
}

}  // namespace
