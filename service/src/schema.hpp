// The service's tables and how a database file is brought up to date.
//
// The schema grows by numbered migrations. Each migration runs in its own
// transaction together with the row that records it in `schema_version`, so
// a file is always at exactly one known version.
#pragma once

#include <expected>
#include <span>
#include <string_view>

#include "database.hpp"

namespace veltrin::service {

struct Migration {
  int version;
  std::span<const std::string_view> statements;
};

// Every migration in order, oldest first.
std::span<const Migration> migrations();

// The version a fully migrated database has.
int latestSchemaVersion();

// The recorded version of an open database (0 for a fresh file).
std::expected<int, DbError> schemaVersion(Database& db);

// Applies the missing migrations and returns the resulting version. A file
// written by a newer service is refused rather than touched.
std::expected<int, DbError> migrate(Database& db);

}  // namespace veltrin::service
