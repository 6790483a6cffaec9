// The person's own order on top of the rule set: pins, manual positions and
// priorities, from the account's saved lists with the person's unsent outbox
// choices applied, so a change shows at once and the latest one wins.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "veltrin/domain/records.hpp"

namespace veltrin {

// What the queue reads of an outbox entry (`set_order`, `set_pin`,
// `set_priority`; other kinds are carried and ignored).
struct PendingQueueOp {
  std::string kind;
  std::string itemId;
  std::optional<std::string> companyId;  // the account that queued it; absent: this workspace's
  std::optional<std::string> personId;
  bool failed = false;                    // carries an error and waits for the person
  std::vector<std::string> itemIds;       // set_order: the new order (string entries only)
  std::optional<bool> pinned;             // set_pin
  std::optional<domain::Priority> priority;  // set_priority
};

// The parts of the workspace state the preferences are made of.
struct QueuePreferenceSource {
  std::string meId;
  std::span<const domain::Item> items;
  // Saved lists, keyed by account ("companyId:personId").
  std::map<std::string, std::vector<std::string>, std::less<>> personalPins;
  std::map<std::string, std::vector<std::string>, std::less<>> personalOrder;
  std::span<const PendingQueueOp> pending;
};

struct QueuePreferences {
  std::string account;
  std::vector<std::string> pins;
  std::vector<std::string> order;
  std::vector<std::pair<std::string, domain::Priority>> priorities;  // one entry per item, latest choice
};

QueuePreferences queuePreferences(const QueuePreferenceSource& source, std::string_view companyId);

}  // namespace veltrin
