/*
 * Opens SQLite files in a temporary folder and checks migrate and prepare. A fresh file moves from
 * version 0 to the latest with the full set of tables, and running migrate again adds nothing. A
 * file marked newer is refused and left unchanged, items need an existing company, and one text
 * may hold only one statement. The helpers read results through prepare, step and the column
 * accessors.
 */
#include <gtest/gtest.h>

#include <set>

#include "database.hpp"
#include "schema.hpp"
#include "test_support.hpp"

namespace veltrin::service {
namespace {

using testing::TempDir;

std::set<std::string> tableNames(Database& db) {
  // Internal tables named sqlite_% are left out; a failed prepare or a step error simply ends the
  // loop.
  auto query = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  std::set<std::string> names;
  while (query && query->step().value_or(false)) names.insert(query->columnText(0));
  return names;
}

std::int64_t count(Database& db, std::string_view sql) {
  auto query = db.prepare(sql);
  // -1 stands for a failed prepare or a query that returned no row.
  if (!query || !query->step().value_or(false)) return -1;
  return query->columnInt(0);
}

TEST(Schema, FreshDatabaseGetsEveryTableAndItsVersion) {
  TempDir dir;
  auto db = Database::open(dir.path() / "fresh.sqlite3");
  ASSERT_TRUE(db) << db.error().message;
  EXPECT_EQ(schemaVersion(*db).value(), 0);

  auto version = migrate(*db);
  ASSERT_TRUE(version) << version.error().message;
  EXPECT_EQ(*version, latestSchemaVersion());
  EXPECT_EQ(tableNames(*db),
            (std::set<std::string>{"schema_version", "companies", "people", "sessions", "subjects", "items", "events",
                                   "operations", "attachments", "queue_prefs", "notifications", "reply_receipts",
                                   "system_runs"}));
  EXPECT_EQ(schemaVersion(*db).value(), latestSchemaVersion());
}

TEST(Schema, MigratingAgainChangesNothing) {
  TempDir dir;
  auto file = dir.path() / "again.sqlite3";
  {
    // This first handle closes when the block ends, so the second migration works on a reopened
    // file.
    auto db = Database::open(file);
    ASSERT_TRUE(migrate(*db));
  }
  auto db = Database::open(file);
  ASSERT_TRUE(db);
  EXPECT_EQ(migrate(*db).value(), latestSchemaVersion());
  // There is one schema_version row per migration, so a rerun that appended rows would change the
  // count.
  EXPECT_EQ(count(*db, "SELECT COUNT(*) FROM schema_version"), static_cast<std::int64_t>(migrations().size()));
}

TEST(Schema, NewerDatabaseIsRefusedAndLeftAlone) {
  TempDir dir;
  auto db = Database::open(dir.path() / "newer.sqlite3");
  ASSERT_TRUE(migrate(*db));
  auto bump = db->prepare("INSERT INTO schema_version (version) VALUES (?1)");
  // A version one above latestSchemaVersion marks the file as newer than migrate knows.
  ASSERT_TRUE(bump->bind(1, std::int64_t{latestSchemaVersion() + 1}).run());

  auto refused = migrate(*db);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().message.find("newer than this service knows"), std::string::npos);
  // The refused file keeps its newer version.
  EXPECT_EQ(schemaVersion(*db).value(), latestSchemaVersion() + 1);
}

TEST(Schema, RecordsMustBelongToAnExistingCompany) {
  TempDir dir;
  auto db = Database::open(dir.path() / "keys.sqlite3");
  ASSERT_TRUE(migrate(*db));
  auto orphan = db->prepare(
      "INSERT INTO items (company_id, id, sender_id, state, record, version) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  ASSERT_TRUE(orphan);
  orphan->bind(1, "c_missing").bind(2, "i_1").bind(3, "p_1").bind(4, "open").bind(5, "{}").bind(6, std::int64_t{1});
  // The insert is refused while no company c_missing exists.
  EXPECT_FALSE(orphan->run());

  auto company = db->prepare("INSERT INTO companies (id, name, settings, created_at) VALUES (?1, ?2, ?3, ?4)");
  ASSERT_TRUE(company->bind(1, "c_1").bind(2, "Acme").bind(3, "{}").bind(4, "2026-01-01T00:00:00.000Z").run());
  // reset lets the same prepared statement run again with new bindings.
  orphan->reset();
  orphan->bind(1, "c_1").bind(2, "i_1").bind(3, "p_1").bind(4, "open").bind(5, "{}").bind(6, std::int64_t{1});
  EXPECT_TRUE(orphan->run());
}

TEST(Database, RefusesASecondStatementInOneText) {
  TempDir dir;
  auto db = Database::open(dir.path() / "one.sqlite3");
  ASSERT_TRUE(db);
  auto two = db->prepare("SELECT 1; DROP TABLE anything");
  ASSERT_FALSE(two);
  EXPECT_NE(two.error().message.find("more than one statement"), std::string::npos);
}

}  // namespace
}  // namespace veltrin::service
