// A row of the queue screen as it crosses the boundary: kinds by name, instants
// in milliseconds, words left to the page.
#include "row_json.hpp"

namespace veltrin {

namespace {

constexpr std::string_view kDueKinds[] = {"completed", "none", "overdueToday", "overdue", "today", "upcoming"};
constexpr std::string_view kWrittenKinds[] = {"today", "yesterday", "weekday", "date"};
constexpr std::string_view kStatusKinds[] = {"completed", "needsSubject", "scheduled", "awaitingOwner",
                                             "withYou", "withOwner", "withUnknown"};
constexpr std::string_view kSubjectKinds[] = {"needsSubject", "named", "restricted", "none"};
constexpr std::string_view kSections[] = {"none", "pinned", "unpinned"};

template <class E, std::size_t N>
json::Value nameOf(const std::string_view (&names)[N], E value) {
  return std::string(names[static_cast<std::size_t>(value)]);
}

json::Value optionalText(const std::optional<std::string>& text) {
  return text ? json::Value(*text) : json::Value(nullptr);
}

}  // namespace

json::Value rowJson(const QueueRow& row) {
  const domain::Item& item = *row.item;
  return json::Object{
      {"id", item.id},
      {"category", std::string(ROW_CATEGORIES[static_cast<std::size_t>(row.category)])},
      {"awaitingReply", row.awaitingReply},
      {"replyAuthorName", row.replyAuthorName},
      {"title", row.text.title},
      {"preview", row.text.preview},
      {"body", item.body},
      {"state", std::string(domain::wireName(item.state))},
      {"senderName", optionalText(row.senderName)},
      {"sentByMe", row.sentByMe},
      {"ownerName", optionalText(row.ownerName)},
      {"subject", nameOf(kSubjectKinds, row.subject)},
      {"subjectName", row.subjectName},
      {"status", nameOf(kStatusKinds, row.status)},
      {"snoozedUntil", row.snoozedUntil ? json::Value(*row.snoozedUntil) : json::Value(nullptr)},
      {"private", item.visibility.valueOr(domain::Visibility::public_) == domain::Visibility::private_},
      {"urgent", item.urgent},
      {"replies", row.replies},
      {"newReplies", row.newReplies},
      {"pinned", row.pinned},
      {"pinWaiting", row.pinWaiting},
      {"waitingOnOthers", row.waitingOnOthers},
      {"section", nameOf(kSections, row.section)},
      {"due", json::Object{{"kind", nameOf(kDueKinds, row.due.kind)}, {"days", row.due.days}, {"at", row.due.at}}},
      {"written", json::Object{{"kind", nameOf(kWrittenKinds, row.written.kind)}, {"at", row.written.at}}},
      {"canFinish", row.canFinish},
      {"canSendBack", row.canSendBack},
      {"canSnooze", row.canSnooze},
      {"closeIt", row.closeIt},
  };
}

}  // namespace veltrin
