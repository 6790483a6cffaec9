/*
 * Wraps one SQLite connection and its prepared statements behind move-only owners that return
 * failures as `DbError` values. `Database::open` sets up the connection, and `prepare` returns a
 * `Statement` that shares the raw connection pointer. The caller binds values, steps, reads
 * columns and resets a statement for reuse. A `Statement` must not outlive the `Database` that
 * prepared it. `transaction` brackets work between BEGIN IMMEDIATE and COMMIT or ROLLBACK.
 */
#include "database.hpp"

#include <sqlite3.h>

#include <utility>

namespace veltrin::service {

namespace {

DbError errorOf(sqlite3* db, std::string_view context) {
  std::string message(context);
  message += ": ";
  // A null handle means SQLite could not even allocate a connection, so there is no message to
  // read from it.
  message += db ? sqlite3_errmsg(db) : "out of memory";
  return DbError{std::move(message)};
}

bool onlyWhitespace(const char* text) {
  for (; *text != '\0'; ++text) {
    // ';' counts as blank, so "SELECT 1;\n" is one statement.
    if (*text != ' ' && *text != '\n' && *text != '\t' && *text != '\r' && *text != ';') return false;
  }
  return true;
}

}  // namespace

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)),
      stmt_(std::exchange(other.stmt_, nullptr)),
      bindError_(std::move(other.bindError_)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    // The statement held so far is finalized before the other's is taken; finalizing a null
    // statement does nothing in SQLite.
    sqlite3_finalize(stmt_);
    db_ = std::exchange(other.db_, nullptr);
    stmt_ = std::exchange(other.stmt_, nullptr);
    bindError_ = std::move(other.bindError_);
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::noteBind(int rc) {
  // Only the first failed bind is kept, so its message is the one `step` reports.
  if (rc != SQLITE_OK && !bindError_) bindError_ = errorOf(db_, "bind");
}

Statement& Statement::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the view may end right after the call.
  noteBind(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  noteBind(sqlite3_bind_int64(stmt_, index, number));
  return *this;
}

Statement& Statement::bindNull(int index) {
  noteBind(sqlite3_bind_null(stmt_, index));
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  // Copied here too, so the bytes need not outlive the bind.
  noteBind(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
  return *this;
}

std::expected<bool, DbError> Statement::step() {
  // After a failed bind, the statement is not run at all.
  if (bindError_) return std::unexpected(*bindError_);
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code is read as failure, with the connection's latest message.
  return std::unexpected(errorOf(db_, "step"));
}

std::expected<void, DbError> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(row.error());
    // Rows are stepped over and discarded until SQLITE_DONE.
    if (!*row) return {};
  }
}

void Statement::reset() {
  sqlite3_reset(stmt_);
  // Bindings are cleared as well, so a reused statement does not keep the earlier values; the
  // remembered bind error is dropped with them.
  sqlite3_clear_bindings(stmt_);
  bindError_.reset();
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::columnText(int index) const {
  const unsigned char* text = sqlite3_column_text(stmt_, index);
  // A NULL column gives empty text; use `columnIsNull` to tell it apart from "".
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::string Statement::columnBlob(int index) const {
  const void* bytes = sqlite3_column_blob(stmt_, index);
  // A NULL or zero-length blob gives an empty string.
  if (!bytes) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
}

bool Statement::columnIsNull(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

std::expected<Database, DbError> Database::open(const std::filesystem::path& file) {
  sqlite3* handle = nullptr;
  // NOMUTEX puts the connection in multi-thread mode, so it must not be used from two threads at
  // once.
  int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  // SQLite usually returns a handle even on failure; wrapping it first means the destructor closes
  // it on every early return.
  Database db(handle);  // owns the handle even when opening failed
  if (rc != SQLITE_OK) return std::unexpected(errorOf(handle, "cannot open " + file.string()));
  sqlite3_extended_result_codes(handle, 1);
  // A locked database is retried for up to 5000 ms before a step fails as busy.
  sqlite3_busy_timeout(handle, 5000);
  for (std::string_view pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
    auto done = db.execute(pragma);
    if (!done) return std::unexpected(DbError{"cannot open " + file.string() + ": " + done.error().message});
  }
  return db;
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Database::~Database() { sqlite3_close_v2(db_); }

DbError Database::lastError(std::string_view context) const { return errorOf(db_, context); }

std::expected<Statement, DbError> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
    return std::unexpected(lastError("prepare"));
  }
  // Wrapped before the checks below, so the statement is finalized when they refuse.
  Statement statement(db_, stmt);
  // Text after the first statement is refused: "SELECT 1; SELECT 2" fails, "SELECT 1;  " passes.
  if (tail && tail < sql.data() + sql.size() && !onlyWhitespace(std::string(tail, sql.data() + sql.size()).c_str())) {
    return std::unexpected(DbError{"prepare: more than one statement given"});
  }
  // Empty or comment-only SQL yields no statement from SQLite.
  if (!stmt) return std::unexpected(DbError{"prepare: no statement given"});
  return statement;
}

std::expected<void, DbError> Database::execute(std::string_view sql) {
  auto statement = prepare(sql);
  if (!statement) return std::unexpected(statement.error());
  return statement->run();
}

std::expected<void, DbError> Database::transaction(const std::function<std::expected<void, DbError>()>& work) {
  // IMMEDIATE takes the write lock at once. If it cannot, `work` never runs.
  if (auto begun = execute("BEGIN IMMEDIATE"); !begun) return begun;
  auto result = work();
  if (result) {
    if (auto committed = execute("COMMIT"); committed) return {};
    else result = committed;
  }
  (void)execute("ROLLBACK");
  return result;
}

}  // namespace veltrin::service
