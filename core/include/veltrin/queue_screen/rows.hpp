// What the queue screen shows: My queue (the work that needs the person now)
// and Waiting (the open work the person sent), as rows ready to be drawn.
// Words stay with the page; the rows carry kinds, names and instants so the
// page can say them in the person's language.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/queue/filter.hpp"
#include "veltrin/queue_screen/arrange.hpp"
#include "veltrin/store/state.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

// An item's text as a row shows it: the first sentence (or line) as the
// title, keeping its punctuation, and the rest as the preview.
struct TitleAndPreview {
  std::string title;
  std::string preview;
};
TitleAndPreview splitTitle(std::string_view text);

// The due column. Days late are counted in company-local calendar days.
enum class DueKind { completed, none, overdue_today, overdue, today, upcoming };
struct DueLabel {
  DueKind kind = DueKind::none;
  std::int64_t days = 0;  // overdue: local days late
  std::int64_t at = 0;    // the deadline, or the close time when completed
};
Timed<DueLabel> dueLabel(const domain::Item& item, std::int64_t now, Zone tz);

// When a row was written, by the company-local calendar day.
enum class WrittenKind { today, yesterday, weekday, date };
struct WrittenLabel {
  WrittenKind kind = WrittenKind::date;
  std::int64_t at = 0;
};
Timed<WrittenLabel> writtenLabel(std::int64_t at, std::int64_t now, Zone tz);

// The tab a row is counted under; My queue adds `reply` in front.
enum class RowCategory { reply, decide, answer, do_, claim, fyi };
inline constexpr std::array<std::string_view, 6> ROW_CATEGORIES = {"reply", "decide", "answer", "do", "claim", "fyi"};
std::optional<RowCategory> rowCategoryFromName(std::string_view name);

enum class StatusKind { completed, needs_subject, scheduled, awaiting_owner, with_you, with_owner, with_unknown };
enum class SubjectKind { needs_subject, named, restricted, none };

// The status line's kind for `item` as `personId` sees it; `ownerKnown` says
// whether the owner is a person of the workspace.
StatusKind statusKindOf(const domain::Item& item, std::string_view personId, bool ownerKnown);

// Arrange moves a row only within its section; rows that are not queue work
// (awaiting replies, other lists) belong to none.
enum class RowSection { none, pinned, unpinned };

struct QueueRow {
  const domain::Item* item = nullptr;
  RowCategory category = RowCategory::do_;
  bool awaitingReply = false;    // a sent request whose owner replied last
  bool waitingOnOthers = false;  // in the folded "Waiting on others" list
  RowSection section = RowSection::none;
  std::string replyAuthorName;   // awaiting reply: who answered
  bool replyIsQuestion = false;
  TitleAndPreview text;
  std::optional<std::string> senderName;  // nullopt: a former colleague
  bool sentByMe = false;
  std::optional<std::string> ownerName;   // nullopt: no owner, or unknown
  SubjectKind subject = SubjectKind::none;
  std::string subjectName;
  StatusKind status = StatusKind::awaiting_owner;
  std::optional<std::int64_t> snoozedUntil;
  std::int64_t replies = 0;
  std::int64_t newReplies = 0;  // from others, after the person last had the conversation on screen
  bool pinned = false;
  bool pinWaiting = false;  // a pin change of the person's is still on its way
  DueLabel due;
  WrittenLabel written;
  // What the list's keys and buttons may do with the row.
  bool canFinish = false;
  bool canSendBack = false;
  bool canSnooze = false;
  bool closeIt = false;  // "Close it" beside an awaiting reply
};

struct QueueScreenRequest {
  WorkMode mode = WorkMode::queue;
  std::optional<RowCategory> category;  // nullopt: all
  std::string query;
  std::int64_t now = 0;
  // The filter panel: "Show" (My queue) or "Lifecycle" (Waiting), "Subject",
  // and Waiting's "Responsible person" (text in the owner's name).
  QueueStatus status = QueueStatus::all;
  std::optional<std::string> subject;
  std::string owner;
  // Only the totals and counts (the rail's badge): no row is described.
  bool countsOnly = false;
};

// A subject the panel offers: one that holds items of the list.
struct SubjectOption {
  std::string id;
  std::string path;
};

// "Veltrin for you": sent work someone else finished within the last day.
inline constexpr std::int64_t FOR_YOU_WINDOW_MS = 24LL * 60 * 60 * 1000;
inline constexpr std::size_t FOR_YOU_LIMIT = 5;
struct FinishedForYou {
  const domain::Item* item = nullptr;
  std::string title;
  std::optional<std::string> finisherName;  // nullopt: a former colleague
  std::int64_t closedAt = 0;
};

// "Waiting on others": the rest of the person's open sent work.
inline constexpr std::size_t WAITING_ON_OTHERS_LIMIT = 20;
struct WaitingOnOthers {
  std::vector<QueueRow> rows;  // at most WAITING_ON_OTHERS_LIMIT
  std::int64_t count = 0;
  std::int64_t late = 0;
};

struct QueueScreen {
  std::vector<QueueRow> rows;  // after the category and the search
  std::int64_t total = 0;      // before either
  // Per tab, among the rows that pass the search: all, then ROW_CATEGORIES.
  std::array<std::int64_t, 7> counts{};
  std::vector<const domain::Item*> snoozed;  // My queue: the person's snoozed work
  std::string timezone;
  std::vector<SubjectOption> subjects;  // by path
  std::int64_t activeFilters = 0;       // set in the panel (not the search or the tab)
  bool filtering = false;               // any filter, the search or a tab
  std::vector<FinishedForYou> forYou;   // My queue only, newest first
  WaitingOnOthers waiting;              // My queue only
  bool orderBlocked = false;            // a refused order change waits for the person
  // Pin and order changes the service refused, with their words.
  std::optional<FailedPreference> orderError;
  std::vector<FailedPreference> pinErrors;
};

// The screen from the store's visible state, which must outlive the rows
// (they point into it). Hidden conversations count nowhere.
Timed<QueueScreen> queueScreen(const store::State& visible, const QueueScreenRequest& request, const Host& host);

}  // namespace veltrin
