#include "vector/Outline.hpp"

#include <algorithm>

namespace {

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;

// The ends of the edges being chained, by point: open addressing over the
// points, each with a list of the ends that stand there. An end whose edge
// is used is dropped from its list when met, so each is passed over once.
class EndTable {
 public:
  explicit EndTable(std::size_t ends) : next_(ends, kNoEntry) {
    std::size_t size = 16;
    while (size < ends * 2) {
      size *= 2;
    }
    keys_.resize(size);
    heads_.assign(size, kNoEntry);
    occupied_.assign(size, 0);
    mask_ = size - 1;
  }

  // Puts `entry` first in the list at `p`.
  void Add(OutlinePoint p, std::uint32_t entry) {
    const std::size_t slot = Slot(p);
    occupied_[slot] = 1;
    next_[entry] = heads_[slot];
    heads_[slot] = entry;
  }

  // The first entry at `p` whose member (entry / 2) is not used, or kNoEntry.
  std::uint32_t TakeUnused(OutlinePoint p, const std::vector<std::uint8_t>& used) {
    const std::size_t slot = Slot(p);
    std::uint32_t entry = heads_[slot];
    while (entry != kNoEntry && used[entry / 2] != 0) {
      entry = next_[entry];
    }
    heads_[slot] = entry;
    return entry;
  }

 private:
  static std::uint64_t Key(OutlinePoint p) {
    return std::uint64_t{static_cast<std::uint32_t>(p.x)} << 32 | static_cast<std::uint32_t>(p.y);
  }
  std::size_t Slot(OutlinePoint p) {
    const std::uint64_t key = Key(p);
    std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    while (occupied_[slot] != 0 && keys_[slot] != key) {
      slot = (slot + 1) & mask_;
    }
    keys_[slot] = key;
    return slot;
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> heads_;
  std::vector<std::uint8_t> occupied_;
  std::vector<std::uint32_t> next_;
  std::size_t mask_ = 0;
};

// Chains `members` (edges with the direction they are taken in) into
// contours, each from the first unused member in order: forward until it
// is back where it began; when it stops short, backward from its start too
// (unless `directed`, where edges are only run their own way).
Outlines Chain(const std::vector<ShapeEdge>& edges, const std::vector<EdgeStep>& members, bool directed) {
  Outlines out;
  const std::size_t n = members.size();
  EndTable table(n * 2);
  // Added last to first, so that each list holds its ends in the movie's order.
  for (std::size_t m = n; m-- > 0;) {
    const ShapeEdge& e = edges[members[m].edge];
    const auto entry = static_cast<std::uint32_t>(m * 2);
    if (!directed) {
      table.Add(StepTo(e, members[m].reversed), entry + 1);
    }
    table.Add(StepFrom(e, members[m].reversed), entry);
  }
  std::vector<std::uint8_t> used(n, 0);
  std::vector<EdgeStep> backward;
  // Which way member `entry / 2` runs when reached at its end `entry % 2`.
  auto stepOf = [&](std::uint32_t entry, bool fromItsStart) {
    const EdgeStep& member = members[entry / 2];
    const bool atStart = entry % 2 == 0;
    return EdgeStep{member.edge, atStart == fromItsStart ? member.reversed : !member.reversed};
  };
  for (std::size_t m = 0; m < n; ++m) {
    if (used[m] != 0) {
      continue;
    }
    used[m] = 1;
    out.starts.push_back(static_cast<std::uint32_t>(out.steps.size()));
    out.steps.push_back(members[m]);
    const OutlinePoint first = StepFrom(edges[members[m].edge], members[m].reversed);
    OutlinePoint at = StepTo(edges[members[m].edge], members[m].reversed);
    while (at != first) {
      const std::uint32_t entry = table.TakeUnused(at, used);
      if (entry == kNoEntry) {
        break;
      }
      used[entry / 2] = 1;
      const EdgeStep step = stepOf(entry, true);
      out.steps.push_back(step);
      at = StepTo(edges[step.edge], step.reversed);
    }
    if (at != first && !directed) {
      // Backward from the start: steps that end where the contour begins.
      backward.clear();
      OutlinePoint begin = first;
      while (begin != at) {
        const std::uint32_t entry = table.TakeUnused(begin, used);
        if (entry == kNoEntry) {
          break;
        }
        used[entry / 2] = 1;
        const EdgeStep step = stepOf(entry, false);
        backward.push_back(step);
        begin = StepFrom(edges[step.edge], step.reversed);
      }
      out.steps.insert(out.steps.begin() + out.starts.back(), backward.rbegin(), backward.rend());
      out.closed.push_back(begin == at);
      continue;
    }
    out.closed.push_back(at == first);
  }
  return out;
}

bool HasLength(const ShapeEdge& e) { return e.curved || e.x0 != e.x1 || e.y0 != e.y1; }

// The members of fill style `style` among `indices` of `edges`.
std::vector<EdgeStep> FillMembers(const std::vector<ShapeEdge>& edges, const std::uint32_t* indices,
                                  std::size_t count, std::uint16_t style, FillRule rule) {
  std::vector<EdgeStep> members;
  members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const ShapeEdge& e = edges[indices[i]];
    if (e.fill0 == e.fill1 || !HasLength(e)) {
      continue;
    }
    // Under the nonzero rule the style goes on the right of every edge.
    members.push_back({indices[i], rule == FillRule::kNonzero && e.fill0 == style});
  }
  return members;
}

// The indices of the edges of each style in turn (counting sort): style s
// (1-based) holds indices[offsets[s - 1]] up to indices[offsets[s]].
struct StyleBuckets {
  std::vector<std::uint32_t> offsets;
  std::vector<std::uint32_t> indices;
};

template <typename StylesOf>
StyleBuckets Bucket(const std::vector<ShapeEdge>& edges, std::size_t styles, StylesOf stylesOf) {
  StyleBuckets b;
  b.offsets.assign(styles + 1, 0);
  for (const ShapeEdge& e : edges) {
    stylesOf(e, [&](std::uint16_t s) {
      if (s >= 1 && s <= styles) {
        ++b.offsets[s];
      }
    });
  }
  for (std::size_t s = 1; s <= styles; ++s) {
    b.offsets[s] += b.offsets[s - 1];
  }
  b.indices.resize(b.offsets[styles]);
  std::vector<std::uint32_t> fillAt(b.offsets.begin(), b.offsets.end() - 1);
  for (std::size_t i = 0; i < edges.size(); ++i) {
    stylesOf(edges[i], [&](std::uint16_t s) {
      if (s >= 1 && s <= styles) {
        b.indices[fillAt[s - 1]++] = static_cast<std::uint32_t>(i);
      }
    });
  }
  return b;
}

std::vector<EdgeStep> LineMembers(const std::uint32_t* indices, std::size_t count) {
  std::vector<EdgeStep> members(count);
  for (std::size_t i = 0; i < count; ++i) {
    members[i].edge = indices[i];
  }
  return members;
}

}  // namespace

LayerOutlines BuildLayerOutlines(const ShapeLayer& layer, FillRule rule) {
  LayerOutlines out;
  const StyleBuckets fills = Bucket(layer.edges, layer.fills.size(), [](const ShapeEdge& e, auto add) {
    if (e.fill0 != e.fill1) {
      add(e.fill0);
      add(e.fill1);
    }
  });
  out.fills.resize(layer.fills.size());
  for (std::size_t s = 0; s < layer.fills.size(); ++s) {
    const std::uint32_t* first = fills.indices.data() + fills.offsets[s];
    const std::size_t count = fills.offsets[s + 1] - fills.offsets[s];
    if (count > 0) {
      out.fills[s] =
          Chain(layer.edges, FillMembers(layer.edges, first, count, static_cast<std::uint16_t>(s + 1), rule),
                rule == FillRule::kNonzero);
    }
  }
  const StyleBuckets lines =
      Bucket(layer.edges, layer.lines.size(), [](const ShapeEdge& e, auto add) { add(e.line); });
  out.lines.resize(layer.lines.size());
  for (std::size_t s = 0; s < layer.lines.size(); ++s) {
    const std::size_t count = lines.offsets[s + 1] - lines.offsets[s];
    if (count > 0) {
      out.lines[s] = Chain(layer.edges, LineMembers(lines.indices.data() + lines.offsets[s], count), false);
    }
  }
  return out;
}

Outlines FillOutlines(const std::vector<ShapeEdge>& edges, std::uint16_t style, FillRule rule) {
  std::vector<std::uint32_t> named;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].fill0 == style || edges[i].fill1 == style) {
      named.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return Chain(edges, FillMembers(edges, named.data(), named.size(), style, rule),
               rule == FillRule::kNonzero);
}

Outlines LinePaths(const std::vector<ShapeEdge>& edges, std::uint16_t style) {
  std::vector<std::uint32_t> named;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    if (edges[i].line == style) {
      named.push_back(static_cast<std::uint32_t>(i));
    }
  }
  return Chain(edges, LineMembers(named.data(), named.size()), false);
}
