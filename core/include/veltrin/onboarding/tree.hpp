// Where the growing tree draws each entry: wide (left to right, in columns
// like the subjects map) or narrow (one indented row per entry), and when
// each entry appears as the tree grows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace veltrin::onboarding {

struct TreeSizes {
  double rootWidth = 148, rootHeight = 64;
  double width = 212, height = 44, noteHeight = 60;
  double columnGap = 30, rowGap = 10, branchGap = 18;
};

struct NarrowSizes {
  double rootHeight = 48, height = 36, noteHeight = 50, indent = 22, rowGap = 6, minWidth = 120;
};

inline constexpr double kNarrowBelow = 760;
inline constexpr int kTones = 6;

struct TreeEntry {
  std::string id;
  std::optional<std::string> parentId;  // absent, or not present: hangs from the root
  bool note = false;                    // a second line makes it taller
};

struct PlacedEntry {
  std::string id;
  std::optional<std::string> parentId;  // the parent it is drawn from (nullopt: the root)
  int depth = 0;                        // 1 for top-level entries
  int tone = 0;                         // of its top-level branch
  double x = 0, y = 0, width = 0, height = 0;
};

struct TreeLayout {
  PlacedEntry root;
  std::vector<PlacedEntry> entries;  // depth first
  double width = 0, height = 0;
};

TreeLayout wideLayout(std::span<const TreeEntry> entries, const TreeSizes& sizes = {});
TreeLayout narrowLayout(std::span<const TreeEntry> entries, double width, const NarrowSizes& sizes = {});

// Scaled down to the column when wider, never up.
double fitScale(double treeWidth, double columnWidth);

// Delay before an entry shows: level by level on the first drawing, together otherwise.
std::int64_t growDelayMs(int depth, std::size_t index, bool firstDrawing);

}  // namespace veltrin::onboarding
