// The device's sign-ins: the current session and the list of held ones (at
// most five, current first), with the rules for reading, ordering and storing
// them. The page keeps them in the session vault or local storage; these
// rules decide only what the stored texts hold and which tokens must be
// revoked, so an interruption never loses a held session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/json.hpp"
#include "veltrin/store/persisted.hpp"

namespace veltrin::session {

using store::Session;

inline constexpr std::size_t MAX_SIGN_INS = 5;
inline constexpr std::size_t COMPANY_NAME_MAX = 60;
// An errand of adding a company younger than this is still under way.
inline constexpr std::int64_t ADDING_ERRAND_MS = 20LL * 60'000;

struct SignIn {
  Session session;
  std::optional<std::string> companyName;
};

// Same company and person; the token takes no part.
bool sameAccount(const Session& a, const Session& b);

// A record with non-empty `token`, `companyId`, `personId` and a text `expiresAt`.
std::optional<Session> sessionFromJson(const json::Value& value);
// The current slot's stored text: a valid session, or nothing.
std::optional<Session> parseSession(std::string_view text);
json::Value toJson(const Session& session);
json::Value toJson(const SignIn& signIn);
// A list given across the boundary (entries already read by parseSignIns).
std::vector<SignIn> signInsFromJson(const json::Value& value);
json::Value toJson(const std::vector<SignIn>& list);

// A non-blank name, trimmed and cut to 60 characters; else nothing.
std::optional<std::string> companyName(const json::Value& value);

// The stored list: not an array reads as empty; invalid entries, entries that
// expired at or before now and later duplicates are dropped; at most five.
std::vector<SignIn> parseSignIns(std::string_view text, std::int64_t nowMs);

// Every sign-in on the device: the current one first (with the list's name
// for it), then the rest, at most five.
std::vector<SignIn> signIns(const std::optional<Session>& current, const std::vector<SignIn>& list);

// What the list's vault entry holds: its text when the list has more than one
// entry, or exactly one while the current slot is empty; otherwise nothing
// (the entry is deleted), so a device with one company keeps one record.
std::optional<std::string> storedList(const std::vector<SignIn>& list, bool currentEmpty);

// Signing in with `fresh` while holding `held` (signIns()) and with the other
// companies' sessions minted beside it waiting in `others`.
struct SignInPlan {
  bool full = false;                  // a sixth company: refuse and revoke `fresh`
  std::vector<SignIn> list;           // the list to write, `fresh` first
  std::vector<std::string> replaced;  // held tokens superseded, revoked once the list is kept
  std::vector<std::string> unfit;     // waiting tokens with no room, revoked at once
  std::vector<std::string> unstored;  // waiting tokens left out of the written list
};
SignInPlan planSignIn(const std::vector<SignIn>& held, const Session& fresh, const std::vector<SignIn>& others);

// The list without that company and person.
std::vector<SignIn> without(std::vector<SignIn> list, std::string_view companyId, std::string_view personId);

// The list with `name` recorded on its first entry; `changed` when it differs.
struct Named {
  std::vector<SignIn> list;
  bool changed = false;
};
Named nameFirst(std::vector<SignIn> list, const json::Value& name);

// The entry asked for (by company and person, else the first) moved to the
// front; nothing when the list is empty or the asked one is not held.
struct Picked {
  SignIn picked;
  std::vector<SignIn> list;
};
std::optional<Picked> pick(const std::vector<SignIn>& list, const std::optional<std::string>& companyId,
                           const std::optional<std::string>& personId);

// At start, with no current session: `wait` while an errand of adding a
// company is under way (its start not in the future and under 20 minutes
// old), else `resume` the first held company; `nothing` when a session is
// current or nothing is held.
enum class AbandonedErrand { nothing, wait, resume };
AbandonedErrand resumeIfAbandoned(bool hasCurrent, std::size_t held, const std::optional<std::string>& adding,
                                  std::int64_t nowMs);

}  // namespace veltrin::session
