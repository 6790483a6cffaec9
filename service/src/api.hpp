// The service's HTTP API: who is asking (the bearer session), what they may
// read, and one handler per endpoint. Every answer is filtered for the
// person asking; the actor of every change is the session's person.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <veltrin/host.hpp>
#include <veltrin/json.hpp>
#include <veltrin/router/company_routers.hpp>

#include "clock.hpp"
#include "company_view.hpp"
#include "http_types.hpp"
#include "storage.hpp"

namespace veltrin::service {

// The largest request body and file the API takes: 25 MiB.
inline constexpr std::size_t MAX_UPLOAD_BYTES = 26'214'400;

struct Caller {
  SessionRow session;
  CompanyView view;
  const std::string& companyId() const { return session.companyId; }
  const std::string& personId() const { return session.personId; }
};

class Api {
public:
  // Told after every committed change of a company, with the cursor before
  // and after it (the live channel sends its frames from this).
  using ChangeListener = std::function<void(const std::string& companyId, std::int64_t previous, std::int64_t cursor)>;

  Api(Storage& storage, const Clock& clock, const Host& host) : storage_(storage), clock_(clock), host_(host) {}

  // The answer for an API path; nullopt for every other path (the page).
  std::optional<Response> handle(const Request& request);

  void onChange(ChangeListener listener) { listener_ = std::move(listener); }
  void changed(const std::string& companyId, std::int64_t previous, std::int64_t cursor) const {
    if (listener_) listener_(companyId, previous, cursor);
  }

  // The live session of a bearer token, or a refusal sentence.
  std::expected<SessionRow, std::string> sessionOf(std::string_view token);

  // What changed between two cursors, as `personId` may read it: the live
  // channel's `events` frame.
  Stored<json::Object> liveFrame(const std::string& companyId, const std::string& personId, std::int64_t previous,
                                 std::int64_t cursor);

  // The sync answer for `personId` since `since` (-1: a full snapshot).
  Stored<json::Object> syncAnswer(const Caller& caller, std::int64_t since);

  Storage& storage() { return storage_; }
  const Clock& clock() const { return clock_; }
  const Host& host() const { return host_; }

private:
  std::expected<Caller, Response> authenticate(const Request& request);

  Response capabilities(const Request& request);
  Response providers(const Request& request);
  Response authSession(const Request& request);
  Response signOut(const Request& request);
  Response map(const Request& request);
  Response saveSettings(const Request& request);
  Response setOwners(const Request& request);
  Response sync(const Request& request);
  Response ops(const Request& request);
  Response createItem(const Request& request);
  Response upload(const Request& request);
  Response listAttachments(const Request& request);
  Response download(const Request& request, bool piece);
  Response replyReceipts(const Request& request);
  Stored<bool> mayReadAttachment(const Caller& caller, const AttachmentRow& attachment);
  // One operation's result ({id, status, item?, reason?}), committed.
  Stored<json::Object> applyOperation(const Caller& caller, const std::string& id, const std::string& itemId,
                                      const std::string& kind, const json::Object& payload);
  // The routers, the company's taught again from its stored work the first
  // time this process routes or teaches for it.
  router::CompanyRouters& routersFor(std::string_view companyId);

  Storage& storage_;
  const Clock& clock_;
  const Host& host_;
  ChangeListener listener_;
  // Each company's router, learning from the subjects its people keep.
  router::CompanyRouters routers_{std::make_shared<router::StemmerSet>()};
  std::set<std::string, std::less<>> taughtRouters_;  // companies whose stored work the routers learned
};

// Storage faults become 500 with a plain sentence; their detail stays in the
// service's log.
Response storageFailure(const Request& request, const StorageError& error);

}  // namespace veltrin::service
