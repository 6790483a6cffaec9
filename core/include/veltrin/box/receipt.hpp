// What the receipt of a sent request says. It describes what this device has
// stored (the item and its queued operations), never a prediction: every
// headline, status and button below is read from the store as it is now.
// Words stay with the page; the receipt carries kinds and names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/store/state.hpp"

namespace veltrin::box {

// First match wins, in this order.
enum class Headline : std::uint8_t {
  not_saved,           // the device could not save
  needs_subject,       // a clarifying question, an open subject choice, or held with nothing waiting
  needs_attention,     // the item's create or reassign operation failed
  finding_subject,     // the create operation waits for the service
  routing_to_subject,  // a reassign operation waits
  yours,               // routed to the person, in their queue
  yours_at,            // routed to the person, reaching the queue at `arriveAt`
  yours_done,          // the person's own, finished
  sent_owner,          // one owner has it
  sent_shared,         // several owners, one will claim it
  routed_to,           // a live subject without an owner to name
  request,             // nothing better is known
};

// The status line, shared with queue rows; first match wins.
enum class ReceiptStatus : std::uint8_t {
  needs_subject, needs_attention, finding_subject, completed, local_preview, scheduled, awaiting_claim, assigned,
};

// What sits under the item's text.
enum class Below : std::uint8_t {
  save_retry,     // "Keep this window open." with the retry
  routing_wait,   // the service is routing: the result will appear here
  arrival,        // the arrival (if any) and the status
};

enum class Arrival : std::uint8_t { none, at, now };

enum class SaveState : std::uint8_t { saving, saved, failed };

// What only the page knows.
struct ReceiptFacts {
  SaveState save = SaveState::saving;
  bool choiceOpen = false;                  // the person is choosing a subject
  bool local = true;                        // a local workspace: routed on this device
  std::optional<std::string> company;       // named only when the device holds several companies
};

struct RouteStep {
  std::string id;
  std::string name;
};

struct Receipt {
  bool gone = false;  // the item is no longer in the store
  Headline headline = Headline::request;
  ReceiptStatus status = ReceiptStatus::assigned;
  Below below = Below::arrival;
  Arrival arrival = Arrival::none;
  std::string subjectName;
  std::string ownerName;
  std::string ownerId;
  std::int64_t ownerCount = 0;
  std::int64_t arriveAt = 0;  // the item's deliverAt, ms
  bool own = false;           // routed to the person themself
  bool routed = false;        // a known live subject
  std::optional<std::string> operationError;  // a failed operation's words
  bool attachments = false;
  bool uploadsPending = false;
  bool canClaim = false;
  bool followInWaiting = false;
  bool viewInWaiting = false;
  bool buttonsEnabled = false;  // Back, View in Waiting and Close wait for the saved store
  // The compact route: the subject's ancestors from the top and the subject;
  // or, for held work with a suggestion the sender may act on, the suggested
  // parent's path and the suggested name last (`suggested`).
  std::vector<RouteStep> route;
  std::optional<std::string> suggested;
};

// The receipt of `itemId` in the store's visible state.
Receipt receiptOf(const store::State& visible, std::string_view itemId, const ReceiptFacts& facts);

}  // namespace veltrin::box
