/*
 * Serves the HTTP API: `handle` matches the path and method, then calls one private handler per
 * endpoint. Most handlers first call `authenticate`, which turns the bearer token into a live
 * session and a loaded company view of an active person. Handlers that change data check the body
 * with the member readers, then inside one storage transaction stamp a sequence with a
 * `ChangeWriter` and save under it. Only after the commit do they call `changed` with the writer's
 * cursors, so listeners never hear of unsaved work. Storage faults become 500 responses through
 * `storageFailure`; every other refusal is an `errorResponse` with a plain sentence.
 */
#include "api.hpp"

#include <algorithm>
#include <iostream>

#include <veltrin/domain/read_rules.hpp>
#include <veltrin/instant.hpp>

#include "api_support.hpp"
#include "change_writer.hpp"
#include "responses.hpp"
#include "secrets.hpp"

namespace veltrin::service {

namespace {

// One sentence for every sign-in refusal, so a missing token, an unknown, expired or revoked
// session and an inactive person all look the same to the client.
constexpr std::string_view kSignedOut = "Your sign-in has ended. Sign in again.";

// Cuts the query and fragment: "/map?x=1#y" gives "/map". With neither character present,
// `find_first_of` returns npos and the whole target is kept.
std::string_view pathOf(const Request& request) {
  std::string_view target = request.target();
  return target.substr(0, target.find_first_of("?#"));
}

Response badRequest(const Request& request, std::string_view sentence) {
  return errorResponse(request, http::status::bad_request, sentence);
}

// The bearer token of the Authorization header, if one is given.
std::optional<std::string_view> bearerOf(const Request& request) {
  auto header = request.find(http::field::authorization);
  if (header == request.end()) return std::nullopt;
  std::string_view value = header->value();
  constexpr std::string_view scheme = "Bearer ";
  // The scheme is matched without regard to case, and the value must be longer than the scheme, so
  // "Bearer " with nothing after it is refused. Nothing is trimmed: "bearer abc" gives "abc",
  // while "Bearer  abc" gives " abc".
  if (value.size() <= scheme.size() || !std::equal(scheme.begin(), scheme.end(), value.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      }))
    return std::nullopt;
  return value.substr(scheme.size());
}

// Storage is queried by the token's hash, so the caller's own token is echoed back in the
// response.
json::Object sessionJson(const SessionRow& session, std::string_view token) {
  return json::Object{{"token", std::string(token)},
                      {"companyId", session.companyId},
                      {"personId", session.personId},
                      {"expiresAt", session.expiresAt}};
}

json::Value settingsJson(const CompanyView& view) { return domain::toJson(view.settings()); }

// The subjects a person may see on the map: members see all, collaborators
// only the live subjects granted to them.
json::Array visibleSubjects(const CompanyView& view, std::string_view personId) {
  json::Array out;
  // If the person is not in the view, `me` is null and the list comes back empty.
  const domain::Person* me = view.person(personId);
  for (const domain::Area& area : view.subjects)
    if (me && domain::canReadArea(area, *me)) out.push_back(domain::toJson(area));
  return out;
}

}  // namespace

// The storage detail goes only to stderr; the client always gets the same sentence.
Response storageFailure(const Request& request, const StorageError& error) {
  std::cerr << "veltrin-service: storage: " << error.message << std::endl;
  return errorResponse(request, http::status::internal_server_error,
                       "The service could not read or save this just now. Nothing was lost. Try again.");
}

// Paths are compared exactly, so "/map/" falls through to nullopt. HEAD counts as GET. `only`
// answers a wrong method with 405 and an Allow header; "/attachments" sends POST to `upload`
// before that check, which is why its Allow value lists both methods.
std::optional<Response> Api::handle(const Request& request) {
  std::string_view path = pathOf(request);
  const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
  const bool post = request.method() == http::verb::post;
  auto only = [&](bool allowed, std::string_view methods, auto&& handler) -> Response {
    if (allowed) return handler();
    Response response = errorResponse(request, http::status::method_not_allowed, "This address does not take that method.");
    response.set(http::field::allow, methods);
    return response;
  };
  if (path == "/capabilities") return only(get, "GET", [&] { return capabilities(request); });
  if (path == "/auth/providers") return only(get, "GET", [&] { return providers(request); });
  if (path == "/auth/session") return only(get, "GET", [&] { return authSession(request); });
  if (path == "/auth/signout") return only(post, "POST", [&] { return signOut(request); });
  if (path == "/map") return only(get, "GET", [&] { return map(request); });
  if (path == "/settings") return only(post, "POST", [&] { return saveSettings(request); });
  if (path == "/areas/owner") return only(post, "POST", [&] { return setOwners(request); });
  if (path == "/sync") return only(get, "GET", [&] { return sync(request); });
  if (path == "/ops") return only(post, "POST", [&] { return ops(request); });
  if (path == "/items") return only(post, "POST", [&] { return createItem(request); });
  if (path == "/attachments") {
    if (post) return upload(request);
    return only(get, "GET, POST", [&] { return listAttachments(request); });
  }
  if (path == "/attachment") return only(get, "GET", [&] { return download(request, false); });
  if (path == "/attachment/chunk") return only(get, "GET", [&] { return download(request, true); });
  if (path == "/reply-receipts") return only(post, "POST", [&] { return replyReceipts(request); });
  return std::nullopt;
}

std::expected<SessionRow, std::string> Api::sessionOf(std::string_view token) {
  // Empty tokens and tokens over 512 characters are refused before any storage lookup.
  if (token.empty() || token.size() > 512) return std::unexpected(std::string(kSignedOut));
  auto session = storage_.session(sha256Hex(token));
  // The outer result reports a storage failure; the inner optional reports whether a session with
  // that hash exists.
  if (!session) return std::unexpected(std::string("The service could not check this sign-in just now."));
  if (!*session) return std::unexpected(std::string(kSignedOut));
  // An empty expiry means the session never ends. An expiry that does not parse, or one at or
  // before now, ends it.
  if (!(*session)->expiresAt.empty()) {
    auto ends = parseInstant((*session)->expiresAt);
    if (!ends || *ends <= clock_.nowMs()) return std::unexpected(std::string(kSignedOut));
  }
  return std::move(**session);
}

// A missing token, a dead session, a company that no longer loads and an inactive person all give
// 401; only a storage fault gives 500.
std::expected<Caller, Response> Api::authenticate(const Request& request) {
  auto token = bearerOf(request);
  if (!token) return std::unexpected(errorResponse(request, http::status::unauthorized, kSignedOut));
  auto session = sessionOf(*token);
  if (!session) return std::unexpected(errorResponse(request, http::status::unauthorized, session.error()));
  auto view = loadCompany(storage_, session->companyId);
  if (!view) return std::unexpected(storageFailure(request, view.error()));
  // A deactivated person's sessions end with their membership.
  if (!*view || !(*view)->isActive(session->personId))
    return std::unexpected(errorResponse(request, http::status::unauthorized, kSignedOut));
  return Caller{std::move(*session), std::move(**view)};
}

Response Api::capabilities(const Request& request) {
  return jsonResponse(request, http::status::ok,
                      json::Object{{"transport", "websocket"},
                                   {"pollIntervalMs", 15000},
                                   {"attachments", true},
                                   {"maxAttachmentBytes", static_cast<long long>(MAX_UPLOAD_BYTES)},
                                   {"routingMode", "deterministic"},
                                   {"aiRoutingAvailable", false},
                                   {"aiMatchingPaused", false},
                                   {"itemAssistanceAvailable", false}});
}

Response Api::providers(const Request& request) {
  // No sign-in ways yet: people connect with seeded sessions.
  return jsonResponse(request, http::status::ok,
                      json::Object{{"magicLink", false}, {"oauth", json::Array{}}, {"setupEmail", false}});
}

Response Api::authSession(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  // `bearerOf` cannot be empty here, because `authenticate` already succeeded with a token.
  return jsonResponse(request, http::status::ok, sessionJson(caller->session, *bearerOf(request)));
}

Response Api::signOut(const Request& request) {
  auto token = bearerOf(request);
  if (!token) return errorResponse(request, http::status::unauthorized, kSignedOut);
  // Only a live session is required; the company and membership checks of `authenticate` are
  // skipped, so an inactive person can still sign out.
  auto session = sessionOf(*token);
  if (!session) return errorResponse(request, http::status::unauthorized, session.error());
  // Revokes by the stored hash, recording the current instant as the revocation time.
  if (auto revoked = storage_.revokeSession(session->tokenHash, formatInstant(clock_.nowMs())); !revoked)
    return storageFailure(request, revoked.error());
  return jsonResponse(request, http::status::ok, json::Object{{"signedOut", true}});
}

Response Api::map(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  json::Array people;
  // Every person of the company is listed, while the subjects are filtered for the caller.
  for (const auto& p : caller->view.people) people.push_back(domain::toJson(p));
  return jsonResponse(request, http::status::ok,
                      json::Object{{"areas", visibleSubjects(caller->view, caller->personId())},
                                   {"people", std::move(people)},
                                   {"settings", settingsJson(caller->view)}});
}

Response Api::saveSettings(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  const domain::Person* me = caller->view.person(caller->personId());
  if (!me || domain::membershipOf(*me) != domain::MembershipKind::member)
    return errorResponse(request, http::status::forbidden, "Only members of the company can change its settings.");
  auto body = objectBody(request);
  if (!body) return badRequest(request, body.error());
  auto settings = domain::fromJson<domain::CompanySettings>(json::Value(std::move(*body)));
  if (!settings) return badRequest(request, settings.error());
  // The id is forced to the caller's company, so a body cannot save settings for another company.
  settings->id = caller->companyId();
  if (settings->name.empty() || settings->name.size() > 200)
    return badRequest(request, "The company needs a name of at most 200 characters.");
  // A time zone counts as known when the host can give its offset at the current instant.
  if (!host_.zoneOffsetMs(settings->timezone, clock_.nowMs()))
    return badRequest(request, "That time zone is not known.");
  if (settings->batchWindows.empty() || !std::ranges::all_of(settings->batchWindows, [](const std::string& w) {
        return parseWindow(w).has_value();
      }))
    return badRequest(request, "A company must have at least one delivery window, each as HH:MM.");
  ChangeWriter writer(storage_, caller->companyId());
  // Stamping and saving share one transaction; if the stamp fails, its error ends the lambda
  // before anything is saved.
  auto saved = storage_.transaction([&]() -> Stored<void> {
    auto seq = writer.stamp();
    if (!seq) return std::unexpected(seq.error());
    return storage_.saveSettings(caller->companyId(), *settings, *seq);
  });
  if (!saved) return storageFailure(request, saved.error());
  // Listeners are told only after the commit, with the cursor range the writer stamped.
  changed(caller->companyId(), writer.previousCursor(), writer.cursor());
  return jsonResponse(request, http::status::ok, json::Object{{"settings", domain::toJson(*settings)}});
}

Response Api::setOwners(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  const domain::Person* me = caller->view.person(caller->personId());
  if (!me || domain::membershipOf(*me) != domain::MembershipKind::member)
    return errorResponse(request, http::status::forbidden, "Only members of the company can change owners.");
  auto body = objectBody(request);
  if (!body) return badRequest(request, body.error());
  auto areaId = requiredText(*body, "areaId");
  if (!areaId) return badRequest(request, areaId.error().sentence);
  auto ownerId = optionalText(*body, "ownerId");
  if (!ownerId) return badRequest(request, ownerId.error().sentence);
  auto ownerIds = optionalTextList(*body, "ownerIds");
  if (!ownerIds) return badRequest(request, ownerIds.error().sentence);
  auto expected = optionalTextList(*body, "expectedOwnerIds");
  if (!expected) return badRequest(request, expected.error().sentence);

  const domain::Area* found = caller->view.subject(*areaId);
  if (!found || found->archivedAt) return errorResponse(request, http::status::not_found, "This subject is no longer available.");
  domain::Area area = *found;
  // An empty or absent `ownerIds` falls back to the single `ownerId`. When both are given,
  // `ownerId` is moved to the front: ownerIds [p2, p1] with ownerId p1 becomes [p1, p2], and [p2]
  // with p1 becomes [p1, p2].
  std::vector<std::string> owners = ownerIds->value_or(std::vector<std::string>{});
  if (owners.empty() && *ownerId) owners.push_back(**ownerId);
  if (*ownerId && !owners.empty() && owners.front() != **ownerId) {
    std::erase(owners, **ownerId);
    owners.insert(owners.begin(), **ownerId);
  }
  // Every listed owner must be active; an empty list is allowed and clears the subject's owners.
  for (const auto& id : owners)
    if (!caller->view.isActive(id)) return badRequest(request, "Every owner must be an active person of the company.");
  // Optimistic check: the expected list must equal the current owners element by element, in the
  // same order, or the answer is 409 and nothing is saved.
  if (*expected && **expected != domain::areaOwners(area))
    return errorResponse(request, http::status::conflict,
                         "Someone changed this subject's owners meanwhile. Look at them again and try again.");
  const domain::Nullable<std::string> previous = area.ownerId;
  area.ownerIds = owners;
  // The single `ownerId` always mirrors the first entry of `ownerIds`, and is null when there are
  // none.
  area.ownerId = owners.empty() ? domain::Nullable<std::string>{} : owners.front();
  ChangeWriter writer(storage_, caller->companyId());
  // The subject and the map-changed mark are saved under the same sequence; a failed put returns
  // its error without marking the map.
  auto saved = storage_.transaction([&]() -> Stored<void> {
    auto seq = writer.stamp();
    if (!seq) return std::unexpected(seq.error());
    if (auto put = storage_.putSubject(area, *seq); !put) return put;
    return storage_.markMapChanged(caller->companyId(), *seq);
  });
  if (!saved) return storageFailure(request, saved.error());
  changed(caller->companyId(), writer.previousCursor(), writer.cursor());
  // `notified` is always false in this handler.
  return jsonResponse(request, http::status::ok,
                      json::Object{{"previousOwnerId", previous ? json::Value(*previous) : json::Value()},
                                   {"notified", false}});
}

Response Api::sync(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  // With no `since`, -1 is used and the answer is a full snapshot.
  std::int64_t since = -1;
  if (auto text = queryValue(request.target(), "since")) {
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(text->c_str(), &end, 10);
    // Refuses an empty value, trailing characters ("12a"), overflow (errno set) and anything below
    // -1; "since=12" reads as 12.
    if (text->empty() || *end != '\0' || errno != 0 || parsed < -1)
      return badRequest(request, "`since` must be a cursor (a whole number of at least -1).");
    since = parsed;
  }
  auto answer = syncAnswer(*caller, since);
  if (!answer) return storageFailure(request, answer.error());
  return jsonResponse(request, http::status::ok, std::move(*answer));
}

}  // namespace veltrin::service
