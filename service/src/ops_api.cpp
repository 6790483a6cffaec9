// POST /ops: outbox operations, each applied with the core's item rules on
// the stored item and acted by the session's person (never a payload field).
#include <algorithm>

#include <veltrin/domain/read_rules.hpp>
#include <veltrin/domain/state_machine.hpp>
#include <veltrin/domain/tree.hpp>
#include <veltrin/ids.hpp>
#include <veltrin/instant.hpp>
#include <veltrin/item/panel.hpp>
#include <veltrin/item/subject_choice.hpp>
#include <veltrin/queue/due_dates.hpp>
#include <veltrin/time/delivery.hpp>

#include "api.hpp"
#include "api_support.hpp"
#include "change_writer.hpp"
#include "notifications.hpp"
#include "responses.hpp"

namespace veltrin::service {

namespace {

using domain::Item;
using domain::ItemState;

constexpr std::string_view kUnavailable = "This item is no longer available.";
constexpr std::string_view kChanged = "This item changed. Please check it before trying again.";

struct Operation {
  std::string id;
  std::string itemId;
  std::string kind;
  json::Object payload;
};

std::expected<Operation, std::string> readOperation(const json::Value& value) {
  const json::Object* op = value.asObject();
  if (!op) return std::unexpected(std::string("Each operation must be a JSON object."));
  auto id = requiredText(*op, "id");
  auto itemId = requiredText(*op, "itemId");
  auto kind = requiredText(*op, "kind");
  if (!id || !isClientId(*id)) return std::unexpected(std::string("An operation needs an `id` made by the client."));
  if (!itemId || itemId->empty() || itemId->size() > 120)
    return std::unexpected(std::string("An operation needs an `itemId`."));
  if (!kind) return std::unexpected(kind.error().sentence);
  const json::Value* payload = op->find("payload");
  if (!payload || !payload->asObject()) return std::unexpected(std::string("An operation needs a `payload` object."));
  return Operation{*id, *itemId, *kind, *payload->asObject()};
}

bool isStateKind(std::string_view kind) {
  for (std::string_view k : {"claim", "done", "withdraw", "reply", "reassign", "snooze", "wake", "reopen", "retype",
                             "change_due", "transfer_owner"})
    if (k == kind) return true;
  return false;
}

json::Object result(std::string_view id, std::string_view status, const std::optional<Item>& item,
                    std::string_view reason = {}) {
  json::Object out{{"id", std::string(id)}, {"status", std::string(status)}};
  if (item) out.append("item", domain::toJson(*item));
  if (!reason.empty()) out.append("reason", std::string(reason));
  return out;
}

// Whether the person acted on an out-of-date copy. A client's optimistic
// copies count versions +1 while the service stamps cursor values, so the
// two scales agree only on what the service sent: the copy is stale when
// someone other than this person (another person, or the system) wrote an
// event on the item after the version the person acted on.
Stored<bool> isStale(Storage& storage, const Item& item, std::int64_t expected, std::string_view personId) {
  if (expected >= item.version) return false;
  auto later = storage.eventsOfItemAfter(item.companyId, item.id, expected);
  if (!later) return std::unexpected(later.error());
  return std::ranges::any_of(*later, [&](const domain::ItemEvent& e) { return !e.actorId || *e.actorId != personId; });
}

std::string textOr(const json::Object& payload, std::string_view key, std::string_view other = {}) {
  if (const json::Value* v = payload.find(key); v && v->asString()) return *v->asString();
  if (!other.empty())
    if (const json::Value* v = payload.find(other); v && v->asString()) return *v->asString();
  return {};
}

std::optional<std::string> nullableText(const json::Object& payload, std::string_view key) {
  if (const json::Value* v = payload.find(key); v && v->asString()) return *v->asString();
  return std::nullopt;
}

// The next delivery of the subject's cadence after `now`, as an instant.
std::expected<std::string, std::string> nextWindow(const CompanyView& view, const domain::Area* area,
                                                   std::int64_t now, const Host& host) {
  auto next = nextDelivery(now, view.deliveryRules(), host, area ? domain::cadenceOf(*area) : domain::AreaCadence::company);
  if (!next) return std::unexpected(next.error());
  return formatInstant(next->at);
}

}  // namespace

Response Api::ops(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  auto body = objectBody(request);
  if (!body) return errorResponse(request, http::status::bad_request, body.error());
  const json::Value* list = body->find("ops");
  if (!list || !list->asArray() || list->asArray()->empty() || list->asArray()->size() > 50)
    return errorResponse(request, http::status::bad_request, "`ops` must be a list of 1 to 50 operations.");
  auto since = optionalInteger(*body, "since");
  if (!since || (*since && **since < 0))
    return errorResponse(request, http::status::bad_request, "`since` must be a cursor (a whole number of at least 0).");
  std::vector<Operation> operations;
  for (const auto& value : *list->asArray()) {
    auto op = readOperation(value);
    if (!op) return errorResponse(request, http::status::bad_request, op.error());
    operations.push_back(std::move(*op));
  }

  json::Array results;
  for (const Operation& op : operations) {
    auto applied = applyOperation(*caller, op.id, op.itemId, op.kind, op.payload);
    if (!applied) return storageFailure(request, applied.error());
    results.push_back(std::move(*applied));
    // Later operations, and the answer, see the company as this one left it.
    auto view = loadCompany(storage_, caller->companyId());
    if (!view) return storageFailure(request, view.error());
    if (*view) caller->view = std::move(**view);
  }

  json::Object answer{{"results", std::move(results)}, {"cursor", static_cast<long long>(caller->view.company.cursor)}};
  if (*since) {
    auto sync = syncAnswer(*caller, **since);
    if (!sync) return storageFailure(request, sync.error());
    answer.append("sync", std::move(*sync));
  }
  return jsonResponse(request, http::status::ok, std::move(answer));
}

Stored<json::Object> Api::applyOperation(const Caller& caller, const std::string& id, const std::string& itemId,
                                         const std::string& kind, const json::Object& payload) {
  const CompanyView& view = caller.view;
  const std::string& me = caller.personId();
  const std::int64_t nowMs = clock_.nowMs();

  auto current = storage_.item(view.company.id, itemId);
  if (!current) return std::unexpected(current.error());
  std::optional<Item> readable;
  if (*current && view.canRead(**current, me)) readable = **current;

  // A repeated id is the same request: it was applied once, so it answers
  // with the item as it stands now.
  auto seen = storage_.operation(view.company.id, id);
  if (!seen) return std::unexpected(seen.error());
  if (*seen) {
    if ((*seen)->personId != me) return result(id, "refused", std::nullopt, "This operation id is already in use.");
    return result(id, "duplicate", readable);
  }
  if (!readable) return result(id, "refused", std::nullopt, kUnavailable);
  const Item& item = *readable;

  std::optional<std::int64_t> expected;
  if (const json::Value* v = payload.find("expectedVersion"); v && !v->isNull()) {
    expected = v->asInteger();
    if (!expected) return result(id, "refused", readable, "`expectedVersion` must be a whole number.");
  }
  // A reply adds to the conversation whatever happened meanwhile; every
  // other change is refused on a copy someone else has changed since.
  if (expected && kind != "reply" && isStateKind(kind)) {
    auto stale = isStale(storage_, item, *expected, me);
    if (!stale) return std::unexpected(stale.error());
    if (*stale) return result(id, "superseded", readable, kChanged);
  }

  domain::ActionContext ctx;
  ctx.actorId = me;
  ctx.companyMember = view.isActive(me);
  ctx.now = formatInstant(nowMs);
  ctx.eventId = [nowMs, this]() { return makeId("e", nowMs, host_); };
  const domain::Area* area = item.areaId ? view.subject(*item.areaId) : nullptr;

  // Queue preferences change no item.
  if (kind == "set_pin" || kind == "set_order") {
    auto prefs = storage_.queuePrefs(view.company.id, me);
    if (!prefs) return std::unexpected(prefs.error());
    if (kind == "set_pin") {
      const json::Value* pinned = payload.find("pinned");
      if (!pinned || !pinned->isBool()) return result(id, "refused", readable, "`pinned` must be true or false.");
      std::erase(prefs->pinnedItemIds, item.id);
      if (*pinned->asBool()) prefs->pinnedItemIds.insert(prefs->pinnedItemIds.begin(), item.id);
    } else {
      auto order = optionalTextList(payload, "itemIds");
      if (!order || !*order) return result(id, "refused", readable, "`itemIds` must be a list of item ids.");
      if ((*order)->size() > 10000) return result(id, "refused", readable, "That order is too long.");
      prefs->orderedItemIds = std::move(**order);
    }
    auto saved = storage_.transaction([&]() -> Stored<void> {
      if (auto done = storage_.saveQueuePrefs(view.company.id, me, *prefs); !done) return done;
      return storage_.insertOperation(OperationRow{view.company.id, id, me, kind, item.id, "", "applied",
                                                   json::Value(), view.company.cursor, ctx.now});
    });
    if (!saved) return std::unexpected(saved.error());
    return result(id, "applied", readable);
  }

  domain::Result next = std::unexpected(std::string("This kind of change is not known."));
  std::optional<router::ChangeKind> lesson;  // what the company's router learns from a subject change
  if (kind == "claim") {
    next = domain::claim(item, ctx);
  } else if (kind == "done") {
    next = domain::markDone(item, nullableText(payload, "outcome"), ctx);
  } else if (kind == "withdraw") {
    next = domain::withdraw(item, ctx);
  } else if (kind == "reopen") {
    next = domain::reopen(item, textOr(payload, "reason", "body"), ctx);
  } else if (kind == "wake") {
    next = domain::wakeNow(item, ctx);
  } else if (kind == "snooze") {
    next = domain::snooze(item, textOr(payload, "until"), textOr(payload, "reason", "body"), ctx);
  } else if (kind == "reply") {
    auto attachments = optionalTextList(payload, "attachmentIds");
    auto mentioned = optionalTextList(payload, "mentionedPersonIds");
    if (!attachments || !mentioned)
      return result(id, "refused", readable, "A reply names its files and people as lists of ids.");
    next = domain::reply(item, textOr(payload, "body"), ctx);
    if (next) {
      for (domain::ItemEvent& e : next->events) {
        if (e.kind != domain::EventKind::reply) continue;
        // The operation id lets the sender's devices recognise their reply;
        // nobody else is ever shown it.
        e.data.set("operationId", id);
        if (*attachments && !(*attachments)->empty()) {
          json::Array list;
          for (const auto& a : **attachments) list.emplace_back(a);
          e.data.set("attachmentIds", std::move(list));
        }
        json::Array people;
        for (const auto& p : mentioned->value_or(std::vector<std::string>{}))
          if (view.isActive(p)) people.emplace_back(p);
        if (!people.empty()) e.data.set("mentionedPersonIds", std::move(people));
      }
    }
  } else if (kind == "retype") {
    auto type = domain::fromWireName<domain::ItemType>(textOr(payload, "type"));
    if (!type) return result(id, "refused", readable, "That is not a type of work.");
    domain::Nullable<std::string> recomputed;
    if (item.dueIsInferred)
      if (auto due = inferDueAt(*type, nowMs, Zone{host_, view.company.settings.timezone}))
        recomputed = formatInstant(*due);
    next = domain::retype(item, *type, recomputed, ctx);
  } else if (kind == "change_due") {
    next = domain::changeDue(item, textOr(payload, "dueAt"), ctx,
                             expected ? std::optional<std::int64_t>(item.version) : std::nullopt);
  } else if (kind == "transfer_owner") {
    std::vector<std::string> eligible = area ? item::activeOwnerIds(*area, view.people) : std::vector<std::string>{};
    auto at = nextWindow(view, area, nowMs, host_);
    if (!at) return result(id, "refused", readable, at.error());
    next = domain::transferOwner(item, textOr(payload, "toOwnerId"), eligible, *at, item.version, ctx);
  } else if (kind == "reassign") {
    // `reassign` carries three different changes, told apart by the stored
    // item and the payload's `areaId`:
    // 1. The sender chooses a subject for work that has none (the item waits
    //    for a subject, or was routed but not yet delivered when the sender
    //    picked another subject while the create was still unsent): it is
    //    routed into that subject as the Box routes a chosen subject.
    // 2. An owner moves the item to another subject (`areaId` names a subject
    //    other than the item's): the new subject's owners receive it.
    // 3. "Not mine" (no `areaId`, or the item's own): the owner gives it back
    //    to be routed, or hands it to `toOwnerId` for the next window.
    store::State state = view.stateFor(me, {item});
    std::optional<std::string> target = nullableText(payload, "areaId");
    const json::Value* suggested = payload.find("suggested");
    item::subjects::RouteChoice choice{target.value_or(""), suggested && suggested->asBool().value_or(false), false};
    const bool undelivered = item.state == ItemState::scheduled && !item.deliveredAt && item.senderId == me;
    if (target && (item::subjects::needsSubject(item) || (undelivered && target != item.areaId))) {
      Item held = item;
      if (!item::subjects::needsSubject(held)) {
        held.state = ItemState::needs_routing;
        held.ownerId.reset();
        held.eligibleOwnerIds = std::vector<std::string>{};
      }
      next = item::subjects::chooseSubjectLocally(state, host_, held, choice, nowMs);
      lesson = router::ChangeKind::chosen;
    } else if (target && target != item.areaId) {
      next = item::subjects::moveToSubjectLocally(state, host_, item, choice, nowMs);
      lesson = router::ChangeKind::moved;
    } else {
      std::optional<std::string> to = nullableText(payload, "toOwnerId");
      if (to && !view.isActive(*to)) return result(id, "refused", readable, "Choose an active person of the company.");
      std::string at;
      if (to) {
        auto window = nextWindow(view, area, nowMs, host_);
        if (!window) return result(id, "refused", readable, window.error());
        at = *window;
      }
      next = domain::reassign(item, to, at, ctx);
    }
  }
  if (!next) return result(id, "refused", readable, next.error());
  // Taught before this change is stored, so what it teaches is learned once.
  router::CompanyRouters* routers = lesson ? &routersFor(view.company.id) : nullptr;

  ChangeWriter writer(storage_, view.company.id);
  Item stored = next->item;
  auto saved = storage_.transaction([&]() -> Stored<void> {
    if (!next->events.empty() || !(next->item == item)) {
      if (auto done = writer.item(stored); !done) return done;
      for (const auto& e : next->events)
        if (auto done = writer.event(e); !done) return done;
      if (auto done = notifyAbout(storage_, view, stored, next->events, nowMs, host_); !done) return done;
    }
    return storage_.insertOperation(OperationRow{view.company.id, id, me, kind, item.id, "", "applied", json::Value(),
                                                 writer.wrote() ? writer.cursor() : view.company.cursor, ctx.now});
  });
  if (!saved) return std::unexpected(saved.error());
  if (writer.wrote()) changed(view.company.id, writer.previousCursor(), writer.cursor());
  if (routers && stored.areaId)
    routers->learn(view.company.id, {stored.id, stored.body, *stored.areaId, *lesson, std::nullopt}, host_);
  // The answer is what this person may read of the result.
  std::optional<Item> answer;
  if (view.canRead(stored, me)) answer = stored;
  return result(id, "applied", answer);
}

}  // namespace veltrin::service
