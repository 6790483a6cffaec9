/*
 * Turns a Request into a new Item, its `created` and `routed` events and an Outcome, reading the
 * store's state without writing to it. `createLocal` checks the body and the signed-in person,
 * then either takes the sender's chosen subject or asks `routing::route` to pick one using the
 * company's learning data. A pick below `DELIVER_THRESHOLD`, or one without an area or an owner,
 * leaves the item held in `needs_routing` with an optional suggested subject. Delivery and due
 * times come from the company's delivery rules and zone. `companySettingsOf` and `activeSubjects`
 * fill in defaults and filter subjects, and are reused by the hint code.
 */
#include "veltrin/box/create.hpp"

#include <algorithm>

#include "veltrin/domain/suggestions.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/routing/rank.hpp"
#include "veltrin/routing/route.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin::box {

using domain::Area;
using domain::Item;
using domain::ItemEvent;
using domain::ItemState;
using domain::Person;

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "aé" is 3 bytes
// but counts 2.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// Only space, newline, carriage return and tab count as blank, and an empty string is blank
// because all_of over nothing is true.
bool isBlank(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// Returns null for an unknown person and for a deactivated one alike.
const Person* activePerson(const store::State& state, std::string_view id) {
  const Person* p = store::findPerson(state, id);
  return p && !p->deactivatedAt ? p : nullptr;
}

}  // namespace

// Saved settings that fail to parse are dropped silently, and defaults are used instead. An empty
// timezone falls back to the state's timezone, and empty batch windows fall back to
// DEFAULT_BATCH_WINDOWS.
domain::CompanySettings companySettingsOf(const store::State& state) {
  domain::CompanySettings settings;
  if (const json::Value* saved = state.fields.get("settings"); saved && !saved->isNull())
    if (auto read = domain::fromJson<domain::CompanySettings>(*saved)) settings = std::move(*read);
  if (settings.timezone.empty()) settings.timezone = state.timezone;
  if (settings.batchWindows.empty()) settings.batchWindows.assign(DEFAULT_BATCH_WINDOWS.begin(), DEFAULT_BATCH_WINDOWS.end());
  return settings;
}

// Keeps unarchived areas whose first listed owner is an active person. Other owners are not
// checked. Because an area with no owners is dropped, front() on a kept area's owners never sees
// an empty list.
std::vector<Area> activeSubjects(const store::State& state) {
  std::vector<Area> out;
  for (const Area& a : *state.areas) {
    if (a.archivedAt) continue;
    auto owners = domain::areaOwners(a);
    if (!owners.empty() && activePerson(state, owners.front())) out.push_back(a);
  }
  return out;
}

std::expected<Created, std::string> createLocal(const store::Store& store, const Request& request, std::int64_t now) {
  const store::State& state = store.get();
  const Host& host = store.host();
  // Blankness is checked before length, so an empty body gets the "write first" message.
  if (isBlank(request.body)) return std::unexpected(std::string("Write what you need first."));
  // The limit is in code points, not bytes.
  if (characters(request.body) > BODY_MAX)
    return std::unexpected(std::string("Keep a request under 4000 characters."));
  const Person* me = activePerson(state, state.meId);
  if (!me) return std::unexpected(std::string("Nobody is signed in to this workspace."));

  const domain::CompanySettings settings = companySettingsOf(state);
  const DeliveryRules rules = deliveryRulesOf(settings);
  const Zone tz{host, rules.timezone};
  const std::vector<Area> subjects = activeSubjects(state);
  auto nameOf = [&](std::string_view id) -> std::optional<std::string> {
    const Person* p = store::findPerson(state, id);
    return p ? std::optional<std::string>(p->name) : std::nullopt;
  };

  routing::RouteResult decision;
  // A chosen subject must still be among the active subjects. The sender's choice gets full
  // confidence, while the type is still classified from the body.
  if (request.areaId) {
    auto chosen = std::ranges::find(subjects, *request.areaId, &Area::id);
    if (chosen == subjects.end()) return std::unexpected(std::string("That subject is no longer available."));
    decision.type = routing::classify(request.body, host);
    decision.areaId = chosen->id;
    decision.ownerId = domain::areaOwners(*chosen).front();
    decision.fallbackId = chosen->fallbackId;
    decision.confidence = 1;
    decision.explanation = "Chosen by the sender.";
  } else {
    // The learning scope and examples are both taken from the sender's company.
    routing::Learning learning{store.learningScope(me->companyId), store.examplesForRouting(me->companyId), now};
    decision = routing::route(request.body, subjects, nameOf, learning, host);
  }

  const Area* subject = nullptr;
  // The item is held when there is no area or owner, when confidence is below DELIVER_THRESHOLD,
  // or when the area is not among the active subjects.
  if (decision.areaId && decision.ownerId && decision.confidence >= routing::DELIVER_THRESHOLD)
    if (auto it = std::ranges::find(subjects, *decision.areaId, &Area::id); it != subjects.end()) subject = &*it;
  const bool held = subject == nullptr;

  Item item;
  item.id = makeId("i", now, host);
  item.companyId = me->companyId;
  item.visibility = request.visibility;
  item.type = decision.type;
  item.body = request.body;
  item.senderId = me->id;
  item.urgent = request.urgent;
  item.routingId = makeId("r", now, host);
  item.version = 1;
  item.createdAt = item.updatedAt = formatInstant(now);

  std::vector<std::string> owners;
  bool own = false;
  // A held item gets an empty, but present, eligible-owner list. When its history yields likely
  // owners, they replace the suggestion's own owners. The language falls back to "en".
  if (held) {
    item.state = ItemState::needs_routing;
    item.eligibleOwnerIds = std::vector<std::string>{};
    if (auto suggestion = domain::basicSuggestion(request.body, settings.subjectLanguage.valueOr("en"), subjects, host)) {
      auto likely = domain::historyOwnersFrom(
          request.body, *state.items, *state.events, *state.people, now, item.id,
          [&](std::string_view a, std::string_view b) { return routing::similarWork(a, b, host); }, host);
      if (!likely.empty()) suggestion->owners = std::move(likely);
      item.suggestedSubject = std::move(*suggestion);
    }
  } else {
    owners = domain::areaOwners(*subject);
    item.areaId = subject->id;
    item.eligibleOwnerIds = owners;
    item.fallbackOwnerId = subject->fallbackId;
    // Only a single owner becomes ownerId. The item opens at once when it is the sender's own or
    // urgent. For example, two owners without urgency gives a scheduled item with no ownerId.
    if (owners.size() == 1) item.ownerId = owners.front();
    own = owners.size() == 1 && owners.front() == me->id;
    item.state = own || request.urgent ? ItemState::open : ItemState::scheduled;
  }

  // Held, own and urgent items deliver immediately. A chosen window is ignored for urgent
  // requests.
  const bool immediate = held || own || request.urgent;
  auto deliverAt = newItemDeliverAt(now, rules, host, subject ? domain::cadenceOf(*subject) : domain::AreaCadence::company,
                                    immediate, request.urgent ? std::nullopt : request.chosenWindow);
  if (!deliverAt) return std::unexpected(deliverAt.error());
  item.deliverAt = formatInstant(*deliverAt);
  // Held and open items count as delivered now. Only scheduled items wait.
  if (item.state != ItemState::scheduled) item.deliveredAt = formatInstant(now);

  // An explicit due choice wins. Otherwise the due time is inferred from the item's type in the
  // company zone.
  auto chosenDue = chosenDueAt(request.due, now, tz);
  if (!chosenDue) return std::unexpected(chosenDue.error());
  if (*chosenDue) {
    item.dueAt = formatInstant(**chosenDue);
  } else {
    auto inferred = inferDueAt(item.type, now, tz);
    if (!inferred) return std::unexpected(inferred.error());
    item.dueAt = formatInstant(*inferred);
  }
  // The flag follows whether the request asked for auto_, not which branch supplied dueAt.
  item.dueIsInferred = request.due == DueChoice::auto_;

  // Both events share the item's creation time. The routed event has no actor, carries the
  // explanation and confidence, and gets an areaId only when a subject was chosen.
  ItemEvent created{makeId("e", now, host), item.id, me->id, domain::EventKind::created, std::nullopt, {}, item.createdAt, {}};
  ItemEvent routed{makeId("e", now, host), item.id, std::nullopt, domain::EventKind::routed, decision.explanation,
                   json::Object{{"confidence", decision.confidence}}, item.createdAt, {}};
  if (subject) routed.data.set("areaId", subject->id);

  Outcome outcome;
  outcome.kind = held ? Outcome::Kind::held : Outcome::Kind::routed;
  outcome.itemId = item.id;
  outcome.arriveAt = *deliverAt;
  outcome.own = own;
  // A held item reports 0 owners. An owner name is given only when there is exactly one owner.
  outcome.ownerCount = static_cast<int>(owners.size());
  if (subject) outcome.subjectName = subject->name;
  if (owners.size() == 1) outcome.ownerName = nameOf(owners.front());
  return Created{std::move(item), {std::move(created), std::move(routed)}, std::move(outcome)};
}

}  // namespace veltrin::box
