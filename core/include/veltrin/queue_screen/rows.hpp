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

struct QueueRow {
  const domain::Item* item = nullptr;
  RowCategory category = RowCategory::do_;
  bool awaitingReply = false;    // a sent request whose owner replied last
  std::string replyAuthorName;   // awaiting reply: who answered
  bool replyIsQuestion = false;
  TitleAndPreview text;
  std::optional<std::string> senderName;  // nullopt: a former colleague
  std::optional<std::string> ownerName;   // nullopt: no owner, or unknown
  SubjectKind subject = SubjectKind::none;
  std::string subjectName;
  StatusKind status = StatusKind::awaiting_owner;
  std::optional<std::int64_t> snoozedUntil;
  std::int64_t replies = 0;
  bool pinned = false;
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
};

struct QueueScreen {
  std::vector<QueueRow> rows;  // after the category and the search
  std::int64_t total = 0;      // before either
  // Per tab, among the rows that pass the search: all, then ROW_CATEGORIES.
  std::array<std::int64_t, 7> counts{};
  std::vector<const domain::Item*> snoozed;  // My queue: the person's snoozed work
  std::string timezone;
};

// The screen from the store's visible state, which must outlive the rows
// (they point into it). Hidden conversations count nowhere.
Timed<QueueScreen> queueScreen(const store::State& visible, const QueueScreenRequest& request, const Host& host);

}  // namespace veltrin
