// The read rules for one person over one set of subject and people lists, in
// the shape the store's passes ask them: thousands of items against the same
// lists.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/records.hpp"

namespace veltrin::store {

inline bool mayReadArea(const domain::Area& area, const domain::Person& person) {
  return domain::canReadArea(area, person);
}

class Readability {
public:
  Readability(std::string_view personId, const std::vector<domain::Person>& people,
              const std::vector<domain::Area>& areas)
      : personId_(personId), people_(people), areas_(areas) {}

  bool item(const domain::Item& item) const { return domain::canReadItem(item, personId_, people_, areas_); }

private:
  std::string personId_;
  const std::vector<domain::Person>& people_;
  const std::vector<domain::Area>& areas_;
};

// The ids of the readable items of `items`.
std::unordered_set<std::string> readableItemIds(const Readability& rules, const std::vector<domain::Item>& items);

}  // namespace veltrin::store
