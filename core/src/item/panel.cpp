/*
 * Decides what a viewer may do with an item and how its status reads, from the item, the people
 * list and the item's pending operations. operationsFor gathers the operations for one item,
 * skipping those flagged localOnly, into an ItemOperations view that the other functions query for
 * kinds, errors and clarifications. primaryAction, statusLine and actionList derive presentation
 * state from it, while activeOwnerIds and giveCandidates decide who may receive work in a subject.
 */
#include "veltrin/item/panel.hpp"

#include <algorithm>

#include "veltrin/domain/state_machine.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/item/timeline.hpp"

namespace veltrin::item {

using domain::Item;
using domain::ItemState;

namespace {

// A missing key or a non-boolean value counts as false.
bool flag(const json::Object& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->asBool().value_or(false);
}

bool openOrSnoozed(const Item& item) { return item.state == ItemState::open || item.state == ItemState::snoozed; }
// An empty id never owns, so an unset viewer id cannot match an empty owner id.
bool owns(const Item& item, std::string_view id) { return !id.empty() && item.ownerId && *item.ownerId == id; }
// Creating and reassigning are the operations that change an item's subject; while one is pending
// the status shows the receipt instead.
bool isSubjectOperation(std::string_view kind) { return kind == "create" || kind == "reassign"; }

const domain::Person* findPerson(const std::vector<domain::Person>& people, std::string_view id) {
  auto found = std::ranges::find(people, id, &domain::Person::id);
  return found == people.end() ? nullptr : &*found;
}

// Deactivated people never hold work and members always may; anyone else needs explicit access to
// this area, and a missing access list means none.
bool mayHoldWork(const domain::Person& person, std::string_view areaId) {
  if (person.deactivatedAt) return false;
  if (domain::membershipOf(person) == domain::MembershipKind::member) return true;
  const auto* access = person.subjectAccessIds.get();
  return access && std::ranges::find(*access, areaId) != access->end();
}

}  // namespace

// Returns null when the operation has no error entry; asString decides what a non-string entry
// gives.
const std::string* operationError(const store::PendingOp& op) {
  const json::Value* error = op.extra.find("error");
  return error ? error->asString() : nullptr;
}

bool ItemOperations::has(std::string_view kind) const {
  return std::ranges::any_of(all, [&](const store::PendingOp* op) { return op->kind == kind; });
}

bool ItemOperations::failed(std::string_view kind) const {
  return std::ranges::any_of(all, [&](const store::PendingOp* op) { return op->kind == kind && operationError(*op); });
}

bool ItemOperations::anyFailed() const {
  return std::ranges::any_of(all, [](const store::PendingOp* op) { return operationError(*op) != nullptr; });
}

// True when any operation carries a clarification that is present and not null.
bool ItemOperations::clarifying() const {
  return std::ranges::any_of(all, [](const store::PendingOp* op) {
    const json::Value* c = op->extra.find("clarification");
    return c && !c->isNull();
  });
}

bool ItemOperations::responsibilityPending() const {
  return std::ranges::any_of(all, [](const store::PendingOp* op) { return changesResponsibility(op->kind); });
}

// Stores pointers into pending, so the result is valid only while that vector is unchanged.
ItemOperations operationsFor(const std::vector<store::PendingOp>& pending, std::string_view itemId) {
  ItemOperations ops;
  for (const store::PendingOp& op : pending)
    if (op.itemId == itemId && !flag(op.extra, "localOnly")) ops.all.push_back(&op);
  return ops;
}

PrimaryAction primaryAction(const Item& item, const Viewer& viewer, const ItemOperations& ops, bool agentActive) {
  PrimaryAction action;
  // Claiming wins when the viewer is active and may claim. The button is disabled while a claim is
  // pending, unless a claim has failed, so the viewer can retry.
  if (viewer.active && domain::canClaimItem(item, viewer.id)) {
    action.kind = PrimaryKind::claim;
    action.disabled = ops.has("claim") && !ops.failed("claim");
    return action;
  }
  // Otherwise done is offered to the owner, or for a question to its asker, while the item is open
  // or snoozed; decisions need an outcome.
  bool asker = item.senderId == viewer.id && item.type == domain::ItemType::question;
  if (openOrSnoozed(item) && (owns(item, viewer.id) || asker)) {
    action.kind = PrimaryKind::done;
    action.needsOutcome = item.type == domain::ItemType::decision;
    action.agentActive = agentActive;
  }
  return action;
}

bool offersReopen(const Item& item, const Viewer& viewer, std::int64_t now) {
  return domain::canReopenItem(item, viewer.id, now);
}

StatusLine statusLine(const Item& item, const Viewer& viewer, const ItemOperations& ops,
                      const std::vector<domain::Person>& people, box::ReceiptStatus receipt) {
  StatusLine line;
  bool subjectWaits = std::ranges::any_of(ops.all, [](const store::PendingOp* op) { return isSubjectOperation(op->kind); });
  const domain::Person* owner = item.ownerId ? findPerson(people, *item.ownerId) : nullptr;
  // Checked in order: a scheduled item with a known owner and no pending subject change; then the
  // receipt when anything failed, needs clarification or changes subject; otherwise the queue
  // status.
  if (item.state == ItemState::scheduled && owner && !subjectWaits) {
    line.kind = StatusLineKind::scheduledFor;
    line.ownerName = owner->name;
    return line;
  }
  if (ops.anyFailed() || ops.clarifying() || subjectWaits) {
    line.kind = StatusLineKind::receipt;
    line.receipt = receipt;
    return line;
  }
  line.kind = StatusLineKind::queue;
  ItemStatus& status = line.queue;
  if (owner) status.ownerName = owner->name;
  status.kind = statusKindOf(item, viewer.id, owner != nullptr);
  if (item.state == ItemState::snoozed && item.snoozedUntil)
    if (auto until = parseInstant(*item.snoozedUntil)) status.snoozedUntil = *until;
  return line;
}

// Keeps the area's owner order and drops unknown people, those who may not hold work here, and
// duplicates.
std::vector<std::string> activeOwnerIds(const domain::Area& area, const std::vector<domain::Person>& people) {
  std::vector<std::string> out;
  for (const std::string& id : domain::areaOwners(area)) {
    const domain::Person* person = findPerson(people, id);
    if (person && mayHoldWork(*person, area.id) && std::ranges::find(out, id) == out.end()) out.push_back(id);
  }
  return out;
}

std::vector<const domain::Person*> giveCandidates(const Item& item, const domain::Area* area,
                                                  const std::vector<domain::Person>& people, std::string_view meId) {
  std::vector<const domain::Person*> out;
  // Only offered when the given area is the item's own; the page passes null for a subject the
  // viewer cannot read.
  if (!area || !item.areaId || area->id != *item.areaId) return out;
  for (const std::string& id : activeOwnerIds(*area, people))
    if (id != meId) out.push_back(findPerson(people, id));
  return out;
}

// Most actions need the viewer to own the item. Example: the owner of an open item that was never
// snoozed may snooze it; once hasSnoozed is set, not again. Hiding is always allowed, withdrawing
// is for the sender until done, and busy is set while any operation is pending.
ActionList actionList(const Item& item, const Viewer& viewer, const ItemOperations& ops, bool hasGiveCandidates) {
  ActionList list;
  bool mine = owns(item, viewer.id);
  bool open = item.state == ItemState::open;
  list.give = mine && open && hasGiveCandidates;
  list.move = mine && open && viewer.member && item.areaId.has_value();
  list.wake = mine && item.state == ItemState::snoozed;
  list.snooze = mine && open && !item.hasSnoozed;
  list.notMine = mine && open;
  list.pin = item.state != ItemState::done;
  list.hide = true;
  list.withdraw = item.senderId == viewer.id && item.state != ItemState::done;
  list.busy = ops.any();
  return list;
}

}  // namespace veltrin::item
