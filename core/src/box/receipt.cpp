/*
 * Builds the receipt for one item from the visible state and facts supplied by the page.
 * `waitingFor` summarises the item's queued create, reassign and attachment operations.
 * `receiptOf` then fills each field (headline, status, the part below, arrival, claim and route)
 * using its own fixed order of precedence over those operations, the item's state and the page
 * facts. A missing item gives a bare receipt marked gone.
 */
#include "veltrin/box/receipt.hpp"

#include <algorithm>

#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::box {

using domain::Item;
using domain::ItemState;

namespace {

// The item's queued operations as the receipt reads them.
struct Waiting {
  bool clarification = false;    // a create or reassign asks which subject
  bool failed = false;           // a create or reassign came back refused
  bool create = false;           // a create waits for the service
  bool reassign = false;         // a reassign waits
  bool attachments = false;      // file uploads still queued
  std::optional<std::string> error;
};

// An empty or non-string error counts as no error.
std::optional<std::string> errorOf(const store::PendingOp& op) {
  const json::Value* error = op.extra.find("error");
  if (!error || !error->isString() || error->asString()->empty()) return std::nullopt;
  return *error->asString();
}

bool asksClarification(const store::PendingOp& op) {
  const json::Value* c = op.extra.find("clarification");
  return c && !c->isNull();
}

// Only this item's operations count. For create and reassign, a clarification outranks an error,
// and an error outranks a plain wait. The first error message seen is kept.
Waiting waitingFor(const store::State& state, std::string_view itemId) {
  Waiting w;
  for (const store::PendingOp& op : *state.pending) {
    if (op.itemId != itemId) continue;
    if (op.kind == "attachment") {
      w.attachments = true;
      continue;
    }
    if (op.kind != "create" && op.kind != "reassign") continue;
    if (asksClarification(op)) {
      w.clarification = true;
    } else if (auto error = errorOf(op)) {
      w.failed = true;
      if (!w.error) w.error = std::move(error);
    } else if (op.kind == "create") {
      w.create = true;
    } else {
      w.reassign = true;
    }
  }
  return w;
}

// Looks for any entry in the state's `localFiles` list whose itemId matches. A missing or
// non-array field means none.
bool hasLocalFiles(const store::State& state, std::string_view itemId) {
  const json::Value* files = state.fields.get("localFiles");
  const json::Array* list = files ? files->asArray() : nullptr;
  if (!list) return false;
  return std::ranges::any_of(*list, [&](const json::Value& file) {
    const json::Value* owner = file.get("itemId");
    return owner && owner->asString() && *owner->asString() == itemId;
  });
}

std::string personName(const store::State& state, std::string_view id) {
  const domain::Person* p = store::findPerson(state, id);
  return p ? p->name : std::string();
}

}  // namespace

// The visible state is searched for the item, and not finding it is reported as gone rather than
// as an error.
Receipt receiptOf(const store::State& visible, std::string_view itemId, const ReceiptFacts& facts) {
  Receipt r;
  auto found = std::ranges::find(*visible.items, itemId, &Item::id);
  if (found == visible.items->end()) {
    r.gone = true;
    r.buttonsEnabled = true;  // nothing is left to wait for
    return r;
  }
  const Item& item = *found;
  const std::string& me = visible.meId;
  const Waiting waiting = waitingFor(visible, itemId);
  const std::vector<domain::Area>& areas = *visible.areas;

  // A subject counts only while it is live. An archived one makes the item read as not routed.
  const domain::Area* subject = item.areaId ? domain::findArea(areas, *item.areaId) : nullptr;
  if (subject && !domain::isLive(*subject)) subject = nullptr;
  const std::vector<std::string> eligible = item.eligibleOwnerIds.valueOr({});
  r.routed = subject != nullptr && item.state != ItemState::needs_routing && item.state != ItemState::clarifying;
  r.own = r.routed && item.ownerId && *item.ownerId == me;
  // With an owner the count is at least 1. For example, ownerId set with no eligible owners gives
  // 1, and no owner with 3 eligible gives 3.
  r.ownerCount = static_cast<std::int64_t>(item.ownerId ? std::max<std::size_t>(eligible.size(), 1) : eligible.size());
  if (subject) r.subjectName = subject->name;
  if (item.ownerId) {
    r.ownerId = *item.ownerId;
    r.ownerName = personName(visible, *item.ownerId);
  }
  if (auto at = parseInstant(item.deliverAt)) r.arriveAt = *at;
  const bool shared = !item.ownerId && eligible.size() > 1;
  const bool routingWaits = waiting.create || waiting.reassign;

  // Order decides the headline: a failed save, then clarification, failed operations, an open
  // choice, waits, the item's state, and finally who owns it.
  if (facts.save == SaveState::failed) r.headline = Headline::not_saved;
  else if (waiting.clarification) r.headline = Headline::needs_subject;
  else if (waiting.failed) r.headline = Headline::needs_attention;
  else if (facts.choiceOpen) r.headline = Headline::needs_subject;
  else if (waiting.create) r.headline = Headline::finding_subject;
  else if (waiting.reassign) r.headline = Headline::routing_to_subject;
  else if (item.state == ItemState::needs_routing || item.state == ItemState::clarifying) r.headline = Headline::needs_subject;
  else if (r.routed && r.own)
    r.headline = item.state == ItemState::done        ? Headline::yours_done
                 : item.state == ItemState::scheduled ? Headline::yours_at
                                                      : Headline::yours;
  else if (r.routed && item.ownerId && !r.ownerName.empty()) r.headline = Headline::sent_owner;
  else if (r.routed && shared) r.headline = Headline::sent_shared;
  else if (r.routed) r.headline = Headline::routed_to;
  else r.headline = Headline::request;

  // Status ignores the save state, an open choice and a pending reassign. A local preview shows
  // only for items not done and not waiting.
  if (waiting.clarification) r.status = ReceiptStatus::needs_subject;
  else if (waiting.failed) r.status = ReceiptStatus::needs_attention;
  else if (waiting.create) r.status = ReceiptStatus::finding_subject;
  else if (item.state == ItemState::needs_routing) r.status = ReceiptStatus::needs_subject;
  else if (item.state == ItemState::done) r.status = ReceiptStatus::completed;
  else if (facts.local) r.status = ReceiptStatus::local_preview;
  else if (item.state == ItemState::scheduled) r.status = ReceiptStatus::scheduled;
  else if (shared) r.status = ReceiptStatus::awaiting_claim;
  else r.status = ReceiptStatus::assigned;

  if (facts.save == SaveState::failed) r.below = Below::save_retry;
  else if (waiting.create && !facts.choiceOpen) r.below = Below::routing_wait;
  else r.below = Below::arrival;
  // Arrival is shown only for items routed to someone else. States other than scheduled and open
  // show none.
  if (r.routed && !r.own)
    r.arrival = item.state == ItemState::scheduled ? Arrival::at : item.state == ItemState::open ? Arrival::now : Arrival::none;

  // The error is hidden while the subject choice is open.
  if (waiting.failed && !facts.choiceOpen) r.operationError = waiting.error;
  r.attachments = hasLocalFiles(visible, itemId) || waiting.attachments;
  r.uploadsPending = waiting.attachments;
  const bool saved = facts.save == SaveState::saved;
  // Claiming needs a routed item with no routing wait, open or snoozed, without an owner, and with
  // the viewer among the eligible owners.
  r.canClaim = r.routed && !routingWaits && (item.state == ItemState::open || item.state == ItemState::snoozed) &&
               !item.ownerId && std::ranges::find(eligible, me) != eligible.end();
  r.followInWaiting = r.routed && !r.own && saved;
  r.viewInWaiting = !r.own;
  r.buttonsEnabled = saved;

  // A routed item shows its ancestors, then its subject. A held item shows its sender the
  // suggested parent's path, when that parent is live, plus the suggested name.
  if (subject) {
    for (const domain::Area& a : domain::ancestorsOf(areas, subject->id)) r.route.push_back({a.id, a.name});
    r.route.push_back({subject->id, subject->name});
  } else if (item.state == ItemState::needs_routing && item.senderId == me && item.suggestedSubject) {
    const domain::SubjectSuggestion& s = *item.suggestedSubject;
    if (s.parentId) {
      if (const domain::Area* parent = domain::findArea(areas, *s.parentId); parent && domain::isLive(*parent)) {
        for (const domain::Area& a : domain::ancestorsOf(areas, parent->id)) r.route.push_back({a.id, a.name});
        r.route.push_back({parent->id, parent->name});
      }
    }
    r.suggested = s.name;
  }
  return r;
}

}  // namespace veltrin::box
