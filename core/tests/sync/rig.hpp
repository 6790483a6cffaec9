// A store, an engine and a host that answers saves at once and collects every
// other command, for driving the synchroniser step by step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "../store/workspace.hpp"
#include "veltrin/sync/engine.hpp"

namespace veltrin::sync::testing {

using store::testing::kNow;

// Builds an entry due at kNow for p_me in c_1 unless person or company are given, with
// expectedVersion 1 in its payload.
inline store::PendingOp operation(std::string id, std::string itemId, std::string kind, std::string person = "p_me",
                                  std::string company = "c_1") {
  store::PendingOp op;
  op.id = std::move(id);
  op.itemId = std::move(itemId);
  op.kind = std::move(kind);
  op.at = store::testing::at();
  op.companyId = std::move(company);
  op.personId = std::move(person);
  op.payload = json::Object{{"expectedVersion", 1}};
  op.readyAt = kNow;
  return op;
}

// Shapes a /sync answer body; the cursor is cast to long long to build the JSON integer member.
inline json::Value syncBody(std::int64_t cursor, bool snapshot, const std::vector<domain::Item>& items = {},
                            const std::vector<domain::ItemEvent>& events = {}) {
  return json::Object{{"cursor", static_cast<long long>(cursor)}, {"snapshot", snapshot},
                      {"items", domain::listToJson(items)}, {"events", domain::listToJson(events)}};
}

// v must hold an object, since asObject() is dereferenced; an existing member with the same key is
// set again.
inline json::Value with(json::Value v, std::string key, json::Value member) {
  v.asObject()->set(std::move(key), std::move(member));
  return v;
}

struct Rig {
  // The store is built from the given state, by default store::testing::company().
  explicit Rig(store::State initial = store::testing::company()) : store(defaultHost(), std::move(initial)) {}

  store::Store store;
  // Declared after store, so store is constructed first and already exists when the engine is
  // given it.
  ConnectedSync engine{store, store::Session{"tok", "c_1", "p_me", ""}, Options{"http://svc", false}};
  bool saveOk = true;
  std::vector<Command> requests;  // asked for, not yet answered
  std::vector<Command> others;    // messages, live channel, session end
  int saves = 0;

  // Keeps taking until a take comes back empty, because answering a save can make the engine issue
  // further commands. Saves are answered at once with saveOk and counted; requests and all other
  // commands are kept for the test.
  void pump(std::int64_t now = kNow) {
    for (auto commands = engine.takeCommands(); !commands.empty(); commands = engine.takeCommands())
      for (auto& c : commands) {
        if (c.kind == Command::Kind::save) {
          ++saves;
          engine.saved(c.ticket, saveOk, now);
        } else if (c.kind == Command::Kind::request) {
          requests.push_back(std::move(c));
        } else {
          others.push_back(std::move(c));
        }
      }
  }

  void start(std::int64_t now = kNow) {
    engine.start(now);
    pump(now);
  }

  // The first outstanding request whose path starts with `prefix`, taken out.
  Command take(std::string_view prefix) {
    for (auto it = requests.begin(); it != requests.end(); ++it)
      if (it->path.starts_with(prefix)) {
        Command c = std::move(*it);
        requests.erase(it);
        return c;
      }
    // Records a test failure but still returns an empty command, so the test continues to its own
    // checks.
    ADD_FAILURE() << "no request for " << prefix;
    return Command{};
  }
  bool asked(std::string_view prefix) const {
    for (const auto& c : requests)
      if (c.path.starts_with(prefix)) return true;
    return false;
  }

  // The answer goes under the request's ticket; the pump afterwards answers any saves it triggers
  // and collects follow-up commands.
  void reply(const Command& request, int status, json::Value body, std::int64_t now = kNow) {
    engine.answer(request.ticket, Answer{status, std::move(body)}, now);
    pump(now);
  }

  // Answers the capabilities request (polling) and the first snapshot.
  void settle(std::int64_t cursor = 5, std::int64_t now = kNow) {
    // Capabilities choose polling every 15000 ms. The sync answer is a snapshot made from the
    // store's own items and events, with the given cursor and an empty replyReceipts list.
    if (asked("/capabilities"))
      reply(take("/capabilities"), 200, json::Object{{"transport", "poll"}, {"pollIntervalMs", 15000}, {"attachments", true}}, now);
    if (asked("/sync")) {
      json::Value body = syncBody(cursor, true, *store.get().items, *store.get().events);
      body = with(std::move(body), "replyReceipts", json::Array{});
      reply(take("/sync"), 200, std::move(body), now);
    }
  }

  // Linear search by id; null when no pending entry has it.
  const store::PendingOp* op(std::string_view id) const {
    for (const auto& o : *store.get().pending)
      if (o.id == id) return &o;
    return nullptr;
  }
  const domain::Item* item(std::string_view id) const {
    for (const auto& i : *store.get().items)
      if (i.id == id) return &i;
    return nullptr;
  }
  // Copies the pending list, appends one entry and sets it back through a patch that touches only
  // pending.
  void addPending(store::PendingOp op) {
    std::vector<store::PendingOp> pending = *store.get().pending;
    pending.push_back(std::move(op));
    store::Patch p;
    p.pending = store::share(std::move(pending));
    store.set(p);
  }
  // Empty when connectionStatus is unset or not a string.
  std::string status() const {
    const json::Value* s = store.get().fields.get("connectionStatus");
    return s && s->isString() ? *s->asString() : "";
  }
  // Only message commands count, and the whole text must match.
  bool said(std::string_view text) const {
    for (const auto& c : others)
      if (c.kind == Command::Kind::message && c.text == text) return true;
    return false;
  }
};

}  // namespace veltrin::sync::testing
