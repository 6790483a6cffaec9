// Everything the service keeps, behind one interface. The handlers and the
// scheduler speak only these calls; the SQL lives in the backend that
// implements them (SqliteStorage today). A second backend implements the same
// calls with the same meanings:
// - Every write that belongs to one request runs inside `transaction`.
// - Ids that a client makes (operations, attachments, items) are unique keys:
//   inserting a second row with one of them fails instead of acting twice.
// - Item `version`, event `seq` and the map and settings stamps all count on
//   the company's cursor, which `advanceCursor` raises by one per change.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <veltrin/domain/records.hpp>
#include <veltrin/json.hpp>

namespace veltrin::service {

struct StorageError {
  std::string message;
};

template <class T>
using Stored = std::expected<T, StorageError>;

struct CompanyRow {
  std::string id;
  domain::CompanySettings settings;  // carries the name and time zone too
  std::int64_t cursor = 0;           // the last value handed out
  std::int64_t mapSeq = 0;           // cursor of the last change of subjects or people
  std::int64_t settingsSeq = 0;      // cursor of the last change of the settings
  std::string createdAt;
};

struct SessionRow {
  std::string tokenHash;  // hex SHA-256 of the bearer token; the token itself is never kept
  std::string companyId;
  std::string personId;
  std::string createdAt;
  std::string expiresAt;  // empty: no fixed end
};

// The first answer to an operation id, given again to every repeat.
struct OperationRow {
  std::string companyId;
  std::string id;
  std::string personId;
  std::string kind;
  std::string itemId;
  std::string requestHash;
  std::string status;
  json::Value result;
  std::int64_t seq = 0;
  std::string createdAt;
};

struct AttachmentRow {
  std::string companyId;
  std::string id;
  std::string itemId;
  std::string personId;
  std::string filename;  // as the person named it; never used as a path
  std::string contentType;
  std::int64_t bytes = 0;
  std::string uploadedAt;
  std::int64_t seq = 0;
  std::string data;
};

struct QueuePrefs {
  std::vector<std::string> orderedItemIds;
  std::vector<std::string> pinnedItemIds;
};

struct NotificationRow {
  std::string companyId;
  std::string id;
  std::string personId;
  std::string itemId;
  std::string at;
  std::string kind;  // reply, mention, veltrin, handed
};

struct ReceiptRow {
  std::string eventId;
  std::string personId;  // who received or read the reply
  std::string kind;      // delivered or read
  std::string at;
};

class Storage {
public:
  virtual ~Storage() = default;

  // Runs `work` as one unit: all of its writes count, or none.
  virtual Stored<void> transaction(const std::function<Stored<void>()>& work) = 0;

  // ---- Companies ----
  virtual Stored<void> insertCompany(const CompanyRow& company) = 0;
  virtual Stored<std::optional<CompanyRow>> company(std::string_view companyId) = 0;
  virtual Stored<std::vector<std::string>> companyIds() = 0;
  // The company's next cursor value, strictly above every earlier one.
  virtual Stored<std::int64_t> advanceCursor(std::string_view companyId) = 0;
  virtual Stored<void> saveSettings(std::string_view companyId, const domain::CompanySettings& settings,
                                    std::int64_t seq) = 0;
  virtual Stored<void> markMapChanged(std::string_view companyId, std::int64_t seq) = 0;

  // ---- People and subjects ----
  virtual Stored<void> putPerson(const domain::Person& person, std::int64_t seq) = 0;
  virtual Stored<std::vector<domain::Person>> people(std::string_view companyId) = 0;
  virtual Stored<void> putSubject(const domain::Area& subject, std::int64_t seq) = 0;
  virtual Stored<std::vector<domain::Area>> subjects(std::string_view companyId) = 0;

  // ---- Items and events ----
  // Inserts or replaces; `item.version` is the cursor value of this change.
  virtual Stored<void> putItem(const domain::Item& item) = 0;
  virtual Stored<std::optional<domain::Item>> item(std::string_view companyId, std::string_view itemId) = 0;
  // Items whose version is above `after` (-1: every item).
  virtual Stored<std::vector<domain::Item>> items(std::string_view companyId, std::int64_t after) = 0;
  // Items that are not done: what the scheduler looks at.
  virtual Stored<std::vector<domain::Item>> liveItems(std::string_view companyId) = 0;
  virtual Stored<void> putEvent(std::string_view companyId, const domain::ItemEvent& event, std::int64_t seq) = 0;
  virtual Stored<std::vector<domain::ItemEvent>> events(std::string_view companyId, std::int64_t after) = 0;
  virtual Stored<std::vector<domain::ItemEvent>> eventsOfItem(std::string_view companyId, std::string_view itemId) = 0;
  // Every reply event of the company (what receipts are about).
  virtual Stored<std::vector<domain::ItemEvent>> replyEvents(std::string_view companyId) = 0;
  // Every routed and reassigned event of the company, oldest first: how its
  // items came to their subjects (what the company's router learns from).
  virtual Stored<std::vector<domain::ItemEvent>> subjectEvents(std::string_view companyId) = 0;
  // The item's events written after the cursor value `after`.
  virtual Stored<std::vector<domain::ItemEvent>> eventsOfItemAfter(std::string_view companyId, std::string_view itemId,
                                                                   std::int64_t after) = 0;
  virtual Stored<std::optional<domain::ItemEvent>> event(std::string_view companyId, std::string_view eventId) = 0;

  // ---- Idempotent requests ----
  virtual Stored<std::optional<OperationRow>> operation(std::string_view companyId, std::string_view id) = 0;
  virtual Stored<void> insertOperation(const OperationRow& operation) = 0;

  // ---- Files ----
  virtual Stored<void> insertAttachment(const AttachmentRow& attachment) = 0;
  // Without `withData` the row's data stays empty.
  virtual Stored<std::optional<AttachmentRow>> attachment(std::string_view companyId, std::string_view id,
                                                          bool withData) = 0;
  virtual Stored<std::vector<AttachmentRow>> attachmentsOfItem(std::string_view companyId,
                                                               std::string_view itemId) = 0;

  // ---- Sessions ----
  virtual Stored<void> insertSession(const SessionRow& session) = 0;
  // A session that exists and was not revoked.
  virtual Stored<std::optional<SessionRow>> session(std::string_view tokenHash) = 0;
  virtual Stored<void> revokeSession(std::string_view tokenHash, std::string_view at) = 0;

  // ---- Per person ----
  virtual Stored<QueuePrefs> queuePrefs(std::string_view companyId, std::string_view personId) = 0;
  virtual Stored<void> saveQueuePrefs(std::string_view companyId, std::string_view personId,
                                      const QueuePrefs& prefs) = 0;
  virtual Stored<void> insertNotification(const NotificationRow& notification) = 0;
  virtual Stored<std::vector<NotificationRow>> notifications(std::string_view companyId,
                                                             std::string_view personId) = 0;
  // False when this person already gave this receipt.
  virtual Stored<bool> insertReceipt(std::string_view companyId, const ReceiptRow& receipt) = 0;
  virtual Stored<std::vector<ReceiptRow>> receipts(std::string_view companyId) = 0;

  // ---- System actions ----
  // Records that the scheduler did `key` (e.g. one delivery window); false
  // when it had been done before, so nothing is done twice.
  virtual Stored<bool> claimSystemRun(std::string_view companyId, std::string_view key, std::string_view at) = 0;
};

}  // namespace veltrin::service
