/*
 * Lays out a flat list of entries as a tree, either as columns growing right from a root or as a
 * narrow indented list, and times the growth animation. Forest resolves parents by id, breaks
 * loops, and records children per index plus the top-level entries. Both layouts walk it depth
 * first from those tops in list order, and each top branch's tone passes to its descendants.
 */
#include "veltrin/onboarding/tree.hpp"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace veltrin::onboarding {

namespace {

struct Forest {
  std::span<const TreeEntry> entries;
  // Children of each entry (by index), and the top-level entries; an entry
  // whose parent is not present hangs from the root.
  std::vector<std::vector<std::size_t>> children;
  std::vector<std::size_t> top;
  // Holds the id of the entry each one is drawn under; it stays empty for top-level entries,
  // including those whose loop was cut.
  std::vector<std::optional<std::string>> drawnParent;

  explicit Forest(std::span<const TreeEntry> list) : entries(list), children(list.size()), drawnParent(list.size()) {
    // The parent of each entry is the last other entry with its parent's id.
    struct LastTwo {
      std::size_t last, before;
      bool hasBefore;
    };
    // Keeps the last two indexes per id, so an entry naming its own id as parent falls back to the
    // earlier duplicate.
    std::unordered_map<std::string_view, LastTwo> byId;
    for (std::size_t i = 0; i < list.size(); ++i) {
      auto [it, added] = byId.try_emplace(list[i].id, LastTwo{i, 0, false});
      if (!added) it->second = LastTwo{i, it->second.last, true};
    }
    std::vector<std::optional<std::size_t>> given(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (!list[i].parentId) continue;
      auto it = byId.find(*list[i].parentId);
      if (it == byId.end()) continue;
      // Example: ids [x, y, x], with entry 2 having parent x. The last index for x is 2 itself, so
      // entry 2 takes index 0 instead.
      if (it->second.last != i) given[i] = it->second.last;
      else if (it->second.hasBefore) given[i] = it->second.before;
    }
    const std::vector<bool> cut = firstsOfCycles(given);
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (given[i] && !cut[i]) {
        children[*given[i]].push_back(i);
        drawnParent[i] = list[*given[i]].id;
      } else {
        top.push_back(i);
      }
    }
  }

  // Parents that loop back are cut once: the loop's first entry hangs from the
  // root. Each entry is walked once: a walk stops at an entry already seen, and
  // a loop shows as an entry met again on the current walk.
  static std::vector<bool> firstsOfCycles(const std::vector<std::optional<std::size_t>>& given) {
    enum : char { unseen, walking, done };
    std::vector<char> state(given.size(), unseen);
    std::vector<bool> cut(given.size(), false);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < given.size(); ++start) {
      path.clear();
      std::optional<std::size_t> at = start;
      while (at && state[*at] == unseen) {
        state[*at] = walking;
        path.push_back(*at);
        at = given[*at];
      }
      if (at && state[*at] == walking) {
        auto from = std::ranges::find(path, *at);
        // Cuts the loop's smallest index: with 0 → 1 → 0, entry 0 goes to the top and entry 1
        // stays its child.
        cut[*std::min_element(from, path.end())] = true;
      }
      for (std::size_t i : path) state[i] = done;
    }
    return cut;
  }
};

struct Wide {
  const Forest& forest;
  const TreeSizes& sizes;
  TreeLayout& layout;
  double cursor = 0;

  // Places `i` and its children; answers its index in the layout.
  std::size_t place(std::size_t i, int depth, int tone) {
    const TreeEntry& e = forest.entries[i];
    std::size_t slot = layout.entries.size();
    PlacedEntry p{e.id, forest.drawnParent[i], depth, tone};
    p.width = sizes.width;
    p.height = e.note ? sizes.noteHeight : sizes.height;
    // Depth 1 sits one columnGap right of the root; each deeper level adds width plus columnGap.
    p.x = sizes.rootWidth + sizes.columnGap + (depth - 1) * (sizes.width + sizes.columnGap);
    layout.entries.push_back(p);
    const auto& kids = forest.children[i];
    if (kids.empty()) {
      // Writes through the slot index because recursive pushes can reallocate layout.entries.
      // Leaves take the cursor and push it down by height plus rowGap.
      layout.entries[slot].y = cursor;
      cursor += p.height + sizes.rowGap;
    } else {
      std::vector<std::size_t> placed;
      for (std::size_t child : kids) placed.push_back(place(child, depth + 1, tone));
      const PlacedEntry& first = layout.entries[placed.front()];
      const PlacedEntry& last = layout.entries[placed.back()];
      // Centers the parent on its children's span. Example: children at 0 and 56 with height 40
      // give 48; minus half a 40 parent gives 28. The result is never above 0.
      double y = std::max(0.0, (first.y + last.y + last.height) / 2 - p.height / 2);
      layout.entries[slot].y = y;
      // A parent taller than its children's span pushes the cursor below itself.
      cursor = std::max(cursor, y + p.height + sizes.rowGap);
    }
    return slot;
  }
};

}  // namespace

TreeLayout wideLayout(std::span<const TreeEntry> entries, const TreeSizes& sizes) {
  Forest forest(entries);
  TreeLayout layout;
  Wide wide{forest, sizes, layout};
  std::vector<std::size_t> tops;
  for (std::size_t n = 0; n < forest.top.size(); ++n) {
    tops.push_back(wide.place(forest.top[n], 1, static_cast<int>(n % kTones)));
    // place already left a rowGap after the branch, so this makes the gap between top branches
    // exactly branchGap.
    wide.cursor += sizes.branchGap - sizes.rowGap;
  }
  layout.root = PlacedEntry{"", std::nullopt, 0, 0, 0, 0, sizes.rootWidth, sizes.rootHeight};
  if (!tops.empty()) {
    const PlacedEntry& first = layout.entries[tops.front()];
    const PlacedEntry& last = layout.entries[tops.back()];
    // Centers the root on its top entries the same way; with no entries, its y keeps its initial
    // value.
    layout.root.y = std::max(0.0, (first.y + last.y + last.height) / 2 - sizes.rootHeight / 2);
  }
  layout.width = sizes.rootWidth;
  layout.height = layout.root.y + layout.root.height;
  for (const PlacedEntry& p : layout.entries) {
    layout.width = std::max(layout.width, p.x + p.width);
    layout.height = std::max(layout.height, p.y + p.height);
  }
  return layout;
}

TreeLayout narrowLayout(std::span<const TreeEntry> entries, double width, const NarrowSizes& sizes) {
  Forest forest(entries);
  TreeLayout layout;
  // Rows never get narrower than minWidth. Deeper rows shift right by indent per level, so a row
  // can pass rowWidth, and layout.width grows to match.
  double rowWidth = std::max(width, sizes.minWidth);
  layout.root = PlacedEntry{"", std::nullopt, 0, 0, 0, 0, rowWidth, sizes.rootHeight};
  double cursor = sizes.rootHeight + sizes.rowGap;
  // The lambda takes itself as a parameter in order to recurse; it writes rows in preorder at the
  // running cursor.
  auto place = [&](auto&& self, std::size_t i, int depth, int tone) -> void {
    const TreeEntry& e = forest.entries[i];
    PlacedEntry p{e.id, forest.drawnParent[i], depth, tone};
    p.x = depth * sizes.indent;
    p.y = cursor;
    p.width = std::max(rowWidth - p.x, sizes.minWidth);
    p.height = e.note ? sizes.noteHeight : sizes.height;
    cursor += p.height + sizes.rowGap;
    layout.entries.push_back(p);
    for (std::size_t child : forest.children[i]) self(self, child, depth + 1, tone);
  };
  for (std::size_t n = 0; n < forest.top.size(); ++n) place(place, forest.top[n], 1, static_cast<int>(n % kTones));
  layout.width = rowWidth;
  for (const PlacedEntry& p : layout.entries) layout.width = std::max(layout.width, p.x + p.width);
  // Drops the trailing gap; with no entries, the height is just rootHeight.
  layout.height = cursor - sizes.rowGap;
  return layout;
}

double fitScale(double treeWidth, double columnWidth) {
  // Only ever shrinks: a 1200 tree in an 800 column scales by about 0.667, and non-positive sizes
  // give 1.
  if (treeWidth <= 0 || columnWidth <= 0 || treeWidth <= columnWidth) return 1.0;
  return columnWidth / treeWidth;
}

std::int64_t growDelayMs(int depth, std::size_t index, bool firstDrawing) {
  // First drawing: depth 2 and index 5 give 3·2 + 0.6·5 = 9 steps, so 120 + 630 = 750 ms. Redraws
  // wait 70 ms per index, and the +0.5 rounds to the nearest millisecond.
  double steps = firstDrawing ? 3.0 * depth + 0.6 * static_cast<double>(index) : static_cast<double>(index);
  return static_cast<std::int64_t>((firstDrawing ? 120 : 0) + steps * 70 + 0.5);
}

}  // namespace veltrin::onboarding
