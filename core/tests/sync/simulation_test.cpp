// A deterministic simulation: several people on their own devices, each with
// the real store and engine, against an in-process model of the service's
// rules (the item state machine and the read rules of the core), over a
// network that drops, delays, duplicates and reorders requests and answers,
// answers 5xx/408/429 and malformed 200s, hangs, cuts the live channel, and
// restarts devices from their saved workspace. After the faults stop and
// everyone syncs, every operation a device accepted is applied exactly once,
// refused and shown, or gone with an item its person may no longer read; and
// every device holds exactly the service's readable state for its person.
//
// VELTRIN_SIM_SEED picks another seed; a failing seed reproduces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <queue>
#include <random>
#include <set>

#include "veltrin/domain/read_rules.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/store/persisted.hpp"
#include "veltrin/sync/engine.hpp"

using namespace veltrin;
using namespace veltrin::sync;
using domain::Item;
using domain::ItemEvent;

namespace {

// Origin of the simulated clock in milliseconds; run() advances it in steps of 10.
constexpr std::int64_t kStart = 1741608000000;

// The real host, with random bytes from the simulation's seed.
class SeededHost : public Host {
public:
  // Holds a reference to the simulation's generator, so random bytes drawn for ids consume the
  // same seeded stream as every other choice and a seed replays the whole run.
  explicit SeededHost(std::mt19937_64& rng) : rng_(rng) {}
  std::expected<std::int64_t, std::string> zoneOffsetMs(std::string_view z, std::int64_t t) const override {
    return defaultHost().zoneOffsetMs(z, t);
  }
  std::expected<std::string, std::string> localDate(std::string_view z, std::int64_t t) const override {
    return defaultHost().localDate(z, t);
  }
  int collate(std::string_view l, std::string_view a, std::string_view b) const override {
    return defaultHost().collate(l, a, b);
  }
  std::string normalize(std::string_view f, std::string_view t) const override { return defaultHost().normalize(f, t); }
  std::string lower(std::string_view t) const override { return defaultHost().lower(t); }
  void randomBytes(std::span<std::uint8_t> out) const override {
    // Each byte is the low eight bits of one 64-bit draw.
    for (auto& b : out) b = static_cast<std::uint8_t>(rng_());
  }

private:
  std::mt19937_64& rng_;
};

domain::Person person(std::string id) {
  domain::Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = p.id;
  p.email = p.id + "@example.com";
  return p;
}

// The first owner becomes ownerId, so owners must not be empty.
domain::Area area(std::string id, std::vector<std::string> owners) {
  domain::Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = a.id;
  a.ownerId = owners.front();
  a.ownerIds = owners;
  return a;
}

// The service's rules in one process: items and events stamped with the
// company cursor, idempotent operation and creation ids, readability per
// person, and the item state machine for every change.
struct Service {
  // Four people. Area a_1 has two owners, p_a and p_b, while a_2 and a_3 have one each.
  std::vector<domain::Person> people{person("p_a"), person("p_b"), person("p_c"), person("p_d")};
  std::vector<domain::Area> areas{area("a_1", {"p_a", "p_b"}), area("a_2", {"p_c"}), area("a_3", {"p_d"})};
  std::map<std::string, Item> items;
  // Each event paired with the cursor at which it was stored, so a sync since a cursor can pick
  // only later events.
  std::vector<std::pair<std::int64_t, ItemEvent>> events;
  std::int64_t cursor = 0;
  std::map<std::string, json::Value> results;  // operation or creation id -> its first answer
  std::map<std::string, int> applied;          // operation id -> times applied
  int eventSeq = 0;
  // Called after each change with the changed item and its new events.
  std::function<void(const Item&, const std::vector<ItemEvent>&, std::int64_t prev)> changed;

  bool readable(const Item& i, const std::string& who) const { return domain::canReadItem(i, who, people, areas); }

  // A negative since asks for a snapshot: every readable item and all events of readable items.
  // Otherwise only items with version above since and events stamped after since go out, e.g.
  // since 4 with cursor 6 sends items at versions 5 and 6. readableItemIds lists every readable
  // item in both cases.
  json::Value syncAnswer(const std::string& who, std::int64_t since) const {
    bool snapshot = since < 0;
    json::Array list, evs, readableIds;
    std::set<std::string> ids;
    for (const auto& [id, i] : items)
      if (readable(i, who)) {
        readableIds.emplace_back(id);
        ids.insert(id);
        if (snapshot || i.version > since) list.push_back(domain::toJson(i));
      }
    for (const auto& [at, e] : events)
      if (ids.contains(e.itemId) && (snapshot || at > since)) evs.push_back(domain::toJson(e));
    return json::Object{{"cursor", static_cast<long long>(cursor)}, {"snapshot", snapshot}, {"items", std::move(list)},
                        {"events", std::move(evs)}, {"readableItemIds", std::move(readableIds)},
                        {"replyReceipts", json::Array{}}};
  }

  // Each stored change bumps the cursor by one and makes it the item's version and its events'
  // stamp: with cursor 7 the item gets version 8. The hook then receives 7 as the previous cursor.
  void store(Item next, std::vector<ItemEvent> evs) {
    std::int64_t prev = cursor;
    next.version = ++cursor;
    for (auto& e : evs) events.emplace_back(cursor, e);
    items[next.id] = next;
    if (changed) changed(next, evs, prev);
  }

  domain::ActionContext context(const std::string& who, std::int64_t now) {
    domain::ActionContext ctx;
    ctx.actorId = who;
    ctx.companyMember = true;
    ctx.now = formatInstant(now);
    // Shares eventSeq with create() and moveSomething(), so event ids stay unique across all
    // requests.
    ctx.eventId = [this] { return "ev_" + std::to_string(++eventSeq); };
    return ctx;
  }

  // Routes by path. "/sync?since=" is 12 characters, so substr(12) is the number: "/sync?since=-1"
  // yields -1 and a snapshot. Unknown paths get 404.
  Answer handle(const std::string& who, const Command& r, std::int64_t now) {
    if (r.path == "/capabilities")
      return {200, json::Object{{"transport", "websocket"}, {"pollIntervalMs", 3000}, {"attachments", false}}};
    if (r.path.starts_with("/sync?since=")) return {200, syncAnswer(who, std::stoll(r.path.substr(12)))};
    // Echoes every sent event id back as accepted.
    if (r.path == "/reply-receipts") return {200, json::Object{{"accepted", *r.body.get("eventIds")}, {"changed", true}}};
    if (r.path == "/items") return create(who, r.body, now);
    if (r.path == "/ops") return operation(who, r.body, now);
    return {404, json::Object{{"error", "Not found."}}};
  }

  // A creation id seen before gets its first answer back, so a retried or duplicated create makes
  // the item once. Without a string clarifyingAreaId the item goes to a_1; the area id must exist
  // among areas, since the found entry is dereferenced. Any visibility but "private" becomes
  // public.
  Answer create(const std::string& who, const json::Value& body, std::int64_t now) {
    std::string id = *body.get("id")->asString();
    if (auto done = results.find(id); done != results.end()) return {200, done->second};
    Item i;
    i.id = id;
    i.companyId = "c_1";
    i.body = *body.get("body")->asString();
    i.senderId = who;
    const json::Value* area = body.get("clarifyingAreaId");
    std::string areaId = area && area->isString() ? *area->asString() : "a_1";
    const domain::Area& a = *std::ranges::find(areas, areaId, &domain::Area::id);
    i.areaId = areaId;
    i.visibility = *body.get("visibility")->asString() == "private" ? domain::Visibility::private_ : domain::Visibility::public_;
    i.eligibleOwnerIds = domain::areaOwners(a);
    i.state = domain::ItemState::open;
    i.deliverAt = i.createdAt = i.updatedAt = formatInstant(now);
    i.deliveredAt = i.deliverAt;
    ItemEvent e;
    e.id = "ev_" + std::to_string(++eventSeq);
    e.itemId = id;
    e.actorId = who;
    e.kind = domain::EventKind::created;
    e.data.set("requestHash", "h_" + id);
    e.createdAt = i.createdAt;
    store(i, {e});
    json::Value answer = json::Object{{"kind", "routed"}, {"item", domain::toJson(items[id])}};
    results[id] = answer;
    return {200, answer};
  }

  Answer operation(const std::string& who, const json::Value& body, std::int64_t now) {
    // Only the first entry of ops is handled.
    const json::Value& op = (*body.get("ops")->asArray())[0];
    std::string id = *op.get("id")->asString(), itemId = *op.get("itemId")->asString(), kind = *op.get("kind")->asString();
    json::Object result;
    // A known operation id answers from its recorded result: applied becomes duplicate, and the
    // current item is attached only while its person can still read it, so a retry never applies
    // twice.
    if (auto done = results.find(id); done != results.end()) {
      result = *done->second.asObject();
      if (*result.find("status") == json::Value("applied")) result.set("status", "duplicate");
      if (items.contains(itemId) && readable(items[itemId], who)) result.set("item", domain::toJson(items[itemId]));
      else result.erase("item");
    } else if (!items.contains(itemId) || !readable(items[itemId], who)) {
      result = json::Object{{"id", id}, {"status", "refused"}, {"reason", "You no longer have access to this item."}};
    } else {
      const Item& current = items[itemId];
      const json::Value& payload = *op.get("payload");
      auto ctx = context(who, now);
      // Kinds other than done, reopen and claim are treated as a reply, which needs a string body
      // in the payload.
      domain::Result r = kind == "done"    ? domain::markDone(current, std::nullopt, ctx)
                         : kind == "reopen" ? domain::reopen(current, "again", ctx)
                         : kind == "claim"  ? domain::claim(current, ctx)
                                            : domain::reply(current, *payload.get("body")->asString(), ctx);
      if (r) {
        for (auto& e : r->events)
          if (e.kind == domain::EventKind::reply) e.data.set("operationId", id);
        // A change that leaves the item equal stores nothing and moves no cursor, yet still counts
        // as applied.
        if (r->item != current) store(r->item, r->events);
        ++applied[id];
        result = json::Object{{"id", id}, {"status", "applied"}, {"item", domain::toJson(items[itemId])}};
      } else {
        const json::Value* expected = payload.get("expectedVersion");
        // A failure whose expectedVersion differs from the current version is superseded,
        // otherwise refused: expectedVersion 3 against version 5 gives superseded.
        bool stale = expected && expected->asInteger() != current.version;
        result = json::Object{{"id", id}, {"status", stale ? "superseded" : "refused"}, {"reason", r.error()},
                              {"item", domain::toJson(current)}};
      }
      // Both applied and failed outcomes are recorded, so any retry gets the same answer.
      results[id] = result;
    }
    json::Object answer{{"results", json::Array{json::Value(result)}}, {"cursor", static_cast<long long>(cursor)}};
    // With an integer since in the body, the answer also carries a sync answer from that cursor.
    if (const json::Value* since = body.get("since"); since && since->asInteger())
      answer.set("sync", syncAnswer(who, *since->asInteger()));
    return {200, answer};
  }

  // Someone outside the simulated devices moves a private item to another
  // subject: its former owners may no longer read it.
  void moveSomething(std::mt19937_64& rng, std::int64_t now) {
    std::vector<std::string> privateOpen;
    for (const auto& [id, i] : items)
      if (domain::visibilityOf(i) == domain::Visibility::private_) privateOpen.push_back(id);
    if (privateOpen.empty()) return;
    // Picks a random private item and a random area; drawing the item's current area leaves
    // everything unchanged.
    Item next = items[privateOpen[rng() % privateOpen.size()]];
    const domain::Area& to = areas[rng() % areas.size()];
    if (next.areaId == to.id) return;
    next.areaId = to.id;
    next.eligibleOwnerIds = domain::areaOwners(to);
    // The owner is cleared and the event has no actor, since nobody simulated makes this change.
    next.ownerId = std::nullopt;
    next.updatedAt = formatInstant(now);
    ItemEvent e;
    e.id = "ev_" + std::to_string(++eventSeq);
    e.itemId = next.id;
    e.kind = domain::EventKind::reassigned;
    e.createdAt = next.updatedAt;
    store(next, {e});
  }
};

// Counts of each injected fault, for the report and the minimum checked at the end.
struct Faults {
  int dropped = 0, duplicated = 0, failed = 0, malformed = 0, hung = 0, cuts = 0, restarts = 0, saveFailures = 0;
  int total() const { return dropped + duplicated + failed + malformed + hung + cuts + restarts + saveFailures; }
};

// disk holds the last saved workspace text and stays empty until the first save, so boot starts
// fresh. epoch grows on every boot; delayed work captured under an older epoch is ignored. live
// tracks whether the live channel is open.
struct Device {
  std::string personId;
  std::unique_ptr<store::Store> store;
  std::unique_ptr<ConnectedSync> engine;
  std::string disk;
  int epoch = 0;
  bool live = false;
};

// Who made an accepted operation, on which item and of what kind, for the final accounting.
struct Accepted {
  std::string personId, itemId, kind;
};

class Simulation {
public:
  // host_ binds to rng_, which is declared earlier and so constructed first. Every stored change
  // is offered as a live frame to every device. Five devices, with p_a on two of them.
  explicit Simulation(std::uint64_t seed) : rng_(seed), host_(rng_) {
    service_.changed = [this](const Item& item, const std::vector<ItemEvent>& evs, std::int64_t prev) {
      for (std::size_t d = 0; d < devices_.size(); ++d) pushFrame(d, item, evs, prev);
    };
    for (const char* p : {"p_a", "p_b", "p_c", "p_d", "p_a"}) {  // p_a on two devices
      devices_.push_back(Device{p});
      boot(devices_.size() - 1);
    }
  }

  // The faulty phase ends at the absolute time kStart + faultyMs, so a later run(0, calmMs) is
  // calm only: with kStart plus 240000 already reached, the first loop does nothing.
  void run(std::int64_t faultyMs, std::int64_t calmMs) {
    faulty_ = true;
    for (; now_ < kStart + faultyMs; now_ += 10) step(true);
    faulty_ = false;
    for (std::int64_t end = now_ + calmMs; now_ < end; now_ += 10) step(false);
  }

  // The people look at the attention panel: every failed operation is shown
  // with its words, and they discard it.
  int reviewFailures() {
    // Every pending entry with an error is shown, its text must not be empty, and its id counts as
    // refused; each is then discarded and the device pumped.
    int shown = 0;
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      std::vector<std::string> failed;
      for (const auto& op : *devices_[d].store->visible().pending)
        if (auto error = errorOf(op)) {
          EXPECT_FALSE(error->empty());
          refused_.insert(op.id);
          failed.push_back(op.id);
        }
      for (const auto& id : failed) {
        ++shown;
        EXPECT_TRUE(devices_[d].engine->discard(id, now_));
        pump(d);
      }
    }
    return shown;
  }

  Service service_;
  std::vector<Device> devices_;
  std::map<std::string, Accepted> accepted_;
  std::set<std::string> refused_;
  Faults faults_;
  std::int64_t now_ = kStart;

  bool chance(double p) { return std::uniform_real_distribution<>(0, 1)(rng_) < p; }
  // Between 5 and 604 ms.
  std::int64_t delay() { return 5 + static_cast<std::int64_t>(rng_() % 600); }

private:
  // Earlier times come out first; equal times come out in scheduling order through seq, which
  // keeps a seed's replay identical. With std::greater the queue yields the smallest.
  struct Delivery {
    std::int64_t at;
    std::uint64_t seq;
    std::function<void()> run;
    bool operator>(const Delivery& o) const { return at != o.at ? at > o.at : seq > o.seq; }
  };

  void later(std::int64_t wait, std::function<void()> run) { queue_.push(Delivery{now_ + wait, ++seq_, std::move(run)}); }

  // Replaces store and engine. A device without a saved workspace starts from the company's people
  // and areas; one with a workspace hydrates from it, and a parse or hydrate failure stops the
  // test.
  void boot(std::size_t d) {
    Device& dev = devices_[d];
    ++dev.epoch;
    dev.live = false;
    dev.store = std::make_unique<store::Store>(host_);
    if (dev.disk.empty()) {
      store::State s;
      s.meId = dev.personId;
      s.companyName = "Acme";
      s.people = store::share(service_.people);
      s.areas = store::share(service_.areas);
      dev.store->set([&](const store::State&) {
        store::Patch p;
        p.meId = s.meId;
        p.companyName = s.companyName;
        p.people = s.people;
        p.areas = s.areas;
        return p;
      });
      dev.store->markHydrated();
    } else {
      auto doc = json::parse(dev.disk);
      ASSERT_TRUE(doc && doc->isObject());
      ASSERT_TRUE(dev.store->hydrate(*doc->asObject()));
    }
    // Set before the engine is built and started.
    dev.store->connected = true;
    dev.engine = std::make_unique<ConnectedSync>(*dev.store, store::Session{"t_" + dev.personId, "c_1", dev.personId, ""},
                                                 Options{"http://sim", false});
    dev.engine->start(now_);
    pump(d);
  }

  void save(std::size_t d) {
    store::SaveOptions o;
    o.apiOrigin = "http://sim";
    o.cursor = devices_[d].store->get().cursor;
    o.nowMs = now_;
    // Persists the current state together with its cursor and origin as the text boot hydrates
    // from.
    devices_[d].disk = store::persistedText(devices_[d].store->get(), o);
  }

  void pump(std::size_t d) {
    Device& dev = devices_[d];
    for (auto commands = dev.engine->takeCommands(); !commands.empty(); commands = dev.engine->takeCommands())
      for (auto& c : commands) perform(d, std::move(c));
  }

  void perform(std::size_t d, Command c) {
    Device& dev = devices_[d];
    // Captured now so work delayed for this command is dropped if the device reboots meanwhile.
    int epoch = dev.epoch;
    switch (c.kind) {
      case Command::Kind::save: {
        // In the faulty phase 2% of saves fail; the engine is told either way.
        bool ok = !(faulty_ && chance(0.02));
        if (ok) save(d);
        else ++faults_.saveFailures;
        dev.engine->saved(c.ticket, ok, now_);
        return;
      }
      case Command::Kind::request: return send(d, epoch, std::move(c));
      case Command::Kind::openLive:
        later(delay(), [this, d, epoch] {
          if (devices_[d].epoch != epoch) return;
          // In the faulty phase 30% of live opens fail and close at once.
          if (faulty_ && chance(0.3)) {
            devices_[d].engine->liveClosed(now_);
          } else {
            devices_[d].live = true;
            devices_[d].engine->liveOpened(now_);
          }
          pump(d);
        });
        return;
      case Command::Kind::closeLive: dev.live = false; return;
      default: return;
    }
  }

  void send(std::size_t d, int epoch, Command c) {
    std::string who = devices_[d].personId;
    auto answerBack = [this, d, epoch, ticket = c.ticket](Answer a) {
      later(delay(), [this, d, epoch, ticket, a] {
        if (devices_[d].epoch != epoch) return;
        devices_[d].engine->answer(ticket, a, now_);
        pump(d);
      });
    };
    if (faulty_ && chance(0.08)) {
      ++faults_.dropped;  // the request never arrives; the deadline ends the wait
      return;
    }
    // In the faulty phase 5% of requests arrive twice. Both copies reach the service, exercising
    // its idempotency, but only the first can answer.
    int copies = faulty_ && chance(0.05) ? 2 : 1;
    if (copies == 2) ++faults_.duplicated;
    for (int n = 0; n < copies; ++n)
      later(delay(), [this, who, c, answerBack, first = n == 0] {
        // In the faulty phase 5% of copies fail before the service sees them, with one of four
        // statuses picked at random.
        if (faulty_ && chance(0.05)) {
          ++faults_.failed;
          if (first) answerBack(Answer{std::array{500, 503, 408, 429}[rng_() % 4], json::Value()});
          return;
        }
        Answer a = service_.handle(who, c, now_);
        if (!first) return;
        // The hang and the malformed body each apply to the first copy only, after the service has
        // already processed it, so a retry must meet the recorded result.
        if (faulty_ && chance(0.05)) {
          ++faults_.hung;  // processed, but the answer never comes
          return;
        }
        if (faulty_ && chance(0.04)) {
          ++faults_.malformed;
          a = Answer{200, json::Value("<html>proxy</html>")};
        }
        answerBack(std::move(a));
      });
  }

  // Readable changes go out as events frames carrying prevCursor and the new cursor, with
  // operation ids removed; unreadable ones as a bump with only the cursor. A frame is lost if the
  // device is not live when it is made or when it lands.
  void pushFrame(std::size_t d, const Item& item, const std::vector<ItemEvent>& evs, std::int64_t prev) {
    Device& dev = devices_[d];
    if (!dev.live) return;
    json::Value message;
    if (service_.readable(item, dev.personId)) {
      json::Array events;
      for (ItemEvent e : evs) {
        e.data.erase("operationId");  // frames leave private operation ids out
        events.push_back(domain::toJson(e));
      }
      message = json::Object{{"type", "events"}, {"prevCursor", static_cast<long long>(prev)},
                             {"cursor", static_cast<long long>(service_.cursor)},
                             {"items", json::Array{domain::toJson(item)}}, {"events", std::move(events)}};
    } else {
      message = json::Object{{"type", "bump"}, {"cursor", static_cast<long long>(service_.cursor)}};
    }
    int epoch = dev.epoch;
    later(delay(), [this, d, epoch, message] {
      if (devices_[d].epoch != epoch || !devices_[d].live) return;
      devices_[d].engine->liveMessage(message, now_);
      pump(d);
    });
  }

  // Runs every delivery now due, then per device: a restart at 0.04%, a live cut at 0.1%, an
  // action at 0.4%, all only when faulty, then a wake when due and a pump. In the calm phase no
  // new actions occur, so devices can settle.
  void step(bool faulty) {
    while (!queue_.empty() && queue_.top().at <= now_) {
      Delivery next = queue_.top();
      queue_.pop();
      next.run();
    }
    for (std::size_t d = 0; d < devices_.size(); ++d) {
      Device& dev = devices_[d];
      if (faulty && chance(0.0004)) {
        ++faults_.restarts;
        boot(d);
        continue;
      }
      if (faulty && dev.live && chance(0.001)) {
        ++faults_.cuts;
        dev.live = false;
        dev.engine->liveClosed(now_);
      }
      if (faulty && chance(0.004)) act(d);
      if (auto wake = dev.engine->nextWakeMs(); wake && *wake <= now_) dev.engine->wake(now_);
      pump(d);
    }
    if (faulty && chance(0.0005)) service_.moveSomething(rng_, now_);
  }

  // One person does one thing on their device, saved at once.
  void act(std::size_t d) {
    Device& dev = devices_[d];
    store::Store& s = *dev.store;
    // Ids present before the action, to tell which pending entries it adds.
    std::set<std::string> before;
    for (const auto& op : *s.get().pending) before.insert(op.id);
    const auto& visible = *s.visible().items;
    // A new item is made when nothing is visible or in 25% of actions; otherwise a random visible
    // item gets a reply, done, reopen or claim.
    if (visible.empty() || chance(0.25)) {
      Item i;
      // Ids come from makeId with the seeded host, so they replay with the seed.
      i.id = makeId("it", now_, host_);
      i.companyId = "c_1";
      i.body = "Request " + i.id;
      i.senderId = dev.personId;
      i.visibility = chance(0.3) ? domain::Visibility::private_ : domain::Visibility::public_;
      i.areaId = std::array{"a_1", "a_2", "a_3"}[rng_() % 3];
      i.state = domain::ItemState::open;
      i.deliverAt = i.createdAt = i.updatedAt = formatInstant(now_);
      std::vector<store::PendingOp> pending = *s.get().pending;
      store::PendingOp op;
      op.id = makeId("op", now_, host_);
      op.itemId = i.id;
      op.kind = "create";
      op.at = i.createdAt;
      op.companyId = "c_1";
      op.personId = dev.personId;
      op.payload = json::Object{{"body", i.body}, {"urgent", false},
                                {"visibility", i.visibility == domain::Visibility::private_ ? "private" : "public"},
                                {"clarifyingAreaId", *i.areaId}, {"dueAt", nullptr}};
      op.readyAt = now_;
      pending.push_back(op);
      std::vector<Item> items = *s.get().items;
      items.push_back(i);
      store::Patch p;
      p.items = store::share(std::move(items));
      p.pending = store::share(std::move(pending));
      s.set(p);
    } else {
      const Item target = visible[rng_() % visible.size()];
      domain::ActionContext ctx;
      ctx.actorId = dev.personId;
      ctx.companyMember = true;
      ctx.now = formatInstant(now_);
      ctx.eventId = [this] { return makeId("ev", now_, host_); };
      int what = static_cast<int>(rng_() % 4);
      if (what == 3) {
        auto r = domain::claim(target, ctx);
        // Nothing happens when the claim is refused or leaves the item unchanged.
        if (!r || r->item == target) return;
        std::vector<store::PendingOp> pending = *s.get().pending;
        store::PendingOp op;
        op.id = makeId("op", now_, host_);
        op.itemId = target.id;
        op.kind = "claim";
        op.at = ctx.now;
        op.companyId = "c_1";
        op.personId = dev.personId;
        op.payload = json::Object{};
        op.readyAt = now_;
        // The item as it was before the claim goes with the entry.
        op.extra.set("claimBase", domain::toJson(target));
        pending.push_back(op);
        std::vector<Item> items = *s.get().items;
        for (auto& i : items)
          if (i.id == target.id) i = r->item;
        store::Patch p;
        p.items = store::share(std::move(items));
        p.pending = store::share(std::move(pending));
        s.set(p);
      } else {
        auto r = what == 0 ? domain::reply(target, "Reply at " + ctx.now, ctx)
                 : what == 1 ? domain::markDone(target, std::nullopt, ctx)
                             : domain::reopen(target, "again", ctx);
        // Refused actions and those with no events do nothing; the rest go through applyItem.
        if (!r || r->events.empty()) return;
        s.applyItem(r->item, r->events, std::nullopt, now_);
      }
    }
    save(d);  // the workspace's own save after every change
    for (const auto& op : *s.get().pending)
      if (!before.contains(op.id)) accepted_[op.id] = Accepted{dev.personId, op.itemId, op.kind};
    dev.engine->wake(now_);
    pump(d);
  }

  std::mt19937_64 rng_;
  SeededHost host_;
  std::priority_queue<Delivery, std::vector<Delivery>, std::greater<>> queue_;
  std::uint64_t seq_ = 0;
  bool faulty_ = false;
};

TEST(Simulation, EveryAcceptedOperationEndsOnceAndEveryDeviceConverges) {
  std::uint64_t seed = 20261215;
  // Parsed as a decimal number.
  if (const char* s = std::getenv("VELTRIN_SIM_SEED")) seed = std::strtoull(s, nullptr, 10);
  Simulation sim(seed);
  // 240 s with faults, then 60 s calm.
  sim.run(240'000, 60'000);
  // A change waiting behind a failed one on the same item may itself fail once
  // it goes, so the people look again until nothing waits for them.
  int shown = 0;
  // At most five rounds, each followed by 30 s calm, ending after the first round that shows
  // nothing.
  for (int round = 0; round < 5; ++round) {
    int now = sim.reviewFailures();
    shown += now;
    sim.run(0, 30'000);
    if (now == 0) break;
  }

  int applied = 0, refused = 0, dropped = 0, lost = 0, duplicated = 0;
  for (const auto& [id, op] : sim.accepted_) {
    // A create counts once if its item exists at the service; any other operation counts as often
    // as the service applied it.
    int times = op.kind == "create" ? (sim.service_.items.contains(op.itemId) ? 1 : 0) : sim.service_.applied[id];
    if (op.kind != "create" && times == 0 && sim.service_.results.contains(id)) {
      // An operation the service accepted without changing anything (closing twice) still counts once.
      const json::Value* status = sim.service_.results[id].get("status");
      if (status && *status == json::Value("applied")) times = 1;
    }
    // An operation applied more than once counts as duplicated and is then still checked for
    // refused, dropped or lost.
    if (times > 1) ++duplicated;
    if (times == 1) ++applied;
    else if (sim.refused_.contains(id)) ++refused;
    else if (!sim.service_.items.contains(op.itemId) || !sim.service_.readable(sim.service_.items[op.itemId], op.personId))
      ++dropped;
    else {
      ++lost;
      ADD_FAILURE() << "lost " << op.kind << " " << id << " of " << op.personId;
    }
  }
  std::map<std::string, int> replies;
  // Tallies reply events by their operationId tag; any operation with two or more counts as
  // duplicated.
  for (const auto& [at, e] : sim.service_.events)
    if (const json::Value* o = e.data.find("operationId")) ++replies[*o->asString()];
  for (const auto& [id, n] : replies) duplicated += n > 1 ? 1 : 0;

  // Every engine must still run, hold exactly the items its person can read at the service, equal
  // as dumped JSON, and have no pending entries left.
  for (const auto& dev : sim.devices_) {
    EXPECT_TRUE(dev.engine->running());
    std::map<std::string, json::Value> mine, theirs;
    for (const auto& i : *dev.store->get().items) mine[i.id] = domain::toJson(i);
    for (const auto& [id, i] : sim.service_.items)
      if (sim.service_.readable(i, dev.personId)) theirs[id] = domain::toJson(i);
    EXPECT_EQ(mine.size(), theirs.size()) << dev.personId;
    for (const auto& [id, item] : theirs)
      EXPECT_EQ(mine.contains(id) ? json::dump(mine[id]) : "(missing)", json::dump(item)) << dev.personId << " " << id;
    for (const auto& op : *dev.store->get().pending)
      ADD_FAILURE() << dev.personId << " still holds " << json::dump(store::toJson(op));
  }

  const Faults& f = sim.faults_;
  std::printf(
      "simulation seed %llu: %zu operations accepted on %zu devices: %d applied, %d refused and shown (%d shown), "
      "%d dropped as unreadable; faults injected %d (requests dropped %d, duplicated %d, 5xx/408/429 %d, "
      "malformed 200 %d, hung %d, live cuts %d, restarts %d, failed saves %d); lost %d, duplicated %d\n",
      static_cast<unsigned long long>(seed), sim.accepted_.size(), sim.devices_.size(), applied, refused, shown, dropped,
      f.total(), f.dropped, f.duplicated, f.failed, f.malformed, f.hung, f.cuts, f.restarts, f.saveFailures, lost,
      duplicated);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(duplicated, 0);
  // Guards against a run that did too little: over 100 accepted operations and over 50 injected
  // faults.
  EXPECT_GT(sim.accepted_.size(), 100u);
  EXPECT_GT(f.total(), 50);
}

}  // namespace
