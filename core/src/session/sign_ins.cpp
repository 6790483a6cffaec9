/*
 * Keeps the list of signed-in accounts, each a session identified by company and person plus an
 * optional company name, and works out how that list changes. Input arrives as JSON through
 * sessionFromJson and signInsFromJson, which drop incomplete entries. The list functions then keep
 * one entry per account by sameAccount, cap the list at MAX_SIGN_INS and put the active account
 * first. planSignIn merges a fresh sign-in with held and waiting sessions and reports the tokens
 * that were replaced, did not fit or were not stored. resumeIfAbandoned decides whether a sign-in
 * left with nothing current should resume.
 */
#include "veltrin/session/sign_ins.hpp"

#include <algorithm>
#include <charconv>

#include "veltrin/domain/text.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::session {

namespace {

// Null when the key is missing or its value is not a string.
const std::string* text(const json::Value& value, std::string_view key) {
  const json::Value* member = value.get(key);
  return member ? member->asString() : nullptr;
}

// The first `units` UTF-16 code units of `utf8`, never splitting a character.
std::string cutScript(std::string_view utf8, std::size_t units) {
  std::size_t used = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // Width comes from the lead byte: 1 byte below 0x80, then 2, 3 or 4. Only a 4-byte character
    // needs a surrogate pair, so it counts 2 units. Cutting "Café😀" at 5 units keeps "Café", since
    // the emoji would make 6.
    std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t width = bytes == 4 ? 2 : 1;
    if (used + width > units) break;
    used += width;
    // min keeps a truncated sequence at the end of the input from stepping past its size.
    i += std::min(bytes, utf8.size() - i);
  }
  return std::string(utf8.substr(0, i));
}

bool holds(const std::vector<SignIn>& list, const Session& session) {
  return std::ranges::any_of(list, [&](const SignIn& s) { return sameAccount(s.session, session); });
}

}  // namespace

// Token and expiry are ignored, so two sessions for the same company and person are one account
// even with different tokens.
bool sameAccount(const Session& a, const Session& b) {
  return a.companyId == b.companyId && a.personId == b.personId;
}

std::optional<Session> sessionFromJson(const json::Value& value) {
  const std::string* token = text(value, "token");
  const std::string* companyId = text(value, "companyId");
  const std::string* personId = text(value, "personId");
  const std::string* expiresAt = text(value, "expiresAt");
  // Token, companyId and personId must be non-empty strings; expiresAt need only be a string and
  // may be empty.
  if (!token || token->empty() || !companyId || companyId->empty() || !personId || personId->empty() || !expiresAt)
    return std::nullopt;
  return Session{*token, *companyId, *personId, *expiresAt};
}

std::optional<Session> parseSession(std::string_view text) {
  auto value = json::parse(text);
  if (!value) return std::nullopt;
  return sessionFromJson(*value);
}

json::Value toJson(const Session& s) {
  return json::Object{{"token", s.token}, {"companyId", s.companyId}, {"personId", s.personId},
                      {"expiresAt", s.expiresAt}};
}

json::Value toJson(const SignIn& signIn) {
  json::Value out = toJson(signIn.session);
  if (signIn.companyName) out.asObject()->append("companyName", *signIn.companyName);
  return out;
}

json::Value toJson(const std::vector<SignIn>& list) {
  json::Array out;
  for (const SignIn& s : list) out.push_back(toJson(s));
  return out;
}

std::optional<std::string> companyName(const json::Value& value) {
  const std::string* name = value.asString();
  // Blank names count as none; others are trimmed and then cut to COMPANY_NAME_MAX UTF-16 units
  // without splitting a character.
  if (!name || domain::isBlank(*name)) return std::nullopt;
  return cutScript(domain::trimScript(*name), COMPANY_NAME_MAX);
}

std::vector<SignIn> signInsFromJson(const json::Value& value) {
  std::vector<SignIn> out;
  const json::Array* entries = value.asArray();
  // Non-array input yields an empty list, and entries that are not complete sessions are skipped
  // rather than failing the whole list.
  if (!entries) return out;
  for (const json::Value& entry : *entries) {
    auto session = sessionFromJson(entry);
    if (!session) continue;
    const json::Value* name = entry.get("companyName");
    out.push_back({*session, name ? companyName(*name) : std::nullopt});
  }
  return out;
}

std::vector<SignIn> parseSignIns(std::string_view stored, std::int64_t nowMs) {
  std::vector<SignIn> out;
  auto value = json::parse(stored);
  if (!value) return out;
  for (SignIn& entry : signInsFromJson(*value)) {
    // An unparseable or empty expiry is the service's to judge.
    if (auto expires = parseInstant(entry.session.expiresAt); expires && *expires <= nowMs) continue;
    // The first entry for an account wins and later duplicates are dropped; an expiry equal to now
    // already counts as expired.
    if (holds(out, entry.session)) continue;
    out.push_back(std::move(entry));
    if (out.size() == MAX_SIGN_INS) break;
  }
  return out;
}

std::vector<SignIn> signIns(const std::optional<Session>& current, const std::vector<SignIn>& list) {
  std::vector<SignIn> out;
  if (current) {
    // The current session leads and borrows the stored company name of its account, if listed;
    // list entries for that account are then skipped as duplicates.
    auto known = std::ranges::find_if(list, [&](const SignIn& s) { return sameAccount(s.session, *current); });
    out.push_back({*current, known != list.end() ? known->companyName : std::nullopt});
  }
  for (const SignIn& entry : list) {
    // Checked before each add, so the result never exceeds MAX_SIGN_INS even with a current
    // session.
    if (out.size() == MAX_SIGN_INS) break;
    if (!holds(out, entry.session)) out.push_back(entry);
  }
  return out;
}

std::optional<std::string> storedList(const std::vector<SignIn>& list, bool currentEmpty) {
  // Nothing is stored for an empty list, or for a single entry while a session is current
  // (currentEmpty false). Otherwise at most the first MAX_SIGN_INS entries are written.
  if (!(list.size() > 1 || (list.size() == 1 && currentEmpty))) return std::nullopt;
  std::vector<SignIn> kept(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(list.size(), MAX_SIGN_INS)));
  return json::dump(toJson(kept));
}

SignInPlan planSignIn(const std::vector<SignIn>& held, const Session& fresh, const std::vector<SignIn>& others) {
  SignInPlan plan;
  auto previous = std::ranges::find_if(held, [&](const SignIn& s) { return sameAccount(s.session, fresh); });
  // A new account that would not fit returns only full, with an empty list and no tokens; an
  // account already held can always be signed in again.
  if (previous == held.end() && held.size() >= MAX_SIGN_INS) {
    plan.full = true;
    return plan;
  }
  plan.list.push_back({fresh, previous != held.end() ? previous->companyName : std::nullopt});
  // The held token for the same account is reported as replaced only when it differs from the
  // fresh one.
  if (previous != held.end() && previous->session.token != fresh.token) plan.replaced.push_back(previous->session.token);
  for (const SignIn& entry : held)
    if (!sameAccount(entry.session, fresh)) plan.list.push_back(entry);

  for (const SignIn& other : others) {
    // Example, letters for accounts and digits for tokens: held [A1, B1], fresh A2 and others [B2,
    // C1] give list [A2, B2, C1], with A1 and B1 replaced.
    if (sameAccount(other.session, fresh)) {
      // The company being signed into keeps the chosen session.
      if (other.session.token != fresh.token) plan.unfit.push_back(other.session.token);
      continue;
    }
    auto same = std::ranges::find_if(plan.list, [&](const SignIn& s) { return sameAccount(s.session, other.session); });
    if (same != plan.list.end()) {
      if (same->session.token != other.session.token) plan.replaced.push_back(same->session.token);
      // A waiting session overwrites the listed one for its account, keeping the listed company
      // name only when the waiting one has none.
      same->companyName = other.companyName ? other.companyName : same->companyName;
      same->session = other.session;
    } else if (plan.list.size() < MAX_SIGN_INS) {
      plan.list.push_back(other);
    } else {
      plan.unfit.push_back(other.session.token);
    }
  }
  // Only the first five are written; a waiting session beyond them was not kept.
  for (std::size_t i = MAX_SIGN_INS; i < plan.list.size(); ++i)
    if (holds(others, plan.list[i].session)) plan.unstored.push_back(plan.list[i].session.token);
  // Entries past the cap can come only from held, since others are appended only below it, so this
  // trim drops the tail of held.
  if (plan.list.size() > MAX_SIGN_INS) plan.list.resize(MAX_SIGN_INS);
  return plan;
}

std::vector<SignIn> without(std::vector<SignIn> list, std::string_view companyId, std::string_view personId) {
  std::erase_if(list, [&](const SignIn& s) { return s.session.companyId == companyId && s.session.personId == personId; });
  return list;
}

Named nameFirst(std::vector<SignIn> list, const json::Value& name) {
  Named out;
  auto trimmed = companyName(name);
  // Only the first entry is renamed; changed stays false for an empty list, an unusable name or a
  // name already equal.
  if (!list.empty() && trimmed && list.front().companyName != trimmed) {
    list.front().companyName = trimmed;
    out.changed = true;
  }
  out.list = std::move(list);
  return out;
}

std::optional<Picked> pick(const std::vector<SignIn>& list, const std::optional<std::string>& companyId,
                           const std::optional<std::string>& personId) {
  if (list.empty()) return std::nullopt;
  auto chosen = list.begin();
  // With no ids the first entry is chosen; otherwise it is the first entry matching every id
  // given, so companyId alone picks that company's first listed person.
  if (companyId || personId) {
    chosen = std::ranges::find_if(list, [&](const SignIn& s) {
      return (!companyId || s.session.companyId == *companyId) && (!personId || s.session.personId == *personId);
    });
    if (chosen == list.end()) return std::nullopt;
  }
  // The chosen entry moves to the front and the rest keep their order: picking C from [A, B, C]
  // gives [C, A, B].
  Picked out{*chosen, {*chosen}};
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it != chosen) out.list.push_back(*it);
  return out;
}

AbandonedErrand resumeIfAbandoned(bool hasCurrent, std::size_t held, const std::optional<std::string>& adding,
                                  std::int64_t nowMs) {
  // Nothing to resume when a session is current or none are held.
  if (hasCurrent || held == 0) return AbandonedErrand::nothing;
  if (adding) {
    // Milliseconds since the epoch as text; anything else is unreadable.
    std::int64_t started = 0;
    const char* end = adding->data() + adding->size();
    auto [stop, error] = std::from_chars(adding->data(), end, started);
    // Readable only when the whole non-empty string parses as an integer, so "12x" or "" are
    // unreadable and lead to resume.
    bool readable = error == std::errc() && stop == end && !adding->empty();
    // Waits only while the errand started no later than now and less than ADDING_ERRAND_MS ago; a
    // start stamp in the future also leads to resume.
    if (readable && started <= nowMs && nowMs - started < ADDING_ERRAND_MS) return AbandonedErrand::wait;
  }
  return AbandonedErrand::resume;
}

}  // namespace veltrin::session
