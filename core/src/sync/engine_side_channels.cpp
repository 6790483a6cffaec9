// The engine's two side channels: reply receipts (sent only while no
// operation of this account is waiting to go, so a receipt never overtakes
// the work it concerns) and the live channel (change notices and data frames;
// the pull stays the authority).
#include <algorithm>
#include <array>
#include <unordered_set>

#include "veltrin/sync/engine.hpp"

namespace veltrin::sync {

using domain::EventKind;
using domain::ItemEvent;
using store::PendingOp;

namespace {

// Collects the string entries of the array under key in rd; a null rd, a missing key or a
// non-array value gives an empty list, and non-string entries are skipped.
std::vector<std::string> idsAt(const json::Value* rd, std::string_view key) {
  std::vector<std::string> out;
  const json::Value* v = rd ? rd->get(key) : nullptr;
  if (v && v->isArray())
    for (const auto& id : *v->asArray())
      if (id.isString()) out.push_back(*id.asString());
  return out;
}

json::Value idArray(const std::vector<std::string>& ids) {
  json::Array out;
  for (const auto& id : ids) out.emplace_back(id);
  return out;
}

}  // namespace

// ---- Reply receipts ----

void ConnectedSync::scheduleReceipts(std::int64_t now) {
  // The request is remembered even when nothing is sent now: a batch in flight or an armed timer
  // will reach sendReceipts later, and sendReceipts only proceeds while the flag is still set.
  receiptsRequested_ = true;
  if (!receiptsBusy_ && !receiptsAtMs_) sendReceipts(now);
}

void ConnectedSync::sendReceipts(std::int64_t now) {
  // The timer is cleared first, so each return below either arms a fresh one or leaves none.
  receiptsAtMs_.reset();
  if (!running() || receiptsBusy_ || !receiptsRequested_) return;
  const store::State& s = store_.get();
  // While any operation of this account can be sent, receipts wait RECEIPT_WAIT_MS and check
  // again, so a receipt never goes ahead of the work it concerns.
  if (nextSendable(s, account_, now)) {
    receiptsAtMs_ = now + RECEIPT_WAIT_MS;
    return;
  }
  const json::Value* rd = s.fields.get("replyDelivery");
  const json::Value* account = rd ? rd->get("account") : nullptr;
  // Receipt bookkeeping that is not this account's, or a store that is not ours, drops the request
  // without sending.
  if (!storeIsMine() || !account || !account->isString() || *account->asString() != account_.key()) {
    receiptsRequested_ = false;
    return;
  }
  // Only replies by other people on items still held count, and replies whose id is a pending
  // operation's local event id are excluded because they are not yet on the service.
  std::unordered_set<std::string> optimistic, items, othersReplies;
  for (const PendingOp& op : *s.pending)
    if (const std::string* e = op.localEventId.get()) optimistic.insert(*e);
  for (const auto& i : *s.items) items.insert(i.id);
  for (const ItemEvent& e : *s.events)
    if (e.kind == EventKind::reply && e.actorId != account_.personId && items.contains(e.itemId) &&
        !optimistic.contains(e.id))
      othersReplies.insert(e.id);
  std::vector<std::string> confirmedList = idsAt(rd, "confirmedIds");
  std::unordered_set<std::string> confirmed(confirmedList.begin(), confirmedList.end());
  std::vector<std::string> receivedList = idsAt(rd, "receivedIds"), readList = idsAt(rd, "readIds");
  std::unordered_set<std::string> received(receivedList.begin(), receivedList.end());
  std::unordered_set<std::string> read(readList.begin(), readList.end());
  // An id qualifies only if it is listed in confirmedIds and is one of those replies.
  auto eligible = [&](const std::string& id) { return confirmed.contains(id) && othersReplies.contains(id); };

  std::vector<std::string> batch;
  // Read receipts go first, up to RECEIPT_BATCH ids, skipping ids already in readIds.
  for (const auto& id : idsAt(rd, "readRequests"))
    if (batch.size() < RECEIPT_BATCH && !read.contains(id) && eligible(id)) batch.push_back(id);
  std::string kind = "read";
  // Delivered receipts are built only when no read receipt is due, so one request carries a single
  // kind.
  if (batch.empty()) {
    kind = "delivered";
    for (const auto& id : confirmedList)
      if (batch.size() < RECEIPT_BATCH && !received.contains(id) && eligible(id)) batch.push_back(id);
  }
  if (batch.empty()) {
    receiptsRequested_ = false;
    return;
  }
  // The busy flag, batch and kind are kept until settleReceipts, and the POST waits for this save
  // to finish in receiptsSaved.
  receiptsBusy_ = true;
  receiptBatch_ = std::move(batch);
  receiptKind_ = kind;
  receiptsSaveTicket_ = save();
}

void ConnectedSync::receiptsSaved(bool ok, std::int64_t now) {
  receiptsSaveTicket_ = 0;
  const json::Value* rd = store_.get().fields.get("replyDelivery");
  const json::Value* account = rd ? rd->get("account") : nullptr;
  bool stillMine = storeIsMine() && account && account->isString() && *account->asString() == account_.key();
  // A failed save retries after RECEIPT_RETRY_MS; if the store changed hands, the busy flag is
  // dropped and no timer is set.
  if (!ok || !stillMine) {
    receiptsBusy_ = false;
    if (!ok) receiptsAtMs_ = now + RECEIPT_RETRY_MS;
    return;
  }
  request(Purpose::receipts, "POST", "/reply-receipts",
          json::Object{{"eventIds", idArray(receiptBatch_)}, {"kind", receiptKind_}}, now);
}

void ConnectedSync::settleReceipts(const Answer& a, std::int64_t now) {
  receiptsBusy_ = false;
  // A 401 ends the session; the busy flag is already cleared.
  if (a.status == 401) return endSession();
  // Only a 2xx body is parsed; any other status counts as not accepted.
  auto accepted = a.status >= 200 && a.status < 300 ? readAcceptedReceipts(a.body)
                                                     : std::unexpected(std::string("not accepted"));
  // Any answer below 500 shows the service was reached; status 0 and 5xx leave the status as it
  // was.
  if (a.status > 0 && a.status < 500) setStatus("online");
  // A failure or an empty acceptance retries after RECEIPT_RETRY_MS with a batch rebuilt from the
  // store.
  if (!accepted || accepted->empty()) {
    receiptsAtMs_ = now + RECEIPT_RETRY_MS;
    return;
  }
  const json::Value* rd = store_.get().fields.get("replyDelivery");
  if (!rd || !rd->isObject()) return;
  // Only ids that were both sent and accepted are recorded; ids the service returns that were not
  // in this batch are ignored.
  std::unordered_set<std::string> sent(receiptBatch_.begin(), receiptBatch_.end());
  std::vector<std::string> taken;
  for (const auto& id : *accepted)
    if (sent.contains(id)) taken.push_back(id);
  json::Object next = *rd->asObject();
  // Appends the taken ids to the list under key, skipping ones already present, so repeated
  // settles add no duplicates.
  auto add = [&](std::string_view key) {
    std::vector<std::string> ids = idsAt(rd, key);
    for (const auto& id : taken)
      if (std::ranges::find(ids, id) == ids.end()) ids.push_back(id);
    next.set(std::string(key), idArray(ids));
  };
  // receivedIds grows for both kinds, so an id given a read receipt is never later sent as
  // delivered.
  add("receivedIds");
  if (receiptKind_ == "read") {
    add("readIds");
    std::vector<std::string> requests = idsAt(rd, "readRequests");
    // Fulfilled read requests are removed so the next batch does not pick them again.
    std::erase_if(requests, [&](const std::string& id) { return std::ranges::find(taken, id) != taken.end(); });
    next.set("readRequests", idArray(requests));
  }
  write(store::Patch{}.field("replyDelivery", json::Value(std::move(next))));
  sendReceipts(now);  // goes on while a backlog remains
}

// ---- Live channel ----

void ConnectedSync::openLive() {
  if (!running()) return;
  std::string url = options_.apiBase;
  if (url.starts_with("http")) url.replace(0, 4, "ws");
  url += "/live";
  commands_.push_back(Command{.kind = Command::Kind::openLive, .path = std::move(url),
                              .text = "veltrin.token." + session_.token});
}

void ConnectedSync::liveOpened(std::int64_t now) {
  if (!running()) return;
  liveOpen_ = true;
  liveAttempts_ = 0;
  // Change notices sent while the channel was down were missed, so a pull catches up.
  refresh(now);  // whatever changed while the channel was down
}

void ConnectedSync::liveClosed(std::int64_t now) {
  if (!running() || !liveWanted_) return;
  liveOpen_ = false;
  std::size_t last = std::size(BACKOFF_MS) - 1;
  // The attempt count indexes BACKOFF_MS, held at the last entry: with three entries, attempts 0,
  // 1, 2, 3 and 7 use entries 0, 1, 2, 2 and 2.
  std::int64_t wait = BACKOFF_MS[std::min<std::size_t>(static_cast<std::size_t>(liveAttempts_), last)];
  std::array<std::uint8_t, 2> bytes{};
  store_.host().randomBytes(bytes);
  // Two random bytes form a value from 0 to 65535, and the modulo gives a jitter from 0 to
  // BACKOFF_JITTER_MS inclusive.
  wait += ((bytes[0] << 8) | bytes[1]) % (BACKOFF_JITTER_MS + 1);
  ++liveAttempts_;
  liveReconnectMs_ = now + wait;
}

void ConnectedSync::liveMessage(const json::Value& message, std::int64_t now) {
  if (!running()) return;
  const json::Value* type = message.get("type");
  const std::string* t = type ? type->asString() : nullptr;
  if (!t) return;
  if (*t == "talk") {
    const json::Value* talk = message.get("talkId");
    if (!talk || !talk->isString()) return;
    const json::Value* notify = message.get("notify");
    // notify is true only when the message carries a boolean true; a missing or non-boolean value
    // gives false.
    commands_.push_back(Command{.kind = Command::Kind::talk,
                                .data = json::Object{{"talkId", *talk},
                                                     {"notify", notify && notify->asBool().value_or(false)}}});
    return;
  }
  if (*t == "bump") return refresh(now);
  if (*t != "events") return;
  auto frame = readLiveFrame(message);
  // A frame that does not parse, arrives while the engine is busy or does not fit the current
  // store is not applied; a pull brings the same changes instead.
  if (!frame || busy() || !frameApplies(store_.get(), *frame, account_)) return refresh(now);
  FrameApplied applied = applyFrame(store_.get(), *frame, account_);
  write(applied.patch);
  save();  // failures are ignored
  // Applied events may include replies that now need receipts.
  scheduleReceipts(now);
  if (!applied.skipped.empty()) {
    // A pending operation keeps these items; the pull brings them once it settles.
    for (auto& id : applied.skipped) staleItems_.insert(std::move(id));
    refresh(now);
  }
}

// ---- The attention panel's choices ----

store::Done ConnectedSync::tryAgain(std::string_view operationId, std::int64_t now) {
  const store::State& s = store_.get();
  auto op = std::ranges::find(*s.pending, operationId, &PendingOp::id);
  // Only an operation that is in the pending list and carries an error can be retried.
  if (op == s.pending->end() || !errorOf(*op)) return std::unexpected(std::string("This action is not waiting."));
  auto local = std::ranges::find(*s.items, op->itemId, &domain::Item::id);
  std::optional<domain::Item> projected;
  updateOp(std::string(operationId), [&](PendingOp& o) {
    clearError(o);
    o.extra.erase("clarification");
    // Without a local copy of the item the payload is resent as it stands, with only the error and
    // clarification cleared.
    if (local == s.items->end()) return;
    // Sent again on what the service holds now, not on what it refused.
    if (o.payload && o.payload->isObject() && o.payload->get("expectedVersion"))
      o.payload->asObject()->set("expectedVersion", static_cast<long long>(local->version));
    // A claim gets a new base from the local item, and its projected result is recomputed against
    // it.
    if (o.kind == "claim") {
      o.extra.set("claimBase", domain::toJson(*local));
      projected = projectClaim(*local, s, o, account_);
    }
  });
  // The recomputed projection replaces the item in the list, so the display matches the claim as
  // it will be resent.
  if (projected) {
    std::vector<domain::Item> items = *store_.get().items;
    putItem(items, *projected);
    store::Patch p;
    p.items = store::share(std::move(items));
    write(p);
  }
  sendSoon(now);
  return {};
}

store::Done ConnectedSync::discard(std::string_view operationId, std::int64_t now) {
  const store::State& s = store_.get();
  auto found = std::ranges::find(*s.pending, operationId, &PendingOp::id);
  if (found == s.pending->end() || !errorOf(*found)) return std::unexpected(std::string("This action is not waiting."));
  // A copy is taken because revertClaim and write change the store that found points into.
  const PendingOp op = *found;
  if (op.kind == "claim") revertClaim(op);
  std::vector<PendingOp> pending = *store_.get().pending;
  std::erase_if(pending, [&](const PendingOp& o) { return o.id == op.id; });
  store::Patch p;
  p.pending = store::share(std::move(pending));
  // The optimistic event this operation added locally is removed along with it.
  if (const std::string* local = op.localEventId.get()) {
    std::vector<ItemEvent> events = *store_.get().events;
    std::erase_if(events, [&](const ItemEvent& e) { return e.id == *local; });
    p.events = store::share(std::move(events));
  }
  write(p);
  staleItems_.insert(op.itemId);  // the item comes back as the service holds it
  refresh(now);
  return {};
}

store::Done ConnectedSync::chooseClarification(std::string_view operationId, std::string_view areaId, std::int64_t now) {
  const store::State& s = store_.get();
  auto found = std::ranges::find(*s.pending, operationId, &PendingOp::id);
  // Only a create operation that is waiting for a clarification can take a chosen area.
  if (found == s.pending->end() || found->kind != "create" || !found->extra.find("clarification"))
    return std::unexpected(std::string("This action is not waiting for a subject."));
  std::string area(areaId);
  updateOp(std::string(operationId), [&](PendingOp& o) {
    // A missing or non-object payload is replaced by an empty object holding only
    // clarifyingAreaId.
    json::Object payload = o.payload && o.payload->isObject() ? *o.payload->asObject() : json::Object{};
    payload.set("clarifyingAreaId", area);
    o.payload = json::Value(std::move(payload));
    clearError(o);
    o.extra.erase("clarification");
  });
  sendSoon(now);
  return {};
}

}  // namespace veltrin::sync
