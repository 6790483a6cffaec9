// The subject tree: subjects (`Area`) linked to their parent by `parentId`.
// Parents are containers and work lands only on leaves. Only live subjects
// (not archived) count as children. Every walk up or down the tree is bounded,
// so a broken tree (a missing parent, two subjects pointing at each other)
// still gives finite answers.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin::domain {

// The deepest a subject may sit; a top-level subject has depth 1.
inline constexpr int SUBJECT_DEPTH_LIMIT = 8;
// " › " between the names of a path, as in "Sales › Returns".
inline constexpr std::string_view PATH_SEPARATOR = " \u203A ";

inline bool isLive(const Area& area) { return !area.archivedAt; }
// The parent's id, or none at the top level (absent and null alike).
std::optional<std::string> parentOf(const Area& area);
const Area* findArea(const std::vector<Area>& areas, std::string_view id);

// Live subjects whose parent is `parentId`; none gives the top level.
std::vector<Area> childrenOf(const std::vector<Area>& areas, const std::optional<std::string>& parentId);
bool isLeaf(const std::vector<Area>& areas, std::string_view areaId);
// Root first, the subject itself not included. Stops at a parent that does not
// exist, at a subject met before, and at SUBJECT_DEPTH_LIMIT subjects.
std::vector<Area> ancestorsOf(const std::vector<Area>& areas, std::string_view areaId);
// Every live subject below, breadth first, each once.
std::vector<Area> descendantsOf(const std::vector<Area>& areas, std::string_view areaId);
int depthOf(const std::vector<Area>& areas, std::string_view areaId);

// The ancestors' names and the subject's name joined by `separator`; empty
// when the subject does not exist.
std::string subjectPath(const std::vector<Area>& areas, std::string_view areaId,
                        std::string_view separator = PATH_SEPARATOR);
inline std::string pathOf(const std::vector<Area>& areas, std::string_view areaId) {
  return subjectPath(areas, areaId, PATH_SEPARATOR);
}
// Only the ancestors' names; empty at the top level.
std::string parentPathOf(const std::vector<Area>& areas, std::string_view areaId);

// For each live subject: its own figure plus the totals of its live children.
// A subject met again within one walk adds nothing, so a cycle cannot loop.
std::map<std::string, double> rollup(const std::vector<Area>& areas,
                                     const std::function<double(const std::string&)>& own);

// The subjects ordered by parent path (top-level subjects last), then by name,
// both compared as the reader's locale compares text.
std::vector<Area> byPath(const std::vector<Area>& areas, const Host& host, std::string_view locale = {});
// Where work can go: live leaves not hiding children, in byPath order.
std::vector<Area> leafSubjects(const std::vector<Area>& areas, const Host& host, std::string_view locale = {});
// Where a subject (none: a new one) may be placed without passing the depth
// limit, ordered by full path. Never the catch-all, the subject itself or
// anything inside it.
std::vector<Area> parentChoices(const std::vector<Area>& areas, const std::optional<std::string>& movingId,
                                const Host& host, std::string_view locale = {});

}  // namespace veltrin::domain
