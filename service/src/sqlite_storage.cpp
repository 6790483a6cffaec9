/*
 * Implements the storage interface on a SQLite database held in db_. Each method prepares one SQL
 * statement, binds its parameters, steps the rows and turns every DbError into a StorageError
 * through failed. Domain records are kept as JSON text in a `record` column, and a few fields are
 * copied into their own columns so queries can filter and order without parsing. Reads parse that
 * text back with fromJson, and an unreadable row fails the whole read. Several writes use INSERT
 * OR IGNORE with RETURNING 1, which reports whether a row was actually added. transaction runs a
 * callback inside one database transaction and keeps the callback's own error.
 */
#include "sqlite_storage.hpp"

#include <veltrin/domain/records.hpp>

namespace veltrin::service {

namespace {

using domain::Area;
using domain::Item;
using domain::ItemEvent;
using domain::Person;

// Keeps only the message of the database error.
std::unexpected<StorageError> failed(const DbError& error) { return std::unexpected(StorageError{error.message}); }

// Wraps Database::prepare so that callers receive a StorageError.
Stored<Statement> prepare(Database& db, std::string_view sql) {
  auto statement = db.prepare(sql);
  if (!statement) return failed(statement.error());
  return std::move(*statement);
}

// Runs the statement and converts any database error.
Stored<void> run(Statement& statement) {
  auto done = statement.run();
  if (!done) return failed(done.error());
  return {};
}

// A stored record's JSON read back into its type. A row that no longer reads
// is a storage fault, reported rather than skipped.
template <class R>
Stored<R> record(const std::string& text) {
  auto value = json::parse(text);
  // Separate messages tell text that is not JSON apart from JSON that does not fit the record
  // type.
  if (!value) return std::unexpected(StorageError{"a stored record is not JSON: " + value.error().message});
  auto read = domain::fromJson<R>(*value);
  if (!read) return std::unexpected(StorageError{"a stored record does not read: " + read.error()});
  return std::move(*read);
}

// Every row of a one-column query of records.
template <class R>
Stored<std::vector<R>> records(Statement& statement) {
  std::vector<R> out;
  for (;;) {
    // step yields false once the rows are exhausted. The first unreadable row aborts the read, and
    // the rows gathered so far are dropped.
    auto row = statement.step();
    if (!row) return failed(row.error());
    if (!*row) return out;
    auto read = record<R>(statement.columnText(0));
    if (!read) return std::unexpected(read.error());
    out.push_back(std::move(*read));
  }
}

// Reads at most the first row. No row gives an empty optional, which callers can tell apart from
// an error.
template <class R>
Stored<std::optional<R>> oneRecord(Statement& statement) {
  auto row = statement.step();
  if (!row) return failed(row.error());
  if (!*row) return std::optional<R>{};
  auto read = record<R>(statement.columnText(0));
  if (!read) return std::unexpected(read.error());
  return std::optional<R>(std::move(*read));
}

// Serialises ids as a JSON array string for a text column, for example ["i1","i2"].
std::string idList(const std::vector<std::string>& ids) {
  json::Array array;
  for (const auto& id : ids) array.emplace_back(id);
  return json::dump(array);
}

// Deliberately lenient, unlike record: text that does not parse or is not an array gives an empty
// list, and non-string entries are dropped, so ["a",3,"b"] gives a and b.
std::vector<std::string> readIdList(const std::string& text) {
  std::vector<std::string> out;
  auto value = json::parse(text);
  if (!value || !value->asArray()) return out;
  for (const auto& v : *value->asArray())
    if (v.asString()) out.push_back(*v.asString());
  return out;
}

// The order must match the column indexes in attachmentOf. data is left out so that attachment can
// append it as column 9 only when it is wanted.
constexpr std::string_view kAttachmentColumns =
    "company_id, id, item_id, person_id, filename, content_type, bytes, uploaded_at, seq";

// Leaves data empty; only attachment fills it, and only on request.
AttachmentRow attachmentOf(const Statement& s) {
  AttachmentRow row;
  row.companyId = s.columnText(0);
  row.id = s.columnText(1);
  row.itemId = s.columnText(2);
  row.personId = s.columnText(3);
  row.filename = s.columnText(4);
  row.contentType = s.columnText(5);
  row.bytes = s.columnInt(6);
  row.uploadedAt = s.columnText(7);
  row.seq = s.columnInt(8);
  return row;
}

}  // namespace

// If work fails, its StorageError is stored in `inner` and a DbError is returned so that
// db_.transaction sees a failure. `inner` is checked first because, in that case, `done` fails
// too, and the caller should get the original error rather than the rewrapped one.
Stored<void> SqliteStorage::transaction(const std::function<Stored<void>()>& work) {
  std::optional<StorageError> inner;
  auto done = db_.transaction([&]() -> std::expected<void, DbError> {
    auto result = work();
    if (result) return {};
    inner = result.error();
    return std::unexpected(DbError{result.error().message});
  });
  if (inner) return std::unexpected(*inner);
  if (!done) return failed(done.error());
  return {};
}

// ---- Companies ----

Stored<void> SqliteStorage::insertCompany(const CompanyRow& company) {
  // A plain INSERT, so an existing id is an error. The name is stored in its own column and also
  // inside the settings JSON, and the cursor goes into change_seq.
  auto s = prepare(db_,
                   "INSERT INTO companies (id, name, settings, change_seq, map_seq, settings_seq, created_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!s) return std::unexpected(s.error());
  s->bind(1, company.id)
      .bind(2, company.settings.name)
      .bind(3, json::dump(domain::toJson(company.settings)))
      .bind(4, company.cursor)
      .bind(5, company.mapSeq)
      .bind(6, company.settingsSeq)
      .bind(7, company.createdAt);
  return run(*s);
}

// Stored settings that no longer read make this an error rather than a missing company.
Stored<std::optional<CompanyRow>> SqliteStorage::company(std::string_view companyId) {
  auto s = prepare(db_, "SELECT id, settings, change_seq, map_seq, settings_seq, created_at FROM companies WHERE id = ?1");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  auto row = s->step();
  if (!row) return failed(row.error());
  if (!*row) return std::optional<CompanyRow>{};
  CompanyRow company;
  company.id = s->columnText(0);
  auto settings = record<domain::CompanySettings>(s->columnText(1));
  if (!settings) return std::unexpected(settings.error());
  company.settings = std::move(*settings);
  company.cursor = s->columnInt(2);
  company.mapSeq = s->columnInt(3);
  company.settingsSeq = s->columnInt(4);
  company.createdAt = s->columnText(5);
  return std::optional<CompanyRow>(std::move(company));
}

// Sorted by id so the order is stable.
Stored<std::vector<std::string>> SqliteStorage::companyIds() {
  auto s = prepare(db_, "SELECT id FROM companies ORDER BY id");
  if (!s) return std::unexpected(s.error());
  std::vector<std::string> out;
  for (;;) {
    auto row = s->step();
    if (!row) return failed(row.error());
    if (!*row) return out;
    out.push_back(s->columnText(0));
  }
}

// Increments and returns the new value in one statement; a change_seq of 7 returns 8. A company
// with no row gives "no such company".
Stored<std::int64_t> SqliteStorage::advanceCursor(std::string_view companyId) {
  auto s = prepare(db_, "UPDATE companies SET change_seq = change_seq + 1 WHERE id = ?1 RETURNING change_seq");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  auto row = s->step();
  if (!row) return failed(row.error());
  if (!*row) return std::unexpected(StorageError{"no such company"});
  std::int64_t seq = s->columnInt(0);
  // After the returned row is read, the statement is driven to completion, and a failure there is
  // still reported.
  if (auto rest = s->run(); !rest) return failed(rest.error());
  return seq;
}

// The name column is rewritten together with the settings JSON so the two stay equal. settings_seq
// is taken from the caller, not computed here.
Stored<void> SqliteStorage::saveSettings(std::string_view companyId, const domain::CompanySettings& settings,
                                         std::int64_t seq) {
  auto s = prepare(db_, "UPDATE companies SET name = ?2, settings = ?3, settings_seq = ?4 WHERE id = ?1");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, settings.name).bind(3, json::dump(domain::toJson(settings))).bind(4, seq);
  return run(*s);
}

// Records the caller's sequence number as the point at which the map last changed.
Stored<void> SqliteStorage::markMapChanged(std::string_view companyId, std::int64_t seq) {
  auto s = prepare(db_, "UPDATE companies SET map_seq = ?2 WHERE id = ?1");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, seq);
  return run(*s);
}

// ---- People and subjects ----

Stored<void> SqliteStorage::putPerson(const Person& person, std::int64_t seq) {
  // Upsert keyed on company and id; company_id and id never change on conflict. The email column
  // is lowercased in SQL while the JSON record keeps the original spelling, and an active person
  // has a null deactivated_at.
  auto s = prepare(db_,
                   "INSERT INTO people (company_id, id, email, deactivated_at, record, version)"
                   " VALUES (?1, ?2, lower(?3), ?4, ?5, ?6)"
                   " ON CONFLICT (company_id, id) DO UPDATE SET email = excluded.email,"
                   " deactivated_at = excluded.deactivated_at, record = excluded.record, version = excluded.version");
  if (!s) return std::unexpected(s.error());
  s->bind(1, person.companyId).bind(2, person.id).bind(3, person.email);
  if (person.deactivatedAt) s->bind(4, *person.deactivatedAt);
  else s->bindNull(4);
  s->bind(5, json::dump(domain::toJson(person))).bind(6, seq);
  return run(*s);
}

// Ordered by rowid. An upsert updates the row in place, so people stay in the order they were
// first inserted.
Stored<std::vector<Person>> SqliteStorage::people(std::string_view companyId) {
  auto s = prepare(db_, "SELECT record FROM people WHERE company_id = ?1 ORDER BY rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  return records<Person>(*s);
}

// A subject without a parent, or one that is not archived, gets NULL in that column.
Stored<void> SqliteStorage::putSubject(const Area& subject, std::int64_t seq) {
  auto s = prepare(db_,
                   "INSERT INTO subjects (company_id, id, parent_id, archived_at, record, version)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
                   " ON CONFLICT (company_id, id) DO UPDATE SET parent_id = excluded.parent_id,"
                   " archived_at = excluded.archived_at, record = excluded.record, version = excluded.version");
  if (!s) return std::unexpected(s.error());
  s->bind(1, subject.companyId).bind(2, subject.id);
  if (subject.parentId.hasValue()) s->bind(3, *subject.parentId);
  else s->bindNull(3);
  if (subject.archivedAt) s->bind(4, *subject.archivedAt);
  else s->bindNull(4);
  s->bind(5, json::dump(domain::toJson(subject))).bind(6, seq);
  return run(*s);
}

Stored<std::vector<Area>> SqliteStorage::subjects(std::string_view companyId) {
  auto s = prepare(db_, "SELECT record FROM subjects WHERE company_id = ?1 ORDER BY rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  return records<Area>(*s);
}

// ---- Items and events ----

Stored<void> SqliteStorage::putItem(const Item& item) {
  // sender_id is written only on first insert and never updated. State and visibility are stored
  // as wire names so SQL can filter on them, and the version comes from the item itself rather
  // than from a parameter.
  auto s = prepare(db_,
                   "INSERT INTO items (company_id, id, sender_id, owner_id, area_id, state, visibility, record, version)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
                   " ON CONFLICT (company_id, id) DO UPDATE SET owner_id = excluded.owner_id,"
                   " area_id = excluded.area_id, state = excluded.state, visibility = excluded.visibility,"
                   " record = excluded.record, version = excluded.version");
  if (!s) return std::unexpected(s.error());
  s->bind(1, item.companyId).bind(2, item.id).bind(3, item.senderId);
  if (item.ownerId) s->bind(4, *item.ownerId);
  else s->bindNull(4);
  if (item.areaId) s->bind(5, *item.areaId);
  else s->bindNull(5);
  s->bind(6, domain::wireName(item.state))
      .bind(7, domain::wireName(domain::visibilityOf(item)))
      .bind(8, json::dump(domain::toJson(item)))
      .bind(9, item.version);
  return run(*s);
}

// Looks up a single item by company and id, giving an empty optional when there is no such row.
Stored<std::optional<Item>> SqliteStorage::item(std::string_view companyId, std::string_view itemId) {
  auto s = prepare(db_, "SELECT record FROM items WHERE company_id = ?1 AND id = ?2");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, itemId);
  return oneRecord<Item>(*s);
}

// Returns only items whose version is above `after`, ascending, so passing the highest version
// already seen returns just the newer ones; after = 5 starts at version 6.
Stored<std::vector<Item>> SqliteStorage::items(std::string_view companyId, std::int64_t after) {
  auto s = prepare(db_, "SELECT record FROM items WHERE company_id = ?1 AND version > ?2 ORDER BY version");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, after);
  return records<Item>(*s);
}

// Filters on the stored wire name, so it depends on the done state being written as 'done'.
Stored<std::vector<Item>> SqliteStorage::liveItems(std::string_view companyId) {
  auto s = prepare(db_, "SELECT record FROM items WHERE company_id = ?1 AND state <> 'done' ORDER BY version");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  return records<Item>(*s);
}

// On conflict only seq and record change; item_id, kind and created_at keep their first values.
Stored<void> SqliteStorage::putEvent(std::string_view companyId, const ItemEvent& event, std::int64_t seq) {
  auto s = prepare(db_,
                   "INSERT INTO events (company_id, id, item_id, kind, seq, created_at, record)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"
                   " ON CONFLICT (company_id, id) DO UPDATE SET seq = excluded.seq, record = excluded.record");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId)
      .bind(2, event.id)
      .bind(3, event.itemId)
      .bind(4, domain::wireName(event.kind))
      .bind(5, seq)
      .bind(6, event.createdAt)
      .bind(7, json::dump(domain::toJson(event)));
  return run(*s);
}

Stored<std::vector<ItemEvent>> SqliteStorage::events(std::string_view companyId, std::int64_t after) {
  // rowid breaks ties, so events sharing one seq keep their insertion order.
  auto s = prepare(db_, "SELECT record FROM events WHERE company_id = ?1 AND seq > ?2 ORDER BY seq, rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, after);
  return records<ItemEvent>(*s);
}

Stored<std::vector<ItemEvent>> SqliteStorage::eventsOfItem(std::string_view companyId, std::string_view itemId) {
  // All events of one item in the same seq-then-insertion order.
  auto s = prepare(db_, "SELECT record FROM events WHERE company_id = ?1 AND item_id = ?2 ORDER BY seq, rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, itemId);
  return records<ItemEvent>(*s);
}

Stored<std::vector<ItemEvent>> SqliteStorage::replyEvents(std::string_view companyId) {
  // Selects by the stored wire name 'reply'.
  auto s = prepare(db_, "SELECT record FROM events WHERE company_id = ?1 AND kind = 'reply' ORDER BY seq, rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  return records<ItemEvent>(*s);
}

Stored<std::vector<ItemEvent>> SqliteStorage::subjectEvents(std::string_view companyId) {
  // Only the events whose stored kind is 'routed' or 'reassigned'.
  auto s = prepare(db_,
                   "SELECT record FROM events WHERE company_id = ?1 AND kind IN ('routed', 'reassigned') "
                   "ORDER BY seq, rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  return records<ItemEvent>(*s);
}

Stored<std::vector<ItemEvent>> SqliteStorage::eventsOfItemAfter(std::string_view companyId, std::string_view itemId,
                                                                std::int64_t after) {
  // Events of one item with seq above `after`, ordered as above.
  auto s = prepare(db_,
                   "SELECT record FROM events WHERE company_id = ?1 AND item_id = ?2 AND seq > ?3 ORDER BY seq, rowid");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, itemId).bind(3, after);
  return records<ItemEvent>(*s);
}

Stored<std::optional<ItemEvent>> SqliteStorage::event(std::string_view companyId, std::string_view eventId) {
  // Looks up a single event by id, giving an empty optional when it is absent.
  auto s = prepare(db_, "SELECT record FROM events WHERE company_id = ?1 AND id = ?2");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, eventId);
  return oneRecord<ItemEvent>(*s);
}

// ---- Idempotent requests ----

Stored<std::optional<OperationRow>> SqliteStorage::operation(std::string_view companyId, std::string_view id) {
  auto s = prepare(db_,
                   "SELECT company_id, id, person_id, kind, item_id, request_hash, status, result, seq, created_at"
                   " FROM operations WHERE company_id = ?1 AND id = ?2");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, id);
  auto row = s->step();
  if (!row) return failed(row.error());
  if (!*row) return std::optional<OperationRow>{};
  OperationRow op;
  op.companyId = s->columnText(0);
  op.id = s->columnText(1);
  op.personId = s->columnText(2);
  op.kind = s->columnText(3);
  op.itemId = s->columnText(4);
  op.requestHash = s->columnText(5);
  op.status = s->columnText(6);
  // The result is read leniently: text that does not parse becomes a default-constructed Value
  // instead of an error.
  auto result = json::parse(s->columnText(7));
  op.result = result ? std::move(*result) : json::Value();
  op.seq = s->columnInt(8);
  op.createdAt = s->columnText(9);
  return std::optional<OperationRow>(std::move(op));
}

Stored<void> SqliteStorage::insertOperation(const OperationRow& op) {
  auto s = prepare(db_,
                   "INSERT INTO operations (company_id, id, person_id, kind, item_id, request_hash, status, result,"
                   " seq, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  if (!s) return std::unexpected(s.error());
  // The result is stored as dumped JSON and read back by operation.
  s->bind(1, op.companyId)
      .bind(2, op.id)
      .bind(3, op.personId)
      .bind(4, op.kind)
      .bind(5, op.itemId)
      .bind(6, op.requestHash)
      .bind(7, op.status)
      .bind(8, json::dump(op.result))
      .bind(9, op.seq)
      .bind(10, op.createdAt);
  return run(*s);
}

// ---- Files ----

Stored<void> SqliteStorage::insertAttachment(const AttachmentRow& a) {
  auto s = prepare(db_,
                   "INSERT INTO attachments (company_id, id, item_id, person_id, filename, content_type, bytes,"
                   " uploaded_at, seq, data) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  if (!s) return std::unexpected(s.error());
  // The payload goes in as a blob, and its size is stored separately in the bytes column.
  s->bind(1, a.companyId)
      .bind(2, a.id)
      .bind(3, a.itemId)
      .bind(4, a.personId)
      .bind(5, a.filename)
      .bind(6, a.contentType)
      .bind(7, a.bytes)
      .bind(8, a.uploadedAt)
      .bind(9, a.seq)
      .bindBlob(10, a.data);
  return run(*s);
}

Stored<std::optional<AttachmentRow>> SqliteStorage::attachment(std::string_view companyId, std::string_view id,
                                                               bool withData) {
  // data is appended after the nine listed columns, which is why it is read from index 9. Without
  // withData the blob is not loaded at all.
  std::string sql = "SELECT " + std::string(kAttachmentColumns) + (withData ? ", data" : "") +
                    " FROM attachments WHERE company_id = ?1 AND id = ?2";
  auto s = prepare(db_, sql);
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, id);
  auto row = s->step();
  if (!row) return failed(row.error());
  if (!*row) return std::optional<AttachmentRow>{};
  AttachmentRow a = attachmentOf(*s);
  if (withData) a.data = s->columnBlob(9);
  return std::optional<AttachmentRow>(std::move(a));
}

Stored<std::vector<AttachmentRow>> SqliteStorage::attachmentsOfItem(std::string_view companyId,
                                                                    std::string_view itemId) {
  // Metadata only, ordered by seq; data is never loaded here.
  auto s = prepare(db_, "SELECT " + std::string(kAttachmentColumns) +
                            " FROM attachments WHERE company_id = ?1 AND item_id = ?2 ORDER BY seq");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, itemId);
  std::vector<AttachmentRow> out;
  for (;;) {
    auto row = s->step();
    if (!row) return failed(row.error());
    if (!*row) return out;
    out.push_back(attachmentOf(*s));
  }
}

// ---- Sessions ----

Stored<void> SqliteStorage::insertSession(const SessionRow& session) {
  auto s = prepare(db_,
                   "INSERT INTO sessions (token_hash, company_id, person_id, created_at, expires_at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5)");
  if (!s) return std::unexpected(s.error());
  // The key is the token hash. revoked_at is not set, so a new session starts out unrevoked.
  s->bind(1, session.tokenHash)
      .bind(2, session.companyId)
      .bind(3, session.personId)
      .bind(4, session.createdAt)
      .bind(5, session.expiresAt);
  return run(*s);
}

Stored<std::optional<SessionRow>> SqliteStorage::session(std::string_view tokenHash) {
  // Revoked sessions read as absent. expires_at is returned as stored and is not checked here.
  auto s = prepare(db_,
                   "SELECT token_hash, company_id, person_id, created_at, expires_at FROM sessions"
                   " WHERE token_hash = ?1 AND revoked_at IS NULL");
  if (!s) return std::unexpected(s.error());
  s->bind(1, tokenHash);
  auto row = s->step();
  if (!row) return failed(row.error());
  if (!*row) return std::optional<SessionRow>{};
  return std::optional<SessionRow>(
      SessionRow{s->columnText(0), s->columnText(1), s->columnText(2), s->columnText(3), s->columnText(4)});
}

Stored<void> SqliteStorage::revokeSession(std::string_view tokenHash, std::string_view at) {
  // Only an unrevoked session is updated, so a second revocation keeps the first time.
  auto s = prepare(db_, "UPDATE sessions SET revoked_at = ?2 WHERE token_hash = ?1 AND revoked_at IS NULL");
  if (!s) return std::unexpected(s.error());
  s->bind(1, tokenHash).bind(2, at);
  return run(*s);
}

// ---- Per person ----

Stored<QueuePrefs> SqliteStorage::queuePrefs(std::string_view companyId, std::string_view personId) {
  auto s = prepare(db_, "SELECT ordered, pinned FROM queue_prefs WHERE company_id = ?1 AND person_id = ?2");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, personId);
  auto row = s->step();
  if (!row) return failed(row.error());
  // A person with no saved row gets empty lists.
  if (!*row) return QueuePrefs{};
  return QueuePrefs{readIdList(s->columnText(0)), readIdList(s->columnText(1))};
}

Stored<void> SqliteStorage::saveQueuePrefs(std::string_view companyId, std::string_view personId,
                                           const QueuePrefs& prefs) {
  // Upsert that replaces both lists whole on each save.
  auto s = prepare(db_,
                   "INSERT INTO queue_prefs (company_id, person_id, ordered, pinned) VALUES (?1, ?2, ?3, ?4)"
                   " ON CONFLICT (company_id, person_id) DO UPDATE SET ordered = excluded.ordered,"
                   " pinned = excluded.pinned");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, personId).bind(3, idList(prefs.orderedItemIds)).bind(4, idList(prefs.pinnedItemIds));
  return run(*s);
}

Stored<void> SqliteStorage::insertNotification(const NotificationRow& n) {
  // A row that conflicts with an existing one is skipped without an error.
  auto s = prepare(db_,
                   "INSERT OR IGNORE INTO notifications (company_id, id, person_id, item_id, at, kind)"
                   " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!s) return std::unexpected(s.error());
  s->bind(1, n.companyId).bind(2, n.id).bind(3, n.personId).bind(4, n.itemId).bind(5, n.at).bind(6, n.kind);
  return run(*s);
}

Stored<std::vector<NotificationRow>> SqliteStorage::notifications(std::string_view companyId,
                                                                  std::string_view personId) {
  // The feed is the latest hundred, newest first.
  auto s = prepare(db_,
                   "SELECT company_id, id, person_id, item_id, at, kind FROM notifications"
                   " WHERE company_id = ?1 AND person_id = ?2 ORDER BY at DESC, id DESC LIMIT 100");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, personId);
  std::vector<NotificationRow> out;
  for (;;) {
    auto row = s->step();
    if (!row) return failed(row.error());
    if (!*row) return out;
    out.push_back({s->columnText(0), s->columnText(1), s->columnText(2), s->columnText(3), s->columnText(4),
                   s->columnText(5)});
  }
}

Stored<bool> SqliteStorage::insertReceipt(std::string_view companyId, const ReceiptRow& r) {
  auto s = prepare(db_,
                   "INSERT OR IGNORE INTO reply_receipts (company_id, event_id, person_id, kind, at)"
                   " VALUES (?1, ?2, ?3, ?4, ?5) RETURNING 1");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, r.eventId).bind(3, r.personId).bind(4, r.kind).bind(5, r.at);
  auto row = s->step();
  if (!row) return failed(row.error());
  bool inserted = *row;
  // The statement is finished after its row is read, as in advanceCursor.
  if (auto rest = s->run(); !rest) return failed(rest.error());
  return inserted;
}

Stored<std::vector<ReceiptRow>> SqliteStorage::receipts(std::string_view companyId) {
  // Every receipt of the company, oldest first.
  auto s = prepare(db_, "SELECT event_id, person_id, kind, at FROM reply_receipts WHERE company_id = ?1 ORDER BY at");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId);
  std::vector<ReceiptRow> out;
  for (;;) {
    auto row = s->step();
    if (!row) return failed(row.error());
    if (!*row) return out;
    out.push_back({s->columnText(0), s->columnText(1), s->columnText(2), s->columnText(3)});
  }
}

// ---- System actions ----

Stored<bool> SqliteStorage::claimSystemRun(std::string_view companyId, std::string_view key, std::string_view at) {
  // The same pattern as insertReceipt: the first caller for a company and key gets true, and later
  // callers get false, which lets an action be claimed once per key.
  auto s = prepare(db_, "INSERT OR IGNORE INTO system_runs (company_id, key, at) VALUES (?1, ?2, ?3) RETURNING 1");
  if (!s) return std::unexpected(s.error());
  s->bind(1, companyId).bind(2, key).bind(3, at);
  auto row = s->step();
  if (!row) return failed(row.error());
  bool inserted = *row;
  if (auto rest = s->run(); !rest) return failed(rest.error());
  return inserted;
}

}  // namespace veltrin::service
