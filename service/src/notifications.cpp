/*
 * Records who is notified about a change to an item, storing one notification row per person for
 * each event of that change. The `tell` helper skips the person who acted, anyone already chosen
 * for the same event, and anyone inactive or unable to read the item. Because mentions are offered
 * before the reply recipients, a mentioned sender or owner gets "mention" rather than "reply".
 */
#include "notifications.hpp"

#include <set>

#include <veltrin/ids.hpp>

namespace veltrin::service {

Stored<void> notifyAbout(Storage& storage, const CompanyView& view, const domain::Item& item,
                         const std::vector<domain::ItemEvent>& events, std::int64_t nowMs, const Host& host) {
  for (const domain::ItemEvent& event : events) {
    std::vector<std::pair<std::string, std::string>> told;  // person, kind
    auto tell = [&](const std::string& person, std::string_view kind) {
      if (event.actorId && *event.actorId == person) return;
      for (const auto& [p, k] : told)
        if (p == person) return;
      if (!view.isActive(person) || !view.canRead(item, person)) return;
      told.emplace_back(person, std::string(kind));
    };
    if (event.kind == domain::EventKind::reply) {
      if (const json::Value* mentioned = event.data.find("mentionedPersonIds"); mentioned && mentioned->asArray())
        for (const auto& m : *mentioned->asArray())
          if (m.asString()) tell(*m.asString(), "mention");
      tell(item.senderId, "reply");
      if (item.ownerId) tell(*item.ownerId, "reply");
      else
        for (const auto& owner : domain::eligibleOwnersOf(item)) tell(owner, "reply");
    } else if (event.kind == domain::EventKind::reassigned || event.kind == domain::EventKind::owner_transferred ||
               event.kind == domain::EventKind::escalated) {
      if (const json::Value* to = event.data.find("to"); to && to->asString()) tell(*to->asString(), "handed");
    }
    // If an insert fails, the function returns at once and leaves the earlier rows. In ops, this
    // whole call runs inside a storage transaction.
    for (const auto& [person, kind] : told) {
      NotificationRow row{view.company.id, makeId("n", nowMs, host), person, item.id, event.createdAt, kind};
      if (auto stored = storage.insertNotification(row); !stored) return stored;
    }
  }
  return {};
}

}  // namespace veltrin::service
