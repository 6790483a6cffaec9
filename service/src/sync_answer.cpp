// The sync answer and the live channel's data frames: what changed for one
// person, with everything they may not read left out.
#include <algorithm>
#include <map>
#include <set>

#include <veltrin/domain/read_rules.hpp>

#include "api.hpp"

namespace veltrin::service {

namespace {

// Keeps the given order and drops ids the person may not read, so saved queue order and pins never
// list an unreadable item.
json::Array readableIds(const std::vector<std::string>& ids, const std::set<std::string>& readable) {
  json::Array out;
  for (const auto& id : ids)
    if (readable.contains(id)) out.emplace_back(id);
  return out;
}

}  // namespace

// Builds the answer from `caller.view` (company row, people, subjects, settings) plus fresh
// storage reads. The answer's `cursor` is the view's company cursor, not a new read.
Stored<json::Object> Api::syncAnswer(const Caller& caller, std::int64_t since) {
  const CompanyView& view = caller.view;
  const std::string& me = caller.personId();
  const std::int64_t cursor = view.company.cursor;
  // A cursor from beyond this service's history (a client that knew another
  // database) cannot be diffed from: it gets the whole state instead.
  const bool snapshot = since < 0 || since > cursor;

  // Every item is loaded even for a diff, because readableItemIds lists all readable items, not
  // only the changed ones.
  auto all = storage_.items(view.company.id, -1);
  if (!all) return std::unexpected(all.error());
  std::set<std::string> readable;
  json::Array readableList;
  json::Array items;
  std::vector<std::string> sent;
  for (const domain::Item& item : *all) {
    if (!view.canRead(item, me)) continue;
    readable.insert(item.id);
    readableList.emplace_back(item.id);
    // Example: an item at version 37 is sent for since=35 and left out for since=37.
    if (snapshot || item.version > since) {
      items.push_back(domain::toJson(item));
      sent.push_back(item.id);
    }
  }

  json::Array events;
  if (snapshot) {
    auto stored = storage_.events(view.company.id, -1);
    if (!stored) return std::unexpected(stored.error());
    for (auto& e : *stored)
      if (readable.contains(e.itemId)) events.push_back(domain::toJson(eventFor(std::move(e), me)));
  } else {
    // A changed item comes with its whole history, so an item that has just
    // become readable arrives complete.
    for (const auto& itemId : sent) {
      // One query per changed readable item. A diff therefore never carries events of items it did
      // not send.
      auto stored = storage_.eventsOfItem(view.company.id, itemId);
      if (!stored) return std::unexpected(stored.error());
      for (auto& e : *stored) events.push_back(domain::toJson(eventFor(std::move(e), me)));
    }
  }

  json::Object answer;
  answer.append("cursor", static_cast<long long>(cursor));
  answer.append("snapshot", snapshot);
  answer.append("items", std::move(items));
  answer.append("events", std::move(events));

  // The people list goes out unfiltered, but areas pass canReadArea. When the caller's person is
  // not found in the view, areas come out empty.
  if (snapshot || view.company.mapSeq > since) {
    json::Array areas;
    const domain::Person* person = view.person(me);
    for (const auto& area : view.subjects)
      if (person && domain::canReadArea(area, *person)) areas.push_back(domain::toJson(area));
    json::Array people;
    for (const auto& p : view.people) people.push_back(domain::toJson(p));
    answer.append("map", json::Object{{"areas", std::move(areas)}, {"people", std::move(people)}});
  } else {
    answer.append("map", nullptr);
  }
  if (snapshot || view.company.settingsSeq > since) answer.append("settings", domain::toJson(view.settings()));
  else answer.append("settings", nullptr);
  answer.append("readableItemIds", std::move(readableList));

  auto prefs = storage_.queuePrefs(view.company.id, me);
  if (!prefs) return std::unexpected(prefs.error());
  answer.append("orderedItemIds", readableIds(prefs->orderedItemIds, readable));
  answer.append("pinnedItemIds", readableIds(prefs->pinnedItemIds, readable));

  auto feed = storage_.notifications(view.company.id, me);
  if (!feed) return std::unexpected(feed.error());
  json::Array notifications;
  // Notifications about items the person cannot read are dropped, like queue ids.
  for (const auto& n : *feed)
    if (readable.contains(n.itemId))
      notifications.push_back(json::Object{{"id", n.id}, {"itemId", n.itemId}, {"at", n.at}, {"kind", n.kind}});
  answer.append("notifications", std::move(notifications));

  // Receipts: when others first received and read this person's replies, and
  // which replies of others this person's devices already confirmed.
  auto receipts = storage_.receipts(view.company.id);
  if (!receipts) return std::unexpected(receipts.error());
  auto ownReplies = storage_.replyEvents(view.company.id);
  if (!ownReplies) return std::unexpected(ownReplies.error());
  // An empty string means no receipt of that kind yet.
  std::map<std::string, std::pair<std::string, std::string>> mine;  // reply → delivered, read
  std::set<std::string> replyIds;
  for (const auto& e : *ownReplies) {
    if (!readable.contains(e.itemId)) continue;
    replyIds.insert(e.id);
    // This creates an empty entry for each of this person's own replies on readable items, so
    // other people's receipts below can fill it.
    if (e.actorId && *e.actorId == me) mine[e.id];
  }
  json::Array received;
  json::Array read;
  for (const auto& r : *receipts) {
    // The person's own receipts count only for replies on readable items, and they go into the
    // received and read id lists.
    if (r.personId == me) {
      if (!replyIds.contains(r.eventId)) continue;
      (r.kind == "read" ? read : received).emplace_back(r.eventId);
      continue;
    }
    auto it = mine.find(r.eventId);
    if (it == mine.end()) continue;
    std::string& slot = r.kind == "read" ? it->second.second : it->second.first;
    // Keeps the earliest time by string comparison: receipts at "10:07" and then "10:05" leave
    // "10:05".
    if (slot.empty() || r.at < slot) slot = r.at;
  }
  json::Array replyReceipts;
  for (const auto& [id, times] : mine) {
    if (times.first.empty() && times.second.empty()) continue;
    // A read reply was received too.
    std::string delivered = times.first.empty() ? times.second : times.first;
    // Example: only a read receipt at 10:05 gives deliveredAt 10:05 and readAt 10:05. With no read
    // receipt, readAt is JSON null.
    replyReceipts.push_back(json::Object{{"replyEventId", id},
                                         {"deliveredAt", delivered},
                                         {"readAt", times.second.empty() ? json::Value() : json::Value(times.second)}});
  }
  answer.append("replyReceipts", std::move(replyReceipts));
  answer.append("receivedReplyIds", std::move(received));
  answer.append("readReplyIds", std::move(read));
  // Always an empty list here.
  answer.append("reactions", json::Array{});
  return answer;
}

// Loads the company afresh rather than taking a caller view, and describes the changes between
// `previous` and `cursor`.
Stored<json::Object> Api::liveFrame(const std::string& companyId, const std::string& personId,
                                    std::int64_t previous, std::int64_t cursor) {
  auto view = loadCompany(storage_, companyId);
  if (!view) return std::unexpected(view.error());
  json::Array items;
  json::Array events;
  // A missing company or an inactive person still gets a frame, carrying both cursors and empty
  // lists.
  if (*view && (*view)->isActive(personId)) {
    auto changed = storage_.items(companyId, previous);
    if (!changed) return std::unexpected(changed.error());
    std::set<std::string> readable;
    for (const auto& item : *changed) {
      // Items whose version is above the frame's own cursor are left out, as are items the person
      // cannot read.
      if (item.version > cursor || !(*view)->canRead(item, personId)) continue;
      readable.insert(item.id);
      items.push_back(domain::toJson(item));
    }
    auto stored = storage_.events(companyId, previous);
    if (!stored) return std::unexpected(stored.error());
    for (auto& e : *stored) {
      // Events pass only for items that passed the check above, so an event of an item left out of
      // `items` is also left out.
      if (!readable.contains(e.itemId)) continue;
      events.push_back(domain::toJson(eventFor(std::move(e), personId)));
    }
  }
  return json::Object{{"type", "events"},
                      {"prevCursor", static_cast<long long>(previous)},
                      {"cursor", static_cast<long long>(cursor)},
                      {"items", std::move(items)},
                      {"events", std::move(events)}};
}

}  // namespace veltrin::service
