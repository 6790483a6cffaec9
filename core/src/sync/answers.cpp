/*
 * Turns the service's JSON answers into typed records and rejects the first field that breaks the
 * expected shape, with error text naming that field. `readSyncAnswer` covers a full or incremental
 * sync. `readOpsAnswer` picks the result for one sent operation and reuses the sync reader for an
 * attached `sync`. The remaining readers cover item creation, capabilities, live frames and
 * accepted receipts.
 */
#include "veltrin/sync/answers.hpp"

namespace veltrin::sync {

using std::unexpected;

namespace {

using Got = std::expected<void, std::string>;

// Each element must be a string id; the first non-string rejects the whole list.
std::expected<std::vector<std::string>, std::string> idList(const json::Value& body, std::string_view key) {
  const json::Value* v = body.get(key);
  std::vector<std::string> out;
  if (!v || v->isNull()) return out;  // absent counts as empty
  if (!v->isArray()) return unexpected("`" + std::string(key) + "` is not a list.");
  for (const auto& e : *v->asArray()) {
    if (!e.isString()) return unexpected("`" + std::string(key) + "` holds something other than ids.");
    out.push_back(*e.asString());
  }
  return out;
}

// Gives an empty optional when the key is absent or null, so the caller can tell "not sent" from
// an empty list.
std::expected<std::optional<json::Array>, std::string> optionalArray(const json::Value& body, std::string_view key) {
  const json::Value* v = body.get(key);
  if (!v || v->isNull()) return std::optional<json::Array>{};
  if (!v->isArray()) return unexpected("`" + std::string(key) + "` is not a list.");
  return std::optional<json::Array>(*v->asArray());
}

// Unlike `idList`, an absent or null key is an error here.
template <class R>
std::expected<std::vector<R>, std::string> recordList(const json::Value& body, std::string_view key) {
  const json::Value* v = body.get(key);
  if (!v || !v->isArray()) return unexpected("`" + std::string(key) + "` is not a list.");
  auto list = domain::listFromJson<R>(*v);
  if (!list) return unexpected("`" + std::string(key) + "`: " + list.error());
  return list;
}

// Negative integers are refused, so `-1` fails in the same way as a missing value.
std::expected<std::int64_t, std::string> wholeNumber(const json::Value& body, std::string_view key) {
  const json::Value* v = body.get(key);
  auto n = v ? v->asInteger() : std::nullopt;
  if (!n || *n < 0) return unexpected("`" + std::string(key) + "` is not a whole number.");
  return *n;
}

std::expected<std::optional<std::string>, std::string> optionalText(const json::Value& body, std::string_view key) {
  const json::Value* v = body.get(key);
  if (!v || v->isNull()) return std::optional<std::string>{};
  if (!v->isString()) return unexpected("`" + std::string(key) + "` is not a text.");
  return std::optional<std::string>(*v->asString());
}

std::expected<std::optional<domain::Item>, std::string> optionalItem(const json::Value& body) {
  const json::Value* v = body.get("item");
  if (!v || v->isNull()) return std::optional<domain::Item>{};
  auto item = domain::fromJson<domain::Item>(*v);
  if (!item) return unexpected("`item`: " + item.error());
  return std::optional<domain::Item>(std::move(*item));
}

}  // namespace

// `cursor`, `snapshot`, `items` and `events` are required. The other fields are checked only when
// present, and the first failure ends the read.
std::expected<SyncAnswer, std::string> readSyncAnswer(const json::Value& body) {
  if (!body.isObject()) return unexpected(std::string("The sync answer is not an object."));
  SyncAnswer a;
  auto cursor = wholeNumber(body, "cursor");
  if (!cursor) return unexpected(cursor.error());
  a.cursor = *cursor;
  const json::Value* snapshot = body.get("snapshot");
  if (!snapshot || !snapshot->isBool()) return unexpected(std::string("`snapshot` is not true or false."));
  a.snapshot = *snapshot->asBool();
  auto items = recordList<domain::Item>(body, "items");
  if (!items) return unexpected(items.error());
  a.items = std::move(*items);
  auto events = recordList<domain::ItemEvent>(body, "events");
  if (!events) return unexpected(events.error());
  a.events = std::move(*events);

  // When `map` is present, both `areas` and `people` are required inside it, and errors are
  // prefixed with `map`.
  if (const json::Value* map = body.get("map"); map && !map->isNull()) {
    auto areas = recordList<domain::Area>(*map, "areas");
    if (!areas) return unexpected("`map`: " + areas.error());
    auto people = recordList<domain::Person>(*map, "people");
    if (!people) return unexpected("`map`: " + people.error());
    a.areas = std::move(*areas);
    a.people = std::move(*people);
  }
  if (const json::Value* s = body.get("settings"); s && !s->isNull()) {
    // The settings must parse as CompanySettings, but the raw JSON is what gets kept.
    auto settings = domain::fromJson<domain::CompanySettings>(*s);
    if (!settings) return unexpected("`settings`: " + settings.error());
    a.settings = *s;
  }
  // A null logo version is stored as null, while an absent key leaves the field untouched, so the
  // two stay distinguishable.
  if (const json::Value* logo = body.get("companyLogoVersion")) {
    if (!logo->isNull() && !logo->isString()) return unexpected(std::string("`companyLogoVersion` is not a text."));
    a.companyLogoVersion = *logo;
  }
  // Set only when the key is present and non-null, so "not sent" stays distinct from an empty
  // list.
  if (const json::Value* r = body.get("readableItemIds"); r && !r->isNull()) {
    auto ids = idList(body, "readableItemIds");
    if (!ids) return unexpected(ids.error());
    a.readableItemIds = std::move(*ids);
  }
  // Each of these four lists becomes empty when absent or null.
  for (auto [key, out] : {std::pair{"orderedItemIds", &a.orderedItemIds}, std::pair{"pinnedItemIds", &a.pinnedItemIds},
                          std::pair{"receivedReplyIds", &a.receivedReplyIds}, std::pair{"readReplyIds", &a.readReplyIds}}) {
    auto ids = idList(body, key);
    if (!ids) return unexpected(ids.error());
    *out = std::move(*ids);
  }
  auto notifications = optionalArray(body, "notifications");
  if (!notifications) return unexpected(notifications.error());
  if (*notifications) a.notifications = std::move(**notifications);
  // These five stay unset when absent or null, and are not turned into empty lists.
  for (auto [key, out] : {std::pair{"replyReceipts", &a.replyReceipts}, std::pair{"reactions", &a.reactions},
                          std::pair{"agentRuns", &a.agentRuns}, std::pair{"placementSuggestions", &a.placementSuggestions},
                          std::pair{"subjectSplits", &a.subjectSplits}}) {
    auto list = optionalArray(body, key);
    if (!list) return unexpected(list.error());
    *out = std::move(*list);
  }
  return a;
}

std::expected<OpsAnswer, std::string> readOpsAnswer(const json::Value& body, std::string_view operationId) {
  if (!body.isObject()) return unexpected(std::string("The answer is not an object."));
  const json::Value* results = body.get("results");
  if (!results || !results->isArray()) return unexpected(std::string("`results` is not a list."));
  OpsAnswer a;
  auto cursor = wholeNumber(body, "cursor");
  if (!cursor) return unexpected(cursor.error());
  a.cursor = *cursor;
  bool found = false;
  // Only the first result whose id matches the sent operation is read; results for other
  // operations are skipped without validation.
  for (const auto& r : *results->asArray()) {
    const json::Value* id = r.get("id");
    if (!id || !id->isString() || *id->asString() != operationId) continue;
    const json::Value* status = r.get("status");
    const std::string* s = status ? status->asString() : nullptr;
    // Any status outside applied, duplicate, superseded and refused fails the whole answer.
    if (!s || (*s != "applied" && *s != "duplicate" && *s != "superseded" && *s != "refused"))
      return unexpected(std::string("The result's `status` is not one this client knows."));
    a.result.id = *id->asString();
    a.result.status = *s;
    auto item = optionalItem(r);
    if (!item) return unexpected(item.error());
    a.result.item = std::move(*item);
    auto reason = optionalText(r, "reason");
    if (!reason) return unexpected(reason.error());
    a.result.reason = std::move(*reason);
    found = true;
    break;
  }
  if (!found) return unexpected(std::string("The answer has no result for the operation sent."));
  // A nested `sync` goes through the full sync reader, and its errors are prefixed with `sync`.
  if (const json::Value* s = body.get("sync"); s && !s->isNull()) {
    auto sync = readSyncAnswer(*s);
    if (!sync) return unexpected("`sync`: " + sync.error());
    a.sync = std::move(*sync);
  }
  return a;
}

std::expected<CreateAnswer, std::string> readCreateAnswer(const json::Value& body) {
  if (!body.isObject()) return unexpected(std::string("The answer is not an object."));
  const json::Value* kind = body.get("kind");
  const std::string* k = kind ? kind->asString() : nullptr;
  if (!k) return unexpected(std::string("`kind` is missing."));
  CreateAnswer a;
  a.kind = *k;
  // `routed` and `held` need an item, `clarify` needs a question and options, `refused` may carry
  // a reason, and any other kind is an error.
  if (a.kind == "routed" || a.kind == "held") {
    auto item = optionalItem(body);
    if (!item) return unexpected(item.error());
    if (!*item) return unexpected(std::string("`item` is missing."));
    a.item = std::move(*item);
  } else if (a.kind == "clarify") {
    const json::Value* q = body.get("question");
    const json::Value* options = body.get("options");
    if (!q || !q->isString() || !options || !options->isArray())
      return unexpected(std::string("A clarification needs `question` and `options`."));
    // Each option is checked for a string `label` and `areaId`, but the array is kept as sent.
    for (const auto& o : *options->asArray()) {
      const json::Value* label = o.get("label");
      const json::Value* area = o.get("areaId");
      if (!label || !label->isString() || !area || !area->isString())
        return unexpected(std::string("Each option needs `label` and `areaId`."));
    }
    a.question = *q;
    a.options = *options->asArray();
  } else if (a.kind == "refused") {
    auto reason = optionalText(body, "reason");
    if (!reason) return unexpected(reason.error());
    a.reason = std::move(*reason);
  } else {
    return unexpected("`kind` " + a.kind + " is not one this client knows.");
  }
  return a;
}

std::expected<Capabilities, std::string> readCapabilities(const json::Value& body) {
  if (!body.isObject()) return unexpected(std::string("The answer is not an object."));
  Capabilities c;
  const json::Value* transport = body.get("transport");
  const std::string* t = transport ? transport->asString() : nullptr;
  // Only `poll` and `websocket` are accepted, and any other value is reported as missing.
  if (!t || (*t != "poll" && *t != "websocket")) return unexpected(std::string("`transport` is missing."));
  c.websocket = *t == "websocket";
  const json::Value* interval = body.get("pollIntervalMs");
  auto ms = interval ? interval->asNumber() : std::nullopt;
  if (!ms) return unexpected(std::string("`pollIntervalMs` is missing."));
  // The interval is clamped to 1000–20000 ms: 500 becomes 1000, 30000 becomes 20000, and 4000
  // stays as it is.
  c.pollIntervalMs = static_cast<std::int64_t>(*ms < 1000 ? 1000 : *ms > 20000 ? 20000 : *ms);
  const json::Value* attachments = body.get("attachments");
  c.attachments = attachments && attachments->asBool().value_or(false);
  // A size that is not an integer is ignored, and the optional fields below are kept only when
  // they have the right type.
  if (const json::Value* m = body.get("maxAttachmentBytes"); m && m->asInteger()) c.maxAttachmentBytes = *m->asInteger();
  if (const json::Value* r = body.get("routingMode"); r && r->isString()) c.routingMode = *r->asString();
  if (const json::Value* v = body.get("aiRoutingAvailable"); v && v->isBool()) c.aiRoutingAvailable = *v->asBool();
  if (const json::Value* v = body.get("aiMatchingPaused"); v && v->isBool()) c.aiMatchingPaused = *v->asBool();
  return c;
}

std::expected<LiveFrame, std::string> readLiveFrame(const json::Value& message) {
  LiveFrame f;
  const json::Value* prev = message.get("prevCursor");
  const json::Value* cursor = message.get("cursor");
  auto p = prev ? prev->asInteger() : std::nullopt;
  auto c = cursor ? cursor->asInteger() : std::nullopt;
  // Both cursors must be integers, but unlike `wholeNumber` no sign check is made here.
  if (!p || !c) return unexpected(std::string("A frame needs `prevCursor` and `cursor`."));
  f.prevCursor = *p;
  f.cursor = *c;
  auto items = recordList<domain::Item>(message, "items");
  if (!items) return unexpected(items.error());
  auto events = recordList<domain::ItemEvent>(message, "events");
  if (!events) return unexpected(events.error());
  f.items = std::move(*items);
  f.events = std::move(*events);
  return f;
}

std::expected<std::vector<std::string>, std::string> readAcceptedReceipts(const json::Value& body) {
  // Here `accepted` must be present as an array, whereas `idList` alone would take an absent key
  // as empty.
  if (!body.isObject() || !body.get("accepted") || !body.get("accepted")->isArray())
    return unexpected(std::string("`accepted` is not a list."));
  return idList(body, "accepted");
}

}  // namespace veltrin::sync
