/*
 * Answers questions about a subject tree held as a flat list of Area records linked by parentId:
 * children, leaves, ancestors, descendants, depth, name paths, rolled-up totals and sorted choice
 * lists. The free functions rescan the list on each call. SubjectIndex builds an id map and a set
 * of live parent ids once, and byPath, leafSubjects and parentChoices use it for repeated lookups.
 * Ancestor walks stop at a missing parent, a repeated id or SUBJECT_DEPTH_LIMIT entries, so cyclic
 * data still ends. Child-based queries count only live areas, while ancestor lookups accept any
 * area in the list.
 */
#include "veltrin/domain/tree.hpp"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "veltrin/domain/subject_index.hpp"

namespace veltrin::domain {

std::optional<std::string> parentOf(const Area& area) {
  // Returns a copy of the parent id, or nothing for a top-level area.
  if (const std::string* id = area.parentId.get()) return *id;
  return std::nullopt;
}

// Linear scan returning the first area with the id, live or not. The pointer is into `areas`.
const Area* findArea(const std::vector<Area>& areas, std::string_view id) {
  for (const Area& a : areas)
    if (a.id == id) return &a;
  return nullptr;
}

// An empty parentId lists the live top-level areas. Children that are not live are always left
// out.
std::vector<Area> childrenOf(const std::vector<Area>& areas, const std::optional<std::string>& parentId) {
  std::vector<Area> out;
  for (const Area& a : areas)
    if (isLive(a) && parentOf(a) == parentId) out.push_back(a);
  return out;
}

// True when no live area names areaId as its parent. That includes unknown ids and ids whose only
// children are not live.
bool isLeaf(const std::vector<Area>& areas, std::string_view areaId) {
  return std::ranges::none_of(areas, [&](const Area& a) {
    auto parent = parentOf(a);
    return isLive(a) && parent && *parent == areaId;
  });
}

// Returns ancestors root first, without the subject itself. For C under B under A it gives [A, B].
// Unknown ids give an empty list.
std::vector<Area> ancestorsOf(const std::vector<Area>& areas, std::string_view areaId) {
  std::vector<Area> chain;
  const Area* subject = findArea(areas, areaId);
  if (!subject) return chain;
  std::set<std::string, std::less<>> seen{subject->id};
  for (auto parentId = parentOf(*subject); parentId && chain.size() < static_cast<std::size_t>(SUBJECT_DEPTH_LIMIT);) {
    const Area* parent = findArea(areas, *parentId);
    // A missing parent ends the chain early. `seen` stops a cycle the first time an id repeats.
    if (!parent || !seen.insert(parent->id).second) break;
    chain.push_back(*parent);
    parentId = parentOf(*parent);
  }
  std::ranges::reverse(chain);
  return chain;
}

std::vector<Area> descendantsOf(const std::vector<Area>& areas, std::string_view areaId) {
  // Live children of each parent, in list order, gathered once.
  std::unordered_map<std::string_view, std::vector<const Area*>> children;
  for (const Area& a : areas)
    if (const std::string* parent = a.parentId.get(); parent && isLive(a)) children[*parent].push_back(&a);
  std::vector<Area> out;
  std::set<std::string, std::less<>> seen{std::string(areaId)};
  std::deque<std::string> queue{std::string(areaId)};
  // Breadth-first, so children come before grandchildren. The starting area is never returned, and
  // `seen` keeps cyclic data from looping.
  while (!queue.empty()) {
    std::string current = std::move(queue.front());
    queue.pop_front();
    auto it = children.find(current);
    if (it == children.end()) continue;
    for (const Area* child : it->second) {
      if (!seen.insert(child->id).second) continue;
      queue.push_back(child->id);
      out.push_back(*child);
    }
  }
  return out;
}

int depthOf(const std::vector<Area>& areas, std::string_view areaId) {
  // A top-level area has depth 1, and an unknown id also reports 1.
  return static_cast<int>(ancestorsOf(areas, areaId).size()) + 1;
}

namespace {

std::string joinNames(const std::vector<Area>& chain, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(chain[i].name);
  }
  return out;
}

}  // namespace

std::string subjectPath(const std::vector<Area>& areas, std::string_view areaId, std::string_view separator) {
  const Area* subject = findArea(areas, areaId);
  // Unknown ids give an empty path.
  if (!subject) return {};
  std::vector<Area> chain = ancestorsOf(areas, areaId);
  chain.push_back(*subject);
  return joinNames(chain, separator);
}

std::string parentPathOf(const std::vector<Area>& areas, std::string_view areaId) {
  // Top-level and unknown areas both give an empty string.
  return joinNames(ancestorsOf(areas, areaId), PATH_SEPARATOR);
}

// Each live area's total is its own figure plus its live children's totals. For A owning 2, with
// children B at 3 and C at 1, A gets 6.
std::map<std::string, double> rollup(const std::vector<Area>& areas,
                                     const std::function<double(const std::string&)>& own) {
  std::map<std::string, double> totals;
  std::set<std::string> walking;
  // Depth-first with memo; a subject already on the current walk adds 0.
  std::function<double(const Area&)> total = [&](const Area& area) -> double {
    if (auto done = totals.find(area.id); done != totals.end()) return done->second;
    // Meeting an area already on the current walk means a cycle, so it contributes 0 instead of
    // recursing forever.
    if (!walking.insert(area.id).second) return 0;
    double sum = own(area.id);
    for (const Area& child : childrenOf(areas, area.id)) sum += total(child);
    walking.erase(area.id);
    totals[area.id] = sum;
    return sum;
  };
  for (const Area& a : areas)
    if (isLive(a)) total(a);
  return totals;
}

// The index stores pointers into `areas`, which must outlive it. On duplicate ids the first area
// wins. A parent id is recorded only when a live area names it.
SubjectIndex::SubjectIndex(const std::vector<Area>& areas) {
  byId_.reserve(areas.size());
  for (const Area& a : areas) {
    byId_.emplace(a.id, &a);
    if (const std::string* parent = a.parentId.get(); parent && isLive(a)) liveParents_.insert(*parent);
  }
}

const Area* SubjectIndex::find(std::string_view id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

// Unknown ids count as leaves.
bool SubjectIndex::isLeaf(std::string_view id) const { return !liveParents_.contains(id); }

std::vector<const Area*> SubjectIndex::ancestors(std::string_view areaId) const {
  std::vector<const Area*> chain;
  const Area* subject = find(areaId);
  if (!subject) return chain;
  for (auto parentId = parentOf(*subject); parentId && chain.size() < static_cast<std::size_t>(SUBJECT_DEPTH_LIMIT);) {
    const Area* parent = find(*parentId);
    // Cycles are caught by scanning the chain so far. This costs a linear scan per step, bounded
    // by the depth limit.
    if (!parent || parent->id == subject->id ||
        std::ranges::any_of(chain, [&](const Area* a) { return a->id == parent->id; }))
      break;
    chain.push_back(parent);
    parentId = parentOf(*parent);
  }
  std::ranges::reverse(chain);
  return chain;
}

namespace {

std::string joinNames(const std::vector<const Area*>& chain, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (i > 0) out.append(separator);
    out.append(chain[i]->name);
  }
  return out;
}

}  // namespace

std::string SubjectIndex::path(std::string_view id, std::string_view separator) const {
  const Area* subject = find(id);
  if (!subject) return {};
  std::vector<const Area*> chain = ancestors(id);
  chain.push_back(subject);
  return joinNames(chain, separator);
}

std::string SubjectIndex::parentPath(std::string_view id) const {
  return joinNames(ancestors(id), PATH_SEPARATOR);
}

// Sorts by parent path, then by name, using host collation in the given locale. The stable sort
// keeps list order for full ties.
std::vector<Area> byPath(const std::vector<Area>& areas, const Host& host, std::string_view locale) {
  struct Keyed {
    std::string parentPath;
    const Area* area;
  };
  const SubjectIndex index(areas);
  std::vector<Keyed> keyed;
  keyed.reserve(areas.size());
  for (const Area& a : areas) keyed.push_back({index.parentPath(a.id), &a});
  std::ranges::stable_sort(keyed, [&](const Keyed& x, const Keyed& y) {
    // Top-level subjects (empty parent path) come after every nested one.
    if (x.parentPath.empty() != y.parentPath.empty()) return y.parentPath.empty();
    if (int c = host.collate(locale, x.parentPath, y.parentPath); c != 0) return c < 0;
    return host.collate(locale, x.area->name, y.area->name) < 0;
  });
  std::vector<Area> out;
  out.reserve(keyed.size());
  for (const Keyed& k : keyed) out.push_back(*k.area);
  return out;
}

std::vector<Area> leafSubjects(const std::vector<Area>& areas, const Host& host, std::string_view locale) {
  const SubjectIndex index(areas);
  std::set<std::string> leaves;
  for (const Area& a : areas)
    if (isLive(a) && !a.hasHiddenChildren.valueOr(false) && index.isLeaf(a.id)) leaves.insert(a.id);
  // Paths are read from the whole list so a leaf's parents still name it.
  std::vector<Area> out;
  for (Area& a : byPath(areas, host, locale))
    if (leaves.contains(a.id)) out.push_back(std::move(a));
  return out;
}

// Lists the live, non-catch-all areas that can take the moving subject without exceeding
// SUBJECT_DEPTH_LIMIT; with no movingId the subtree is one level. The moving subject and its
// descendants are excluded, and the result is sorted by full path.
std::vector<Area> parentChoices(const std::vector<Area>& areas, const std::optional<std::string>& movingId,
                                const Host& host, std::string_view locale) {
  const SubjectIndex index(areas);
  auto depth = [&](std::string_view id) { return static_cast<int>(index.ancestors(id).size()) + 1; };
  std::set<std::string> inside;
  // height is the number of levels in the moving subtree. For example, moving an area at depth 2
  // whose deepest descendant is at depth 4 gives 3.
  int height = 1;
  if (movingId) {
    inside.insert(*movingId);
    const int movingDepth = depth(*movingId);
    for (const Area& d : descendantsOf(areas, *movingId)) {
      inside.insert(d.id);
      height = std::max(height, depth(d.id) - movingDepth + 1);
    }
  }
  struct Keyed {
    std::string path;
    const Area* area;
  };
  std::vector<Keyed> keyed;
  for (const Area& a : areas) {
    if (!isLive(a) || isCatchAll(a) || inside.contains(a.id)) continue;
    // A parent at depth d accepts the subtree only if d + height stays within the limit. With a
    // limit of 5 and height 3, parents up to depth 2 qualify.
    if (depth(a.id) + height > SUBJECT_DEPTH_LIMIT) continue;
    keyed.push_back({index.path(a.id), &a});
  }
  std::ranges::stable_sort(keyed, [&](const Keyed& x, const Keyed& y) { return host.collate(locale, x.path, y.path) < 0; });
  std::vector<Area> out;
  for (const Keyed& k : keyed) out.push_back(*k.area);
  return out;
}

}  // namespace veltrin::domain
