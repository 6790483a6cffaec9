// What the item page offers the person: the status line, the one primary
// action that fits the item's state, "Reopen", and the list of other actions.
// Each is a rule over the item, the person and the item's queued operations,
// so the page only draws what these answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/box/receipt.hpp"
#include "veltrin/domain/records.hpp"
#include "veltrin/queue_screen/rows.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::item {

// What the page knows about the person looking at the item.
struct Viewer {
  std::string id;
  bool active = false;  // an active person of the company
  bool member = false;  // a member, not an outside collaborator
};

// The item's queued operations as the page reads them.
struct ItemOperations {
  std::vector<const store::PendingOp*> all;  // not local-only, in outbox order
  bool any() const { return !all.empty(); }
  bool has(std::string_view kind) const;
  bool failed(std::string_view kind) const;
  bool anyFailed() const;
  bool clarifying() const;
  // A claim, a change of subject or anything else that may change who is
  // responsible (reactions, pins, order and replies do not).
  bool responsibilityPending() const;
};
ItemOperations operationsFor(const std::vector<store::PendingOp>& pending, std::string_view itemId);
const std::string* operationError(const store::PendingOp& op);

enum class PrimaryKind : std::uint8_t { none, claim, done };
struct PrimaryAction {
  PrimaryKind kind = PrimaryKind::none;
  bool disabled = false;      // claim: while a claim waits
  bool needsOutcome = false;  // done: a decision asks what was decided
  bool agentActive = false;   // done: "Complete manually" while an agent works on it
};
PrimaryAction primaryAction(const domain::Item& item, const Viewer& viewer, const ItemOperations& ops,
                            bool agentActive);

// "Reopen": the sender, once, within seven days of the close.
bool offersReopen(const domain::Item& item, const Viewer& viewer, std::int64_t now);

// The queue row's status line for the item: who has it, and until when it sleeps.
struct ItemStatus {
  StatusKind kind = StatusKind::awaiting_owner;
  std::optional<std::string> ownerName;
  std::optional<std::int64_t> snoozedUntil;
};

enum class StatusLineKind : std::uint8_t { scheduledFor, receipt, queue };
struct StatusLine {
  StatusLineKind kind = StatusLineKind::queue;
  std::string ownerName;  // scheduledFor
  box::ReceiptStatus receipt = box::ReceiptStatus::assigned;
  ItemStatus queue;       // the queue row's status line
};
// `receipt` is the item's receipt status (the Box's), used while an operation
// of the item failed, asks for clarification or changes its subject.
StatusLine statusLine(const domain::Item& item, const Viewer& viewer, const ItemOperations& ops,
                      const std::vector<domain::Person>& people, box::ReceiptStatus receipt);

// The people a responsible person may give the item to: the subject's other
// active owners (a collaborator only with access to the subject).
std::vector<const domain::Person*> giveCandidates(const domain::Item& item, const domain::Area* area,
                                                  const std::vector<domain::Person>& people, std::string_view meId);
// Every active owner of a subject who may hold its work.
std::vector<std::string> activeOwnerIds(const domain::Area& area, const std::vector<domain::Person>& people);

struct ActionList {
  bool give = false;
  bool move = false;
  bool wake = false;
  bool snooze = false;
  bool notMine = false;
  bool pin = false;
  bool hide = true;
  bool withdraw = false;
  bool busy = false;  // another operation of the item waits: changing buttons are disabled
};
ActionList actionList(const domain::Item& item, const Viewer& viewer, const ItemOperations& ops,
                      bool hasGiveCandidates);

}  // namespace veltrin::item
