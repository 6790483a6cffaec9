// The saved workspace: which workspace a document belongs to, what it holds
// and in what order, and when a document may be written or opened at all.
// Reading and writing the text is the page's job; every decision about the
// text is made here.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/json.hpp"
#include "veltrin/store/state.hpp"

namespace veltrin::store {

inline constexpr std::int64_t TOMBSTONE_MS = 2'592'000'000;  // closed items stay 30 days
inline constexpr std::int64_t LESSON_MS = 90LL * 86'400'000;
inline constexpr std::string_view REFUSE_INCOMPLETE = "Refusing to overwrite saved work with incomplete data.";

inline constexpr std::string_view LOCAL_KEY = "veltrin.store";
inline constexpr std::string_view LOCAL_NAMESPACE = "veltrin-local-store-v1";
inline constexpr std::string_view AFTER_QUARANTINE_KEY = "veltrin.local-after-quarantine";
inline constexpr std::string_view AFTER_QUARANTINE_NAMESPACE = "veltrin-local-after-quarantine-v1";

struct Session {
  std::string token;
  std::string companyId;
  std::string personId;
  std::string expiresAt;
};

struct WorkspaceScope {
  std::string base;
  std::string key;
  std::string ns;  // "namespace" on the wire
  std::optional<Session> session;
  bool local = false;
};

// A host of `localhost`, `127.0.0.1` or `[::1]`; an address that does not
// parse is never loopback.
bool isLoopback(std::string_view base);
WorkspaceScope workspaceScope(std::string_view base, const std::optional<Session>& session, bool connectedOnly);
// The scope made current: a local scope on a device carrying the quarantine
// mark moves aside so the quarantined copy is never overwritten.
WorkspaceScope configuredScope(WorkspaceScope scope, bool quarantined);
json::Value toJson(const WorkspaceScope& scope);
std::expected<WorkspaceScope, std::string> scopeFromJson(const json::Value& value);

struct SaveOptions {
  std::string apiOrigin;
  std::int64_t cursor = 0;
  std::int64_t nowMs = 0;
  bool legacyMigrationPending = false;
};

// The document's JSON text, fields in their fixed order, closed items past
// their 30 days and stale routing lessons left out. The outbox is kept whole.
std::string persistedText(const State& state, const SaveOptions& options);

// A JSON object whose `version` is an integer and whose pending, items,
// events, people and areas are arrays.
bool validStore(const json::Value& document);
bool validStore(std::string_view text);

// Whether a document found in another place may move into `scope`.
bool mayMigrateWorkspace(const json::Value& document, const WorkspaceScope& scope);

}  // namespace veltrin::store
