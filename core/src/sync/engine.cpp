// The tick and the answers to what it sent. Receipts and the live channel
// live in engine_side_channels.cpp; the attention panel's choices in
// engine_choices.cpp.
#include "veltrin/sync/engine.hpp"

#include <algorithm>

#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::sync {

using domain::Item;
using store::PendingOp;
using store::share;

namespace {

// No answer at all (0), any answer below 200, 408, 429 and every 5xx count as transient. A 404 is
// not transient, so it ends up as a refusal.
bool transientStatus(int status) { return status == 0 || status == 408 || status == 429 || status >= 500 || status < 200; }

std::string refusalText(const Answer& a) {
  if (const json::Value* e = a.body.get("error"); e && e->isString()) return *e->asString();
  return std::string(FALLBACK_REFUSAL);
}

const PendingOp* findOp(const store::State& s, std::string_view id) {
  auto it = std::ranges::find(*s.pending, id, &PendingOp::id);
  return it == s.pending->end() ? nullptr : &*it;
}

// Letters, digits and the listed marks pass through unchanged; every other byte becomes `%` and
// two uppercase hex digits. A space (0x20) becomes `%20`, and a non-ASCII character is encoded one
// byte at a time.
std::string percentEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
        c == '(' || c == ')') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

// The body of POST /items from a create's payload.
json::Value createBody(const PendingOp& op) {
  // Missing text becomes an empty body, and any visibility other than "private" is sent as public.
  // `dueAt` is forwarded only as a string or null, `deliverAt` only as a string, and
  // `clarifyingAreaId` is always sent, as null when absent.
  const json::Value& p = *op.payload;
  json::Object body;
  body.append("id", op.itemId);
  const json::Value* text = p.get("body");
  body.append("body", text && text->isString() ? *text : json::Value(""));
  const json::Value* urgent = p.get("urgent");
  body.append("urgent", urgent && urgent->asBool().value_or(false));
  const json::Value* visibility = p.get("visibility");
  bool isPrivate = visibility && visibility->isString() && *visibility->asString() == "private";
  body.append("visibility", isPrivate ? "private" : "public");
  if (const json::Value* due = p.get("dueAt")) {
    if (due->isString()) body.append("dueAt", *due);
    else if (due->isNull()) body.append("dueAt", nullptr);
  }
  if (const json::Value* deliver = p.get("deliverAt"); deliver && deliver->isString()) body.append("deliverAt", *deliver);
  const json::Value* area = p.get("clarifyingAreaId");
  body.append("clarifyingAreaId", area && area->isString() ? *area : json::Value());
  return body;
}

json::Value withoutDraft(const json::Value& payload) {
  // A non-object payload is passed through unchanged.
  if (!payload.isObject()) return payload;
  json::Object out = *payload.asObject();
  out.erase("draft");
  return out;
}

}  // namespace

ConnectedSync::ConnectedSync(store::Store& store, store::Session session, Options options)
    : store_(store),
      session_(std::move(session)),
      account_{session_.companyId, session_.personId},
      options_(std::move(options)) {}

// ---- Life cycle ----

void ConnectedSync::start(std::int64_t now) {
  // A second start does nothing. Capabilities are asked for first, then the current outbox is
  // recorded as seen so it does not register as a change, and the first tick begins at once.
  if (started_) return;
  started_ = true;
  setStatus("connecting");
  request(Purpose::capabilities, "GET", "/capabilities", json::Value(), now);
  rememberOutbox();
  nextTickMs_ = now + TICK_MS;
  beginTick(now);
}

void ConnectedSync::stop() {
  if (!started_ || stopped_) return;
  stopped_ = true;
  // The live channel is closed only if it was ever wanted. Clearing `outstanding_` makes every
  // later answer fall through in `answer`.
  if (liveWanted_) commands_.push_back(Command{.kind = Command::Kind::closeLive});
  outstanding_.clear();
  phase_ = Phase::idle;
}

std::vector<Command> ConnectedSync::takeCommands() { return std::exchange(commands_, {}); }

// The earliest of the next tick, any request deadline, a live reconnect and a receipts send.
std::optional<std::int64_t> ConnectedSync::nextWakeMs() const {
  if (!running()) return std::nullopt;
  std::int64_t next = nextTickMs_;
  for (const auto& [ticket, o] : outstanding_) next = std::min(next, o.deadlineMs);
  if (liveReconnectMs_) next = std::min(next, *liveReconnectMs_);
  if (receiptsAtMs_) next = std::min(next, *receiptsAtMs_);
  return next;
}

void ConnectedSync::wake(std::int64_t now) {
  if (!running()) return;
  std::vector<std::uint64_t> late;
  for (const auto& [ticket, o] : outstanding_)
    if (o.deadlineMs <= now) late.push_back(ticket);
  // Overdue tickets are settled in the order they were issued.
  std::ranges::sort(late);
  for (std::uint64_t ticket : late) answer(ticket, Answer{}, now);  // a hung request counts as a network failure
  // Settling an answer can stop the engine (for example through `endSession`), so the check is
  // repeated.
  if (!running()) return;
  noticeStoreChanges(now);
  if (liveReconnectMs_ && now >= *liveReconnectMs_) {
    liveReconnectMs_.reset();
    openLive();
  }
  if (receiptsAtMs_ && now >= *receiptsAtMs_) sendReceipts(now);
  if (now >= nextTickMs_) {
    nextTickMs_ = now + TICK_MS;
    beginTick(now);
  }
}

void ConnectedSync::refresh(std::int64_t now) {
  if (!running()) return;
  // Counting requests rather than setting a flag lets a refresh asked for during a pull trigger
  // another pull once that pull ends.
  ++refreshRequested_;
  if (!busy()) beginTick(now);
}

void ConnectedSync::write(const store::Patch& patch) {
  // When the store was fully seen before this write, the write is recorded as seen as well, so the
  // engine's own changes do not look like outside ones to `noticeStoreChanges`.
  bool upToDate = store_.revision() == seenRevision_;
  store_.set(patch);
  if (upToDate) rememberOutbox();
}

void ConnectedSync::rememberOutbox() {
  seenRevision_ = store_.revision();
  seenOps_.clear();
  // `seenOps_` maps each operation id to whether it carried an error when last seen.
  for (const PendingOp& op : *store_.get().pending) seenOps_[op.id] = errorOf(op).has_value();
  seenReadRequests_.clear();
  if (const json::Value* rd = store_.get().fields.get("replyDelivery"))
    if (const json::Value* r = rd->get("readRequests"); r && r->isArray())
      for (const auto& id : *r->asArray())
        if (id.isString()) seenReadRequests_.push_back(*id.asString());
}

// Sending is triggered only by a non-local operation that is new, or that had an error which has
// since been cleared (a retry). Other edits to the outbox just get recorded.
void ConnectedSync::noticeStoreChanges(std::int64_t now) {
  if (store_.revision() == seenRevision_) return;
  bool changed = false;
  for (const PendingOp& op : *store_.get().pending) {
    if (isLocalOnly(op)) continue;
    auto before = seenOps_.find(op.id);
    if (before == seenOps_.end() || (before->second && !errorOf(op))) changed = true;
  }
  std::vector<std::string> requestsBefore = seenReadRequests_;
  rememberOutbox();
  // A change in the reply read requests schedules receipts instead of a send.
  if (seenReadRequests_ != requestsBefore) scheduleReceipts(now);
  if (changed) sendSoon(now);
}

void ConnectedSync::sendSoon(std::int64_t now) {
  // During a busy phase the request is remembered and `endTick` starts the tick it asks for.
  if (busy()) drainRequested_ = true;
  else beginTick(now);
}

// ---- The tick ----

void ConnectedSync::beginTick(std::int64_t now) {
  if (!running() || busy()) return;
  chosenId_.clear();
  chosenLeft_ = false;
  forcePull_ = false;
  drainRequested_ = false;
  pulledThisTick_ = false;
  // While privacy cleanup is pending, the tick first saves twice before it chooses any operation.
  if (const json::Value* flag = store_.get().fields.get("privacyCleanupPending"); flag && flag->asBool().value_or(false)) {
    phase_ = Phase::cleanup;
    cleanupSavesLeft_ = 2;
    phaseTicket_ = save();
    return;
  }
  chooseOperation(now);
}

void ConnectedSync::chooseOperation(std::int64_t now) {
  const PendingOp* op = nextSendable(store_.get(), account_, now);
  // With nothing to send, the tick goes straight to a pull if one is due.
  if (!op) return pullIfDue(now);
  chosenId_ = op->id;
  phase_ = Phase::saveBeforeSend;
  phaseTicket_ = save();  // the id and payload are on disk before the write can become ambiguous
}

void ConnectedSync::saved(std::uint64_t ticket, bool ok, std::int64_t now) {
  if (!running()) return;
  // The receipts save has its own ticket and is handled before the phase check; any other ticket
  // that is not the current phase's is stale and ignored.
  if (ticket != 0 && ticket == receiptsSaveTicket_) return receiptsSaved(ok, now);
  if (ticket == 0 || ticket != phaseTicket_) return;
  phaseTicket_ = 0;
  switch (phase_) {
    case Phase::cleanup:
    case Phase::afterPullSave:
      // Starting from 2, the first good save leaves 1 and saves again, and the second leaves 0.
      // Only then is the flag cleared. A failed save stops the chain with the flag kept, so the
      // next tick starts over.
      if (ok && --cleanupSavesLeft_ > 0) {
        phaseTicket_ = save();
        return;
      }
      if (ok) write(store::Patch{}.removeField("privacyCleanupPending"));
      // Cleanup at the start of a tick goes on to choose an operation, while cleanup after a pull
      // ends the tick.
      if (phase_ == Phase::cleanup) return chooseOperation(now);
      return endTick(now);
    case Phase::saveBeforeSend:
      if (!ok) {
        fail(chosenId_, SAVE_FAILED);
        return endTick(now);
      }
      return sendChosen(now);
    default:
      return;
  }
}

void ConnectedSync::sendChosen(std::int64_t now) {
  // The operation may have been removed or marked failed while the save was running, and then it
  // is not sent.
  const PendingOp* found = findOp(store_.get(), chosenId_);
  if (!found || errorOf(*found)) return pullIfDue(now);
  // Taken as a copy because each `write` replaces the pending vector that `found` points into.
  const PendingOp op = *found;
  if (!op.payload) {
    fail(op.id, INCOMPLETE);
    return pullIfDue(now);
  }
  phase_ = Phase::sending;
  if (op.kind == "create") {
    phaseTicket_ = request(Purpose::send, "POST", "/items", createBody(op), now);
    return;
  }
  if (op.kind == "attachment") {
    const json::Value& p = *op.payload;
    const json::Value* type = p.get("contentType");
    const json::Value* name = p.get("filename");
    const json::Value* bytes = p.get("base64");
    json::Object headers;
    // An absent or empty content type is sent as `application/octet-stream`.
    headers.append("content-type",
                   type && type->isString() && !type->asString()->empty() ? *type : json::Value("application/octet-stream"));
    headers.append("x-item-id", op.itemId);
    headers.append("x-attachment-id", op.id);
    headers.append("x-filename", percentEncode(name && name->isString() ? *name->asString() : std::string()));
    phaseTicket_ = request(Purpose::send, "POST", "/attachments", json::Value(), now, std::move(headers),
                           bytes && bytes->isString() ? *bytes->asString() : std::string());
    return;
  }
  if (isAcknowledged(op)) {
    // Already accepted: settle it like a `duplicate` by a full snapshot.
    forcePull_ = true;
    return pullIfDue(now);
  }
  json::Object wire;
  wire.append("id", op.id);
  wire.append("itemId", op.itemId);
  wire.append("kind", op.kind);
  wire.append("payload", withoutDraft(*op.payload));
  wire.append("clientAt", op.at);
  json::Object body;
  body.append("ops", json::Array{json::Value(std::move(wire))});
  const json::Value* rd = store_.get().fields.get("replyDelivery");
  const json::Value* rdAccount = rd ? rd->get("account") : nullptr;
  // `since` is sent only when the store belongs to this account and its reply-delivery data was
  // recorded for the same account key, so the diff that comes back applies to this store.
  if (storeIsMine() && rdAccount && rdAccount->isString() && *rdAccount->asString() == account_.key())
    body.append("since", static_cast<long long>(store_.get().cursor));
  phaseTicket_ = request(Purpose::send, "POST", "/ops", std::move(body), now);
}

void ConnectedSync::pullIfDue(std::int64_t now) {
  // A pull is due when forced, when a refresh is outstanding, on the first pull, or once the
  // interval has passed. With an interval of 15000 and the last pull at 10000, now = 24000 is not
  // due and 25000 is.
  bool due = forcePull_ || refreshRequested_ > refreshApplied_ || !lastPullMs_ || now - *lastPullMs_ >= pullIntervalMs_;
  if (!due) return endTick(now);
  pulledThisTick_ = true;
  // Records which refresh requests this pull covers, so that `endTick` can tell whether more came
  // in meanwhile.
  refreshServing_ = refreshRequested_;
  phase_ = Phase::pulling;
  phaseTicket_ = request(Purpose::pull, "GET", "/sync?since=" + std::to_string(pullSince()), json::Value(), now);
}

void ConnectedSync::endTick(std::int64_t now) {
  phase_ = Phase::idle;
  phaseTicket_ = 0;
  scheduleReceipts(now);
  // Another tick runs at once when the chosen operation left the outbox, when a send was asked for
  // while busy, or when a refresh arrived during this tick's pull.
  bool again = chosenLeft_ || drainRequested_ || (pulledThisTick_ && refreshRequested_ > refreshServing_);
  if (again && running()) beginTick(now);
}

// ---- Answers ----

void ConnectedSync::answer(std::uint64_t ticket, const Answer& a, std::int64_t now) {
  if (!running()) return;
  auto it = outstanding_.find(ticket);
  if (it == outstanding_.end()) return;  // late, or already given up on
  Purpose purpose = it->second.purpose;
  // The ticket is erased before settling, so a duplicate answer for it is ignored.
  outstanding_.erase(it);
  switch (purpose) {
    case Purpose::capabilities: return settleCapabilities(a, now);
    case Purpose::receipts: return settleReceipts(a, now);
    case Purpose::send:
      // A send or pull answer counts only while its phase is still current.
      if (ticket == phaseTicket_ && phase_ == Phase::sending) settleSend(a, now);
      return;
    case Purpose::pull:
      if (ticket == phaseTicket_ && phase_ == Phase::pulling) settlePull(a, now);
      return;
  }
}

void ConnectedSync::settleSend(const Answer& a, std::int64_t now) {
  phaseTicket_ = 0;
  const PendingOp* found = findOp(store_.get(), chosenId_);
  // A 401 ends the session even if the operation has gone meanwhile.
  if (a.status == 401) return endSession();
  if (!found) return pullIfDue(now);  // taken back meanwhile
  const PendingOp op = *found;
  if (transientStatus(a.status)) {
    markTransient();
    return pullIfDue(now);
  }
  setStatus("online");
  // A non-transient status of 300 or above, such as 404, fails the operation with the service's
  // error text or the fallback text.
  if (a.status >= 300) {
    fail(op.id, refusalText(a));
    return pullIfDue(now);
  }
  if (op.kind == "create") {
    auto created = readCreateAnswer(a.body);
    // An answer that cannot be read is treated like a network failure, and the operation is kept
    // for a retry.
    if (!created) markTransient();
    else settleCreate(op, *created, now);
    forcePull_ = true;
  } else if (op.kind == "attachment") {
    removeOp(op.id);
    // After the upload is removed from the outbox, the local file with the same id is flagged as
    // uploaded.
    if (const json::Value* files = store_.get().fields.get("localFiles"); files && files->isArray()) {
      json::Array next = *files->asArray();
      for (auto& f : next)
        if (const json::Value* id = f.get("id"); id && id->isString() && *id->asString() == op.id)
          f.asObject()->set("uploaded", true);
      write(store::Patch{}.field("localFiles", std::move(next)));
    }
    forcePull_ = true;
  } else {
    auto ops = readOpsAnswer(a.body, op.id);
    if (!ops) markTransient();
    else settleOps(op, *ops, now);
  }
  pullIfDue(now);
}

void ConnectedSync::settleCreate(const PendingOp& op, const CreateAnswer& a, std::int64_t now) {
  if (a.kind == "refused") return fail(op.id, a.reason.value_or(std::string(FALLBACK_REFUSAL)));
  if (a.kind == "clarify") {
    // When a route was chosen ahead of time, the operation is given that area, cleared of any
    // error and clarification, and returned to the outbox to be sent again, so no question reaches
    // the person.
    if (const std::string* route = op.routeAfterCreate.get()) {
      std::string area = *route;
      return updateOp(op.id, [&](PendingOp& o) {
        json::Object payload = o.payload && o.payload->isObject() ? *o.payload->asObject() : json::Object{};
        payload.set("clarifyingAreaId", area);
        o.payload = json::Value(std::move(payload));
        o.routeAfterCreate = domain::Field<std::string>();
        clearError(o);
        o.extra.erase("clarification");
        setRetrying(o, false);
      });
    }
    std::string question = a.question.isString() ? *a.question.asString() : std::string();
    // Without a chosen route, the question becomes the operation's error text and the options are
    // kept with it for the attention panel.
    return updateOp(op.id, [&](PendingOp& o) {
      setError(o, question);
      o.extra.set("clarification", json::Object{{"question", a.question}, {"options", a.options}});
    });
  }
  // routed or held
  const Item& item = *a.item;
  // The created item's version is remembered until a sync whose cursor reaches it is merged (see
  // `merge`).
  confirmedCreations_[item.id] = item.version;
  std::vector<Item> items = *store_.get().items;
  putItem(items, item);
  store::Patch p;
  p.items = share(std::move(items));
  std::vector<PendingOp> pending = *store_.get().pending;
  std::erase_if(pending, [&](const PendingOp& o) { return o.id == op.id; });
  // If the item was routed somewhere other than the area chosen ahead of time, a new reassign
  // operation is queued. It expects the version the service just returned and is ready at once.
  if (const std::string* route = op.routeAfterCreate.get(); route && item.areaId != *route) {
    PendingOp reassign;
    reassign.id = makeId("op", now, store_.host());
    reassign.itemId = item.id;
    reassign.kind = "reassign";
    reassign.at = formatInstant(now);
    reassign.companyId = account_.companyId;
    reassign.personId = account_.personId;
    reassign.payload = json::Object{{"areaId", *route}, {"suggested", false},
                                    {"expectedVersion", static_cast<long long>(item.version)}};
    reassign.readyAt = now;
    pending.push_back(std::move(reassign));
  }
  p.pending = share(std::move(pending));
  write(p);
  // The create left the outbox, so `endTick` runs another tick at once.
  chosenLeft_ = true;
}

void ConnectedSync::settleOps(const PendingOp& op, const OpsAnswer& a, std::int64_t) {
  const OpResult& r = a.result;
  if (r.status == "refused" || r.status == "superseded") {
    fail(op.id, r.reason && !r.reason->empty() ? *r.reason : std::string(ITEM_CHANGED));
    // Without a returned copy, a snapshot has to settle the item.
    if (!r.item) {
      staleItems_.insert(op.itemId);  // the service's copy has to come by snapshot
      return;
    }
    bool othersPending = std::ranges::any_of(
        *store_.get().pending, [&](const PendingOp& o) { return o.itemId == op.itemId && o.id != op.id; });
    // A claim always takes the service's copy; otherwise it is taken only when no other operation
    // on the item is pending, since those would be overwritten.
    if (op.kind == "claim" || !othersPending) takeResultItem(*r.item, false);
    else staleItems_.insert(op.itemId);
    return;
  }
  // applied or duplicate
  if (!a.sync) {
    // Marking the operation acknowledged at the answer's cursor makes the next pull a full
    // snapshot.
    if (!isAcknowledged(op)) updateOp(op.id, [&](PendingOp& o) { acknowledge(o, a.cursor); });
    forcePull_ = true;  // a snapshot settles it (an acknowledged operation asks for one)
    return;
  }
  // An operation acknowledged earlier keeps its first cursor.
  std::int64_t ackCursor = isAcknowledged(op) ? acknowledgedCursor(op) : a.cursor;
  // A merge that `mergeSync` ignores is settled like a missing `sync`.
  if (!merge(*a.sync, op.id, ackCursor)) {
    if (!isAcknowledged(op)) updateOp(op.id, [&](PendingOp& o) { acknowledge(o, a.cursor); });
    forcePull_ = true;
    return;
  }
  chosenLeft_ = true;
  // The diff may not name the item (it may already be past the write): the
  // result's copy settles it, or a snapshot does.
  if (r.item) takeResultItem(*r.item, true);
  else staleItems_.insert(op.itemId);
  if (!findOp(store_.get(), op.id)) chosenLeft_ = true;
}

void ConnectedSync::takeResultItem(const Item& item, bool onlyUnprotected) {
  const store::State& s = store_.get();
  auto local = std::ranges::find(*s.items, item.id, &Item::id);
  // Only an item already present is replaced; one the store no longer holds is not added back.
  if (local == s.items->end()) return;  // not ours to add back (it may be unreadable now)
  // The result is the service's copy after this very operation: with nothing
  // else of this account pending on the item it is the truth, whatever the
  // version of the optimistic copy it replaces.
  if (onlyUnprotected && isProtected(s, item.id, account_)) return;
  std::vector<Item> items = *s.items;
  putItem(items, item);
  store::Patch p;
  p.items = share(std::move(items));
  write(p);
}

void ConnectedSync::settlePull(const Answer& a, std::int64_t now) {
  phaseTicket_ = 0;
  if (a.status == 401) return endSession();
  // Unlike a send, a 408 or 429 here is treated as a refused pull, with the status set to online,
  // and not as offline.
  if (a.status == 0 || a.status >= 500 || a.status < 200) {
    setStatus("offline");
    return endTick(now);
  }
  setStatus("online");
  if (a.status >= 300) return endTick(now);  // a refused pull changes no operation
  auto sync = readSyncAnswer(a.body);
  if (!sync) {
    setStatus("offline");
    return endTick(now);
  }
  std::int64_t ackCursor = 0;
  std::optional<std::string> ackId = firstAcknowledged(&ackCursor);
  if (merge(*sync, ackId, ackCursor)) {
    if (sync->snapshot) {
      // After a snapshot, stale items stay listed only while a pending operation still protects
      // them.
      std::erase_if(staleItems_, [&](const std::string& id) { return !isProtected(store_.get(), id, account_); });
      // The item link is sent once, on the first snapshot that carries readable ids, and it lists
      // only readable items of this company that the store holds.
      if (options_.linkWaiting && sync->readableItemIds) {
        options_.linkWaiting = false;
        std::unordered_set<std::string> held;
        for (const Item& i : *store_.get().items)
          if (i.companyId == account_.companyId) held.insert(i.id);
        json::Array ids;
        for (const auto& id : *sync->readableItemIds)
          if (held.contains(id)) ids.emplace_back(id);
        commands_.push_back(Command{.kind = Command::Kind::linkItems, .data = std::move(ids)});
      }
    }
  }
  lastPullMs_ = now;
  // `max` keeps the count from going backwards if pulls ever settle out of order.
  refreshApplied_ = std::max(refreshApplied_, refreshServing_);
  if (const json::Value* flag = store_.get().fields.get("privacyCleanupPending"); flag && flag->asBool().value_or(false)) {
    // Older saved copies still hold what was pruned: overwrite them twice.
    phase_ = Phase::afterPullSave;
    cleanupSavesLeft_ = 2;
    phaseTicket_ = save();
    return;
  }
  // This save's ticket is not kept, so its result reaches `saved` and is ignored there as stale.
  save();
  endTick(now);
}

bool ConnectedSync::merge(const SyncAnswer& answer, const std::optional<std::string>& ackId, std::int64_t ackCursor) {
  MergeContext ctx;
  ctx.account = account_;
  ctx.acknowledgedId = ackId;
  ctx.acknowledgedCursor = ackCursor;
  ctx.confirmedCreations = &confirmedCreations_;
  ctx.retake = &staleItems_;
  Merged m = mergeSync(store_.get(), answer, ctx);
  // An ignored answer writes nothing, marks no item as stale and leaves the remembered creations
  // as they are.
  if (m.ignored) return false;
  write(m.patch);
  for (const auto& id : m.skipped) staleItems_.insert(id);
  // A remembered creation is dropped once the answer's cursor reaches its version; for example,
  // version 7 goes when the cursor is 7 or more.
  std::erase_if(confirmedCreations_, [&](const auto& c) { return c.second <= answer.cursor; });
  return true;
}

void ConnectedSync::settleCapabilities(const Answer& a, std::int64_t) {
  if (a.status < 200 || a.status >= 300) return;  // polling stays at 15 s, no live channel
  auto caps = readCapabilities(a.body);
  if (!caps) return;
  pullIntervalMs_ = caps->pollIntervalMs;
  store::Patch p;
  json::Object attachments{{"enabled", caps->attachments},
                           {"maxBytes", static_cast<long long>(caps->maxAttachmentBytes.value_or(26'214'400))}};
  p.field("attachmentCapability", std::move(attachments));
  if (caps->routingMode) p.field("routingMode", *caps->routingMode);
  if (caps->aiRoutingAvailable) p.field("aiRoutingAvailable", *caps->aiRoutingAvailable);
  if (caps->aiMatchingPaused) p.field("aiMatchingPaused", *caps->aiMatchingPaused);
  write(p);
  // The live channel is opened at most once, however many capability answers arrive.
  if (caps->websocket && !liveWanted_) {
    liveWanted_ = true;
    openLive();
  }
}

// ---- Outbox changes ----

void ConnectedSync::updateOp(const std::string& id, const std::function<void(PendingOp&)>& change) {
  const store::State& s = store_.get();
  // An id that is not in the outbox writes nothing.
  if (!findOp(s, id)) return;
  std::vector<PendingOp> pending = *s.pending;
  for (PendingOp& op : pending)
    if (op.id == id) change(op);
  store::Patch p;
  p.pending = share(std::move(pending));
  write(p);
}

void ConnectedSync::removeOp(const std::string& id) {
  const store::State& s = store_.get();
  if (!findOp(s, id)) return;
  std::vector<PendingOp> pending = *s.pending;
  std::erase_if(pending, [&](const PendingOp& op) { return op.id == id; });
  store::Patch p;
  p.pending = share(std::move(pending));
  write(p);
  // Removing the chosen operation makes `endTick` run another tick.
  if (id == chosenId_) chosenLeft_ = true;
}

void ConnectedSync::fail(const std::string& id, std::string_view text) {
  const PendingOp* found = findOp(store_.get(), id);
  if (!found) return;
  const PendingOp op = *found;
  // A failed reaction is removed and reverted, with no error and no message.
  if (op.kind == "set_reaction") return revertReaction(op);
  std::string words(text);
  updateOp(id, [&](PendingOp& o) { setError(o, words); });
  if (op.kind == "claim") revertClaim(op);
  commands_.push_back(Command{.kind = Command::Kind::message, .text = words});
}

void ConnectedSync::revertClaim(const PendingOp& op) {
  const json::Value* baseJson = claimBaseOf(op);
  if (!baseJson) return;
  auto base = domain::fromJson<Item>(*baseJson);
  if (!base) return;
  const store::State& s = store_.get();
  auto local = std::ranges::find(*s.items, op.itemId, &Item::id);
  if (local == s.items->end()) return;
  // The claim is undone only while the local copy is at the base version or one past it, and still
  // owned by the claimer. With base version 4, local versions 4 and 5 revert, while 6 is left
  // alone.
  bool atBase = local->version == base->version || local->version == base->version + 1;
  const std::string* claimer = op.personId.get();
  if (!atBase || !claimer || local->ownerId != *claimer) return;
  std::vector<Item> items = *s.items;
  putItem(items, *base);
  store::Patch p;
  p.items = share(std::move(items));
  write(p);
}

void ConnectedSync::revertReaction(const PendingOp& op) {
  // A reaction that did not reach the service simply goes: no message.
  removeOp(op.id);
  const json::Value* reply = op.payload ? op.payload->get("replyEventId") : nullptr;
  const json::Value* emoji = op.payload ? op.payload->get("emoji") : nullptr;
  const json::Value* active = op.payload ? op.payload->get("active") : nullptr;
  if (!reply || !emoji) return;
  json::Array reactions;
  if (const json::Value* r = store_.get().fields.get("reactions"); r && r->isArray()) reactions = *r->asArray();
  auto same = [&](const json::Value& x) {
    return x.get("replyEventId") && *x.get("replyEventId") == *reply && x.get("emoji") && *x.get("emoji") == *emoji &&
           x.get("personId") && *x.get("personId") == json::Value(account_.personId);
  };
  std::erase_if(reactions, same);
  // A failed removal (`active` false) puts the reaction back; a failed addition just leaves it
  // removed.
  if (active && !active->asBool().value_or(true))
    reactions.push_back(json::Object{{"replyEventId", *reply}, {"personId", account_.personId}, {"emoji", *emoji}});
  write(store::Patch{}.field("reactions", std::move(reactions)));
}

void ConnectedSync::markTransient() {
  setStatus("offline");
  // The chosen operation is flagged for retry instead of being failed.
  updateOp(chosenId_, [](PendingOp& o) { setRetrying(o, true); });
}

void ConnectedSync::setStatus(std::string_view status) {
  const json::Value* current = store_.get().fields.get("connectionStatus");
  // Writing only on a change keeps identical statuses from bumping the store revision.
  if (current && current->isString() && *current->asString() == status) return;
  write(store::Patch{}.field("connectionStatus", json::Value(status)));
}

void ConnectedSync::endSession() {
  // The message is queued before `stop` and the expiry after it, so the page sees them in that
  // order, along with any close command that `stop` queues.
  commands_.push_back(Command{.kind = Command::Kind::message, .text = std::string(SIGN_IN_EXPIRED)});
  stop();
  commands_.push_back(Command{.kind = Command::Kind::sessionExpired});
}

// ---- Plumbing ----

std::uint64_t ConnectedSync::request(Purpose purpose, std::string method, std::string path, json::Value body,
                                     std::int64_t now, json::Object headers, std::optional<std::string> raw) {
  // Requests and saves draw from the same counter, so their tickets never collide.
  std::uint64_t ticket = nextTicket_++;
  outstanding_[ticket] = Outstanding{purpose, now + REQUEST_DEADLINE_MS};
  Command c;
  c.kind = Command::Kind::request;
  c.ticket = ticket;
  c.method = std::move(method);
  c.path = std::move(path);
  c.body = std::move(body);
  c.headers = std::move(headers);
  c.rawBase64 = std::move(raw);
  c.deadlineMs = now + REQUEST_DEADLINE_MS;
  commands_.push_back(std::move(c));
  return ticket;
}

std::uint64_t ConnectedSync::save() {
  // Save tickets are never put in `outstanding_`, so they have no deadline and `wake` never times
  // them out.
  std::uint64_t ticket = nextTicket_++;
  commands_.push_back(Command{.kind = Command::Kind::save, .ticket = ticket});
  return ticket;
}

bool ConnectedSync::storeIsMine() const { return store_.get().meId == account_.personId; }

std::optional<std::string> ConnectedSync::firstAcknowledged(std::int64_t* cursor) const {
  // The first acknowledged operation of this account, in outbox order.
  for (const PendingOp& op : *store_.get().pending)
    if (isAcknowledged(op) && belongsTo(op, account_)) {
      *cursor = acknowledgedCursor(op);
      return op.id;
    }
  return std::nullopt;
}

std::int64_t ConnectedSync::pullSince() const {
  const store::State& s = store_.get();
  std::int64_t ack = 0;
  // Returning -1 asks for a full snapshot. That happens while an item link is waiting, while an
  // operation is acknowledged, when the reply-delivery data belongs to another account or has not
  // been filled by a snapshot, and while an unprotected stale item remains.
  if (options_.linkWaiting || firstAcknowledged(&ack)) return -1;
  const json::Value* rd = s.fields.get("replyDelivery");
  const json::Value* account = rd ? rd->get("account") : nullptr;
  const json::Value* filled = rd ? rd->get("snapshotFilled") : nullptr;
  if (!account || !account->isString() || *account->asString() != account_.key() || !filled ||
      !filled->asBool().value_or(false))
    return -1;
  // Items a pending operation kept out of an earlier answer come back whole
  // once nothing protects them any more.
  for (const auto& id : staleItems_)
    if (!isProtected(s, id, account_)) return -1;
  // A store that belongs to another person pulls from 0.
  return storeIsMine() ? s.cursor : 0;
}

}  // namespace veltrin::sync
