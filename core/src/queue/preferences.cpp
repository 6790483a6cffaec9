/*
 * Works out one person's queue preferences in one company. Saved pins and order under the account
 * key companyId:meId are kept only for ids of that company's items, then the pending operations
 * are replayed in list order on top, so a later operation overrides an earlier one.
 */
#include "veltrin/queue/preferences.hpp"

#include <algorithm>
#include <unordered_set>

namespace veltrin {

QueuePreferences queuePreferences(const QueuePreferenceSource& source, std::string_view companyId) {
  QueuePreferences prefs;
  // E.g. company c1 and person p7 give the account c1:p7.
  prefs.account = std::string(companyId) + ":" + source.meId;

  std::unordered_set<std::string_view> ofCompany;
  for (const domain::Item& item : source.items)
    if (item.companyId == companyId) ofCompany.insert(item.id);
  auto known = [&](std::string_view id) { return ofCompany.contains(id); };

  auto saved = [&](const auto& byAccount) {
    std::vector<std::string> ids;
    if (auto it = byAccount.find(prefs.account); it != byAccount.end())
      std::ranges::copy_if(it->second, std::back_inserter(ids), known);
    return ids;
  };
  prefs.pins = saved(source.personalPins);
  prefs.order = saved(source.personalOrder);

  for (const PendingQueueOp& op : source.pending) {
    // Failed operations, ones for another company or person, and ones whose itemId is not a
    // company item are skipped; an absent companyId or personId does not exclude one.
    if (op.failed || !known(op.itemId)) continue;
    if (op.companyId && *op.companyId != companyId) continue;
    if (op.personId && *op.personId != source.meId) continue;
    // set_order replaces the whole order; set_pin adds an id once or removes every copy;
    // set_priority overwrites an earlier entry for the item or appends one; other kinds do
    // nothing.
    if (op.kind == "set_order") {
      prefs.order.clear();
      std::ranges::copy_if(op.itemIds, std::back_inserter(prefs.order), known);
    } else if (op.kind == "set_pin" && op.pinned) {
      bool pinned = std::ranges::find(prefs.pins, op.itemId) != prefs.pins.end();
      if (*op.pinned && !pinned) prefs.pins.push_back(op.itemId);
      if (!*op.pinned) std::erase(prefs.pins, op.itemId);
    } else if (op.kind == "set_priority" && op.priority) {
      auto it = std::ranges::find(prefs.priorities, op.itemId, &std::pair<std::string, domain::Priority>::first);
      if (it != prefs.priorities.end()) it->second = *op.priority;
      else prefs.priorities.emplace_back(op.itemId, *op.priority);
    }
  }
  return prefs;
}

}  // namespace veltrin
