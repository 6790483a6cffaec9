// Which saved workspace is open. Every signed-in account on every service
// address gets its own document, and the sign-in door has its own, so two
// accounts never read each other's work.
#include "veltrin/store/persisted.hpp"

#include "veltrin/url.hpp"

namespace veltrin::store {

bool isLoopback(std::string_view base) {
  auto parsed = url::parse(base);
  if (!parsed) return false;
  return parsed->host == "localhost" || parsed->host == "127.0.0.1" || parsed->host == "[::1]";
}

// A scope is local only when there is no session, connectedOnly is off and the base is loopback; a
// local scope gets the fixed key and namespace. Every other scope uses a suffix that is the JSON
// text of [base, companyId, personId], or of [base, "signin"] when there is no session. For
// example, base b with no session gives the key LOCAL_KEY + ":" + ["b","signin"]. The JSON quoting
// keeps the parts apart even if an id contains a colon.
WorkspaceScope workspaceScope(std::string_view base, const std::optional<Session>& session, bool connectedOnly) {
  WorkspaceScope scope;
  scope.base = std::string(base);
  scope.session = session;
  scope.local = !session && !connectedOnly && isLoopback(base);
  if (scope.local) {
    scope.key = std::string(LOCAL_KEY);
    scope.ns = std::string(LOCAL_NAMESPACE);
    return scope;
  }
  json::Array parts{json::Value(scope.base)};
  if (session) {
    parts.emplace_back(session->companyId);
    parts.emplace_back(session->personId);
  } else {
    parts.emplace_back("signin");
  }
  std::string suffix = json::dump(json::Value(std::move(parts)));
  scope.key = std::string(LOCAL_KEY) + ":" + suffix;
  scope.ns = "veltrin-workspace-v1:" + suffix;
  return scope;
}

// Only a local scope moves to the quarantine key and namespace; any other scope is returned
// unchanged.
WorkspaceScope configuredScope(WorkspaceScope scope, bool quarantined) {
  if (scope.local && quarantined) {
    scope.key = std::string(AFTER_QUARANTINE_KEY);
    scope.ns = std::string(AFTER_QUARANTINE_NAMESPACE);
  }
  return scope;
}

// The session is written out in full, token included, or as null when there is none.
json::Value toJson(const WorkspaceScope& s) {
  json::Object out;
  out.append("base", s.base);
  out.append("key", s.key);
  out.append("namespace", s.ns);
  if (s.session) {
    json::Object session;
    session.append("token", s.session->token);
    session.append("companyId", s.session->companyId);
    session.append("personId", s.session->personId);
    session.append("expiresAt", s.session->expiresAt);
    out.append("session", std::move(session));
  } else {
    out.append("session", nullptr);
  }
  out.append("local", s.local);
  return out;
}

namespace {

// A key that is missing or not a string reads as the empty string.
std::string text(const json::Value& v, std::string_view key) {
  const json::Value* m = v.get(key);
  return m && m->isString() ? *m->asString() : std::string();
}

}  // namespace

// Only a non-object fails. Missing parts become empty strings, a session that is not an object
// means no session, and local is true only for a boolean true.
std::expected<WorkspaceScope, std::string> scopeFromJson(const json::Value& v) {
  if (!v.isObject()) return std::unexpected(std::string("A workspace scope must be an object."));
  WorkspaceScope s;
  s.base = text(v, "base");
  s.key = text(v, "key");
  s.ns = text(v, "namespace");
  if (const json::Value* session = v.get("session"); session && session->isObject())
    s.session = Session{text(*session, "token"), text(*session, "companyId"), text(*session, "personId"),
                        text(*session, "expiresAt")};
  const json::Value* local = v.get("local");
  s.local = local && local->asBool().value_or(false);
  return s;
}

// A local scope may always migrate. Any other scope needs a session and a document whose apiOrigin
// equals the base and whose meId equals the session's person. The document must also hold a people
// record with that person id and company id.
bool mayMigrateWorkspace(const json::Value& doc, const WorkspaceScope& scope) {
  if (scope.local) return true;
  if (!scope.session) return false;
  const json::Value* origin = doc.get("apiOrigin");
  if (!origin || !origin->isString() || *origin->asString() != scope.base) return false;
  const json::Value* me = doc.get("meId");
  if (!me || !me->isString() || *me->asString() != scope.session->personId) return false;
  const json::Value* people = doc.get("people");
  if (!people || !people->isArray()) return false;
  for (const auto& p : *people->asArray()) {
    const json::Value* id = p.get("id");
    const json::Value* company = p.get("companyId");
    if (id && company && id->isString() && company->isString() && *id->asString() == scope.session->personId &&
        *company->asString() == scope.session->companyId)
      return true;
  }
  return false;
}

}  // namespace veltrin::store
