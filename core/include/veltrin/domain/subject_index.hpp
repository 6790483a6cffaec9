// One look at a whole list of subjects that answers the tree's questions
// (veltrin/domain/tree.hpp) for any of them without walking the list again,
// so a pass over every subject stays linear in their number. The list must
// outlive the index.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "veltrin/domain/tree.hpp"

namespace veltrin::domain {

class SubjectIndex {
public:
  explicit SubjectIndex(const std::vector<Area>& areas);
  const Area* find(std::string_view id) const;                   // as findArea: the first of an id
  bool isLeaf(std::string_view id) const;                        // as isLeaf
  std::vector<const Area*> ancestors(std::string_view id) const;  // as ancestorsOf
  std::string path(std::string_view id, std::string_view separator = PATH_SEPARATOR) const;  // as subjectPath
  std::string parentPath(std::string_view id) const;                                          // as parentPathOf

private:
  std::unordered_map<std::string_view, const Area*> byId_;
  std::unordered_set<std::string_view> liveParents_;
};

}  // namespace veltrin::domain
