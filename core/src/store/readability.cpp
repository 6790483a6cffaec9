/*
 * Collects the ids of the items the rules let the person read, checking each item once; duplicate
 * ids collapse into a single entry.
 */
#include "readability.hpp"

namespace veltrin::store {

std::unordered_set<std::string> readableItemIds(const Readability& rules, const std::vector<domain::Item>& items) {
  std::unordered_set<std::string> out;
  out.reserve(items.size());
  for (const domain::Item& i : items)
    if (rules.item(i)) out.insert(i.id);
  return out;
}

}  // namespace veltrin::store
