// What every list of the queue screen needs to describe one item as a row:
// the people, subjects and reply counts of the workspace, looked up once per
// screen rather than once per row. My queue, Waiting, "Waiting on others" and
// the Archive all draw their rows through it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "veltrin/queue_screen/rows.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::queue_screen_detail {

// The account's list in a per-account map field ("company:person" → ids).
std::vector<std::string> accountList(const store::State& state, std::string_view field, const std::string& account);

// The tab a work category is counted under.
RowCategory rowCategoryOf(WorkCategory category);

// The company's zone name (the settings' one when set, else the state's).
std::string zoneOf(const store::State& state);

class RowBuilder {
public:
  // `pinned`: the effective pins; the state must outlive the builder.
  RowBuilder(const store::State& visible, std::unordered_set<std::string> pinned);

  // The row of `item` as the person (`meId`) sees it at `now`; the category
  // and the special marks (awaiting reply, waiting) are the caller's.
  Timed<QueueRow> describe(const domain::Item& item, std::int64_t now, Zone tz) const;

  const domain::Person* person(std::string_view id) const;
  bool pinned(std::string_view id) const { return pinned_.contains(std::string(id)); }

private:
  const store::State& state_;
  std::unordered_set<std::string> pinned_;
  std::unordered_map<std::string_view, const domain::Person*> people_;
  std::unordered_map<std::string_view, const domain::Area*> areas_;
  std::unordered_map<std::string_view, std::int64_t> replies_;
  // Times of the replies others wrote, by item: those after the person's
  // `conversationSeen` mark read as new.
  std::unordered_map<std::string_view, std::vector<std::int64_t>> othersReplies_;
  const json::Value* seen_ = nullptr;
};

}  // namespace veltrin::queue_screen_detail
