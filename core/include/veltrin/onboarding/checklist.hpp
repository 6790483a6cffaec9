// The "Finish setting up" checklist: which rows show, which is open, the
// count in its head, and marking rows done (the first time the required rows
// are all done, the checklist counts as finished).
#pragma once

#include <array>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/json.hpp"

namespace veltrin::onboarding {

inline constexpr std::array<std::string_view, 6> kChecklistKeys = {"invite", "talk", "subjects",
                                                                   "delivery", "connect", "computer"};
inline constexpr std::array<std::string_view, 3> kRequiredKeys = {"invite", "subjects", "delivery"};

struct ChecklistState {
  std::vector<std::string> done;
  bool dismissed = false;
  bool finished = false;
  friend bool operator==(const ChecklistState&, const ChecklistState&) = default;
};

std::expected<ChecklistState, std::string> checklistFromJson(const json::Value& value);
json::Value toJson(const ChecklistState& state);
ChecklistState startChecklist(bool detailed);

struct ChecklistFacts {
  bool mayManage = false;      // an admin, or anyone in a local workspace
  bool filtering = false;      // the queue is filtered
  bool talksOffered = false;
  bool otherJoined = false;    // at least one other person has joined
  bool hasSession = false;
};

struct ChecklistView {
  bool shown = false;
  std::vector<std::string> rows;       // visible rows, in order
  std::vector<std::string> doneRows;   // of those, the done ones
  std::optional<std::string> openRow;  // the first not done, never `talk`
  bool allSet = false;
};

ChecklistView checklistView(const std::optional<ChecklistState>& state, const ChecklistFacts& facts);

struct Marked {
  ChecklistState state;
  bool justFinished = false;  // record `setup_finished` now
};

Marked markDone(ChecklistState state, std::string_view key);

}  // namespace veltrin::onboarding
