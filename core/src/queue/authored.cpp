/*
 * Picks out the items the current person sent and may still read, and finds which of them carry a
 * reply still waiting on that person. authoredPosts splits those items into unfinished ones and
 * ones finished within the last 30 days, and ranks each list newest activity first.
 * repliesAwaitingYou takes such a list back and walks each item's replies oldest first. Both
 * functions index replies from source.events, and their results hold pointers into the items they
 * were given.
 */
#include "veltrin/queue/authored.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "veltrin/domain/text.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

namespace {

using domain::EventKind;
using domain::Item;
using domain::ItemEvent;

constexpr std::int64_t kCompletedWindowMs = 30 * kDayMs;
// Sentinel for a missing or unparseable time: the smallest int64, so such a time ranks oldest and
// never wins a std::max.
constexpr std::int64_t kNoTime = std::numeric_limits<std::int64_t>::min();

std::int64_t timeOrEarliest(std::string_view iso) {
  auto ms = parseInstant(iso);
  return ms ? *ms : kNoTime;
}

// The replies of each item, oldest first (events with equal times keep the
// order they were given in).
std::unordered_map<std::string_view, std::vector<const ItemEvent*>> repliesByItem(
    std::span<const ItemEvent> events) {
  // Keys are views of the events' itemId and the values point at the events, so the map is only
  // usable while that storage lives.
  std::unordered_map<std::string_view, std::vector<const ItemEvent*>> replies;
  for (const ItemEvent& event : events)
    if (event.kind == EventKind::reply) replies[event.itemId].push_back(&event);
  for (auto& [id, list] : replies)
    std::ranges::stable_sort(list, {}, [](const ItemEvent* e) { return timeOrEarliest(e->createdAt); });
  return replies;
}

// The sender reads their own item while they are an active person of its company.
bool senderMayRead(const Item& item, std::span<const domain::Person> people) {
  // An empty people list, or one without the sender in the item's company, hides the item.
  return std::ranges::any_of(people, [&](const domain::Person& p) {
    return p.id == item.senderId && p.companyId == item.companyId && !p.deactivatedAt;
  });
}

}  // namespace

AuthoredPosts authoredPosts(const AuthoredSource& source, std::int64_t now, const Host& host) {
  auto replies = repliesByItem(source.events);
  struct Ranked {
    const Item* item;
    std::int64_t activity;
  };
  std::vector<Ranked> active, completed;
  for (const Item& item : source.items) {
    if (item.senderId != source.meId || !senderMayRead(item, source.people)) continue;
    std::int64_t latest = timeOrEarliest(item.createdAt);
    if (auto it = replies.find(item.id); it != replies.end() && !it->second.empty())
      latest = timeOrEarliest(it->second.back()->createdAt);
    // Activity is the later of updatedAt and the newest reply, or of updatedAt and createdAt when
    // there is no reply; e.g. created 09:00, updated 10:00, last reply 11:00 gives 11:00.
    Ranked ranked{&item, std::max(timeOrEarliest(item.updatedAt), latest)};
    // Any state but done is active; a done item is completed only with a closedAt that parses and
    // lies in [now − 30 days, now], otherwise it is in neither list.
    if (item.state != domain::ItemState::done) {
      active.push_back(ranked);
    } else if (item.closedAt) {
      auto closed = parseInstant(*item.closedAt);
      if (closed && *closed <= now && *closed >= now - kCompletedWindowMs) completed.push_back(ranked);
    }
  }
  auto newestFirst = [&](const Ranked& a, const Ranked& b) {
    if (a.activity != b.activity) return a.activity > b.activity;
    // std::ranges::sort is not stable, so ties on activity fall back to the host's collation of
    // the ids and then to byte order, giving one fixed order.
    int byLocale = host.collate("", a.item->id, b.item->id);
    return byLocale != 0 ? byLocale < 0 : a.item->id < b.item->id;
  };
  std::ranges::sort(active, newestFirst);
  std::ranges::sort(completed, newestFirst);
  AuthoredPosts posts;
  for (const Ranked& r : active) posts.active.push_back(r.item);
  for (const Ranked& r : completed) posts.completed.push_back(r.item);
  return posts;
}

std::vector<AwaitingReply> repliesAwaitingYou(const AuthoredSource& source,
                                              std::span<const Item* const> activeSent) {
  auto replies = repliesByItem(source.events);
  std::vector<AwaitingReply> waiting;
  for (const Item* item : activeSent) {
    auto it = replies.find(item->id);
    if (it == replies.end()) continue;
    // The possible answerers: eligible owners plus the current owner, minus the person; a
    // duplicate id does no harm as the list is only searched.
    std::vector<std::string> answering = domain::eligibleOwnersOf(*item);
    if (item->ownerId) answering.push_back(*item->ownerId);
    std::erase(answering, source.meId);

    std::optional<AwaitingReply> mark;
    // Oldest first: a reply by the person clears the mark and one by an answerer replaces it, so
    // what is left is the answerer's newest reply after the person's own last one; replies without
    // an actor or by anyone else change nothing.
    for (const ItemEvent* reply : it->second) {
      if (!reply->actorId) continue;
      const std::string& author = *reply->actorId;
      if (author == source.meId) {
        mark.reset();
      } else if (std::ranges::find(answering, author) != answering.end()) {
        std::string_view text = reply->body ? domain::trimScript(*reply->body) : std::string_view();
        // question is true when the reply body, after trimScript, ends in '?'.
        mark = AwaitingReply{item, author, reply->id, !text.empty() && text.back() == '?'};
      }
    }
    // At most one entry per item, in the order of activeSent.
    if (mark) waiting.push_back(std::move(*mark));
  }
  return waiting;
}

}  // namespace veltrin
