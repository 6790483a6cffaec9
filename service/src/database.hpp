// A thin owner of one SQLite connection and its prepared statements.
//
// Every statement goes through sqlite3_prepare_v2 with its values bound, so
// no outside text ever becomes part of SQL. Failures come back as values that
// carry SQLite's own message.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace veltrin::service {

struct DbError {
  std::string message;
};

class Statement {
public:
  Statement() = default;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  // Parameters are 1-based, as in SQLite. A failed bind is remembered and
  // reported by the next step(), so call sites can chain binds.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);
  Statement& bindNull(int index);
  Statement& bindBlob(int index, std::string_view bytes);

  // True while a row is ready, false once the statement is done.
  std::expected<bool, DbError> step();
  // Steps to completion, ignoring rows (inserts, updates, DDL).
  std::expected<void, DbError> run();
  // Rewinds for another execution and clears the bound values.
  void reset();

  std::int64_t columnInt(int index) const;
  std::string columnText(int index) const;
  bool columnIsNull(int index) const;
  std::string columnBlob(int index) const;

private:
  friend class Database;
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  void noteBind(int rc);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
  std::optional<DbError> bindError_;
};

class Database {
public:
  // Opens (creating when missing) the database file, waiting up to a few
  // seconds on a lock held by another connection, with foreign keys on and a
  // write-ahead log so readers never block the writer.
  static std::expected<Database, DbError> open(const std::filesystem::path& file);

  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Exactly one SQL statement; trailing text other than whitespace is refused
  // so that a second statement can never ride along unnoticed.
  std::expected<Statement, DbError> prepare(std::string_view sql);
  // Prepares and runs one statement that returns no rows worth reading.
  std::expected<void, DbError> execute(std::string_view sql);

  // Runs `work` inside BEGIN IMMEDIATE … COMMIT; any failure rolls back.
  std::expected<void, DbError> transaction(const std::function<std::expected<void, DbError>()>& work);

private:
  explicit Database(sqlite3* db) : db_(db) {}
  DbError lastError(std::string_view context) const;

  sqlite3* db_ = nullptr;
};

}  // namespace veltrin::service
