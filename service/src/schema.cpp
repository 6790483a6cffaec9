#include "schema.hpp"

#include <array>
#include <string>

namespace veltrin::service {

namespace {

// Records keep their wire form (the JSON of the domain records) in `record`,
// so fields added later travel without a migration; the columns beside it are
// only what queries filter, join or order on. `version` on items counts on the
// company's change sequence (`companies.change_seq`), which is also the sync
// cursor, so "newer than a cursor" is one comparison.
constexpr std::string_view firstSchema[] = {
    "CREATE TABLE schema_version ("
    " version INTEGER PRIMARY KEY,"
    " applied_at TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%fZ', 'now')))",

    "CREATE TABLE companies ("
    " id TEXT PRIMARY KEY,"
    " name TEXT NOT NULL,"
    " settings TEXT NOT NULL,"  // CompanySettings
    " change_seq INTEGER NOT NULL DEFAULT 0,"
    " created_at TEXT NOT NULL)",

    "CREATE TABLE people ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " email TEXT NOT NULL,"  // lower-cased, for sign-in look-ups
    " deactivated_at TEXT,"
    " record TEXT NOT NULL,"  // Person
    " version INTEGER NOT NULL,"
    " PRIMARY KEY (company_id, id))",
    "CREATE INDEX people_by_email ON people(email)",

    // Only a hash of each bearer token is kept: a copied database file must
    // not let anyone sign in.
    "CREATE TABLE sessions ("
    " token_hash TEXT PRIMARY KEY,"
    " company_id TEXT NOT NULL,"
    " person_id TEXT NOT NULL,"
    " created_at TEXT NOT NULL,"
    " expires_at TEXT NOT NULL,"  // empty: the service decides
    " revoked_at TEXT,"
    " FOREIGN KEY (company_id, person_id) REFERENCES people(company_id, id) ON DELETE CASCADE)",
    "CREATE INDEX sessions_by_person ON sessions(company_id, person_id)",

    "CREATE TABLE subjects ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " parent_id TEXT,"
    " archived_at TEXT,"
    " record TEXT NOT NULL,"  // Area
    " version INTEGER NOT NULL,"
    " PRIMARY KEY (company_id, id))",

    "CREATE TABLE items ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " sender_id TEXT NOT NULL,"
    " owner_id TEXT,"
    " area_id TEXT,"
    " state TEXT NOT NULL,"
    " visibility TEXT NOT NULL DEFAULT 'public',"
    " record TEXT NOT NULL,"  // Item
    " version INTEGER NOT NULL,"
    " PRIMARY KEY (company_id, id))",
    "CREATE INDEX items_by_version ON items(company_id, version)",
    "CREATE INDEX items_by_area ON items(company_id, area_id)",

    "CREATE TABLE events ("
    " company_id TEXT NOT NULL,"
    " id TEXT NOT NULL,"
    " item_id TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"  // change sequence when written or last edited
    " created_at TEXT NOT NULL,"
    " record TEXT NOT NULL,"  // ItemEvent
    " PRIMARY KEY (company_id, id),"
    " FOREIGN KEY (company_id, item_id) REFERENCES items(company_id, id) ON DELETE CASCADE)",
    "CREATE INDEX events_by_item ON events(company_id, item_id, created_at)",
    "CREATE INDEX events_by_seq ON events(company_id, seq)",

    // Idempotency: an operation, attachment or request id seen once answers
    // every repeat with the stored outcome instead of acting again.
    "CREATE TABLE operations ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " person_id TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " item_id TEXT,"
    " request_hash TEXT NOT NULL,"  // a repeat with a different body is refused
    " status TEXT NOT NULL,"
    " result TEXT NOT NULL,"  // the answer given the first time
    " seq INTEGER NOT NULL,"
    " created_at TEXT NOT NULL,"
    " PRIMARY KEY (company_id, id))",
};

// Files, per-person queue state, the notification feed, reply receipts and
// the scheduler's record of what it already did.
constexpr std::string_view connectedSchema[] = {
    "ALTER TABLE companies ADD COLUMN map_seq INTEGER NOT NULL DEFAULT 0",
    "ALTER TABLE companies ADD COLUMN settings_seq INTEGER NOT NULL DEFAULT 0",

    // Stored under the attachment id; the person's file name is only data.
    "CREATE TABLE attachments ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " item_id TEXT NOT NULL,"
    " person_id TEXT NOT NULL,"
    " filename TEXT NOT NULL,"
    " content_type TEXT NOT NULL,"
    " bytes INTEGER NOT NULL,"
    " uploaded_at TEXT NOT NULL,"
    " seq INTEGER NOT NULL,"
    " data BLOB NOT NULL,"
    " PRIMARY KEY (company_id, id))",
    "CREATE INDEX attachments_by_item ON attachments(company_id, item_id)",

    "CREATE TABLE queue_prefs ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " person_id TEXT NOT NULL,"
    " ordered TEXT NOT NULL,"  // JSON list of item ids
    " pinned TEXT NOT NULL,"   // JSON list of item ids
    " PRIMARY KEY (company_id, person_id))",

    "CREATE TABLE notifications ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " id TEXT NOT NULL,"
    " person_id TEXT NOT NULL,"
    " item_id TEXT NOT NULL,"
    " at TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " PRIMARY KEY (company_id, id))",
    "CREATE INDEX notifications_by_person ON notifications(company_id, person_id, at)",

    "CREATE TABLE reply_receipts ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " event_id TEXT NOT NULL,"
    " person_id TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " at TEXT NOT NULL,"
    " PRIMARY KEY (company_id, event_id, person_id, kind))",

    "CREATE TABLE system_runs ("
    " company_id TEXT NOT NULL REFERENCES companies(id) ON DELETE CASCADE,"
    " key TEXT NOT NULL,"
    " at TEXT NOT NULL,"
    " PRIMARY KEY (company_id, key))",
};

// Receipts read a company's replies without the rest of its events.
constexpr std::string_view replyIndex[] = {
    "CREATE INDEX events_by_kind ON events(company_id, kind)",
};

constexpr std::array<Migration, 3> allMigrations{
    Migration{1, firstSchema},
    Migration{2, connectedSchema},
    Migration{3, replyIndex},
};

std::expected<bool, DbError> hasVersionTable(Database& db) {
  auto query = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'");
  if (!query) return std::unexpected(query.error());
  return query->step();
}

}  // namespace

std::span<const Migration> migrations() { return allMigrations; }

int latestSchemaVersion() { return allMigrations.back().version; }

std::expected<int, DbError> schemaVersion(Database& db) {
  auto exists = hasVersionTable(db);
  if (!exists) return std::unexpected(exists.error());
  if (!*exists) return 0;
  auto query = db.prepare("SELECT COALESCE(MAX(version), 0) FROM schema_version");
  if (!query) return std::unexpected(query.error());
  auto row = query->step();
  if (!row) return std::unexpected(row.error());
  return static_cast<int>(query->columnInt(0));
}

std::expected<int, DbError> migrate(Database& db) {
  auto current = schemaVersion(db);
  if (!current) return current;
  if (*current > latestSchemaVersion()) {
    return std::unexpected(DbError{"the database is at schema version " + std::to_string(*current) +
                                   ", newer than this service knows (" + std::to_string(latestSchemaVersion()) +
                                   "); it was left untouched"});
  }
  for (const Migration& migration : allMigrations) {
    if (migration.version <= *current) continue;
    auto applied = db.transaction([&]() -> std::expected<void, DbError> {
      for (std::string_view sql : migration.statements) {
        if (auto done = db.execute(sql); !done) return done;
      }
      auto record = db.prepare("INSERT INTO schema_version (version) VALUES (?1)");
      if (!record) return std::unexpected(record.error());
      return record->bind(1, std::int64_t{migration.version}).run();
    });
    if (!applied) {
      return std::unexpected(DbError{"migration to schema version " + std::to_string(migration.version) +
                                     " failed: " + applied.error().message});
    }
    *current = migration.version;
  }
  return *current;
}

}  // namespace veltrin::service
