// The storage interface on one SQLite file: the only place the service's SQL
// is written. Every statement binds its values; no outside text becomes SQL.
#pragma once

#include "database.hpp"
#include "storage.hpp"

namespace veltrin::service {

// Each override takes its meaning from the Storage declaration of the same name, so a change here
// must keep the rules the interface states, such as a second insert with a client-made id failing.
class SqliteStorage final : public Storage {
public:
  // `db` must be migrated (migrate()) and outlive this object.
  explicit SqliteStorage(Database& db) : db_(db) {}

  // The other write methods are called from inside `work`, so that all of one request's writes
  // succeed or fail together.
  Stored<void> transaction(const std::function<Stored<void>()>& work) override;

  Stored<void> insertCompany(const CompanyRow& company) override;
  Stored<std::optional<CompanyRow>> company(std::string_view companyId) override;
  Stored<std::vector<std::string>> companyIds() override;
  // The returned value is the stamp passed on to saveSettings, markMapChanged, putPerson,
  // putSubject, putEvent and `item.version`, so it is taken in the same transaction as the write
  // it stamps.
  Stored<std::int64_t> advanceCursor(std::string_view companyId) override;
  Stored<void> saveSettings(std::string_view companyId, const domain::CompanySettings& settings,
                            std::int64_t seq) override;
  Stored<void> markMapChanged(std::string_view companyId, std::int64_t seq) override;

  Stored<void> putPerson(const domain::Person& person, std::int64_t seq) override;
  Stored<std::vector<domain::Person>> people(std::string_view companyId) override;
  Stored<void> putSubject(const domain::Area& subject, std::int64_t seq) override;
  Stored<std::vector<domain::Area>> subjects(std::string_view companyId) override;

  Stored<void> putItem(const domain::Item& item) override;
  Stored<std::optional<domain::Item>> item(std::string_view companyId, std::string_view itemId) override;
  // With `after` at -1 this returns every item, which syncAnswer uses. liveFrame passes its
  // previous cursor to get only newer versions.
  Stored<std::vector<domain::Item>> items(std::string_view companyId, std::int64_t after) override;
  Stored<std::vector<domain::Item>> liveItems(std::string_view companyId) override;
  Stored<void> putEvent(std::string_view companyId, const domain::ItemEvent& event, std::int64_t seq) override;
  Stored<std::vector<domain::ItemEvent>> events(std::string_view companyId, std::int64_t after) override;
  Stored<std::vector<domain::ItemEvent>> eventsOfItem(std::string_view companyId, std::string_view itemId) override;
  Stored<std::vector<domain::ItemEvent>> replyEvents(std::string_view companyId) override;
  Stored<std::vector<domain::ItemEvent>> subjectEvents(std::string_view companyId) override;
  Stored<std::vector<domain::ItemEvent>> eventsOfItemAfter(std::string_view companyId, std::string_view itemId,
                                                           std::int64_t after) override;
  Stored<std::optional<domain::ItemEvent>> event(std::string_view companyId, std::string_view eventId) override;

  Stored<std::optional<OperationRow>> operation(std::string_view companyId, std::string_view id) override;
  Stored<void> insertOperation(const OperationRow& operation) override;

  Stored<void> insertAttachment(const AttachmentRow& attachment) override;
  // With `withData` false the row comes back without its bytes, so reading an attachment's details
  // does not load its content.
  Stored<std::optional<AttachmentRow>> attachment(std::string_view companyId, std::string_view id,
                                                  bool withData) override;
  Stored<std::vector<AttachmentRow>> attachmentsOfItem(std::string_view companyId, std::string_view itemId) override;

  Stored<void> insertSession(const SessionRow& session) override;
  Stored<std::optional<SessionRow>> session(std::string_view tokenHash) override;
  Stored<void> revokeSession(std::string_view tokenHash, std::string_view at) override;

  Stored<QueuePrefs> queuePrefs(std::string_view companyId, std::string_view personId) override;
  Stored<void> saveQueuePrefs(std::string_view companyId, std::string_view personId, const QueuePrefs& prefs) override;
  Stored<void> insertNotification(const NotificationRow& notification) override;
  Stored<std::vector<NotificationRow>> notifications(std::string_view companyId, std::string_view personId) override;
  // Both outcomes are successes: true for a new receipt, false for a repeat by the same person.
  Stored<bool> insertReceipt(std::string_view companyId, const ReceiptRow& receipt) override;
  Stored<std::vector<ReceiptRow>> receipts(std::string_view companyId) override;

  // This works like insertReceipt: true only for the first claim of `key`.
  Stored<bool> claimSystemRun(std::string_view companyId, std::string_view key, std::string_view at) override;

private:
  // Held by reference, not owned, so the Database must outlive this object. A reference member
  // also makes the class non-copy-assignable.
  Database& db_;
};

}  // namespace veltrin::service
