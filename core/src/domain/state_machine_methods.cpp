// The records and the item state machine at the core boundary.
//
// `domain.act` runs one action: {action, item, context, …the action's
// arguments}. The context is {actorId, companyMember, now, eventIds?}: `now`
// is an ISO instant or milliseconds and is written in the canonical form;
// event ids come from `eventIds` in order, then from fresh identifiers. A
// refusal is an answer, not an error: {ok:false, reason}.
#include <functional>

#include "domain/method_args.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/domain/suggestions.hpp"
#include "veltrin/domain/tree.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::domain::methods {

// Reads the array under `key` through `args::array` and copies its elements in order; the first
// element that is not a string fails the whole argument, and an empty array gives an empty vector.
args::Got<std::vector<std::string>> strings(const json::Value& arg, std::string_view key) {
  VELTRIN_TRY(list, args::array(arg, key));
  std::vector<std::string> out;
  for (const json::Value& v : **list) {
    if (!v.isString()) return std::unexpected("Argument `" + std::string(key) + "` must be an array of strings.");
    out.push_back(*v.asString());
  }
  return out;
}

// A missing or non-string `locale` is not an error here: it yields the empty string.
std::string locale(const json::Value& arg) {
  const json::Value* v = arg.get("locale");
  return v && v->isString() ? *v->asString() : std::string();
}

namespace {

// ---- Records ----

template <class R>
MethodResult roundTrip(const json::Value& value) {
  // Parses the JSON into R and serialises the result again, so the answer is the record in the
  // form `toJson` writes; a parse failure passes its message through unchanged.
  auto r = fromJson<R>(value);
  if (!r) return std::unexpected(r.error());
  return toJson(*r);
}

// {kind, value}: the record read and written back, or why it cannot be read.
MethodResult readRecord(Core&, const json::Value& arg) {
  // `kind` is read before `value`, so a missing `kind` is reported even when `value` is also
  // missing; `value` itself may be any JSON value, including null.
  VELTRIN_TRY(kind, args::string(arg, "kind"));
  const json::Value* value = arg.get("value");
  if (!value) return std::unexpected(std::string("Argument `value` is missing."));
  if (*kind == "item") return roundTrip<Item>(*value);
  if (*kind == "event") return roundTrip<ItemEvent>(*value);
  if (*kind == "area") return roundTrip<Area>(*value);
  if (*kind == "person") return roundTrip<Person>(*value);
  if (*kind == "companySettings") return roundTrip<CompanySettings>(*value);
  if (*kind == "subjectSuggestion") return roundTrip<SubjectSuggestion>(*value);
  if (*kind == "coverage") return roundTrip<Coverage>(*value);
  if (*kind == "routingExample") return roundTrip<RoutingExample>(*value);
  if (*kind == "agentRunSummary") return roundTrip<AgentRunSummary>(*value);
  return std::unexpected("Unknown record kind: " + *kind);
}

// The ids keep the order `areaOwners` returns them in.
MethodResult areaOwnersMethod(Core&, const json::Value& arg) {
  VELTRIN_TRY(area, record<Area>(arg, "area"));
  json::Array out;
  for (std::string& id : areaOwners(*area)) out.push_back(std::move(id));
  return out;
}

MethodResult constants(Core&, const json::Value&) {
  return json::Object{{"BODY_MAX", static_cast<long long>(BODY_MAX)},
                      {"OUTCOME_MAX", static_cast<long long>(OUTCOME_MAX)},
                      {"SUBJECT_DEPTH_LIMIT", SUBJECT_DEPTH_LIMIT},
                      {"PATH_SEPARATOR", PATH_SEPARATOR},
                      {"SUGGESTION_MAX", static_cast<long long>(SUGGESTION_MAX)},
                      {"HISTORY_DAYS", HISTORY_DAYS},
                      {"HISTORY_MIN_ITEMS", HISTORY_MIN_ITEMS}};
}

// ---- State machine ----

args::Got<std::int64_t> instantArg(const json::Value& arg, std::string_view key) {
  // A number is accepted only when `asInteger` yields a value; otherwise control falls through to
  // the string check, which fails for a number, so it gets the same error as a missing key, a
  // boolean or an unparseable string.
  const json::Value* v = arg.get(key);
  if (v && v->isNumber())
    if (auto ms = v->asInteger()) return *ms;
  if (v && v->isString()) {
    auto ms = parseInstant(*v->asString());
    if (ms) return *ms;
  }
  return std::unexpected("Argument `" + std::string(key) + "` must be an ISO instant or milliseconds.");
}

// Both a missing key and an explicit null give an empty `Nullable`, so "no actor" is never an
// error; only a non-string, non-null value is refused.
args::Got<Nullable<std::string>> actorArg(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return Nullable<std::string>();
  if (!v->isString()) return std::unexpected("Argument `" + std::string(key) + "` must be a string or null.");
  return Nullable<std::string>(*v->asString());
}

// Steps run in order and the first bad field ends the parse: context object, `actorId`,
// `companyMember` (missing means false, present must be a boolean), `now`, then `eventIds` only
// when the key exists.
args::Got<ActionContext> contextArg(Core& core, const json::Value& arg) {
  const json::Value* c = arg.get("context");
  if (!c || !c->isObject()) return std::unexpected(std::string("Argument `context` must be an object."));
  ActionContext ctx;
  VELTRIN_TRY(actor, actorArg(*c, "actorId"));
  ctx.actorId = *actor;
  const json::Value* member = c->get("companyMember");
  if (member && !member->isBool()) return std::unexpected(std::string("Argument `companyMember` must be true or false."));
  ctx.companyMember = member && *member->asBool();
  VELTRIN_TRY(nowMs, instantArg(*c, "now"));
  // `now` passes through milliseconds and back to text, so 0 and the ISO string for that same
  // instant end up as the same canonical string.
  ctx.now = formatInstant(*nowMs);
  std::vector<std::string> given;
  if (c->get("eventIds")) {
    VELTRIN_TRY(ids, strings(*c, "eventIds"));
    given = std::move(*ids);
  }
  // The generator captures `host` by reference, so the returned context must not outlive `core`.
  const Host& host = core.host;
  const std::int64_t ms = *nowMs;
  // `mutable` lets `next` advance between calls. With eventIds ["a","b"] the calls return "a",
  // then "b", and from the third call on they return `makeId("e", ms, host)`, where `ms` is always
  // the context's `now`.
  ctx.eventId = [given = std::move(given), next = std::size_t{0}, &host, ms]() mutable {
    return next < given.size() ? given[next++] : makeId("e", ms, host);
  };
  return ctx;
}

// A refusal becomes {ok:false, reason}; a success carries the new item and its events in the order
// the state machine produced them.
json::Value resultJson(const Result& result) {
  if (!result) return json::Object{{"ok", false}, {"reason", result.error()}};
  json::Array events;
  for (const ItemEvent& e : result->events) events.push_back(toJson(e));
  return json::Object{{"ok", true}, {"item", toJson(result->item)}, {"events", std::move(events)}};
}

// There are two levels of failure: the outer error means a missing or malformed argument and
// becomes a method error, while the inner `Result` error is the state machine's refusal and
// reaches the caller as {ok:false}.
args::Got<Result> runAction(std::string_view action, const Item& item, const ActionContext& ctx,
                            const json::Value& arg) {
  using Got = args::Got<Result>;
  // `deliverAt` is read lazily, so only the actions that call this lambda require it.
  auto deliverAt = [&]() { return args::string(arg, "deliverAt"); };
  if (action == "deliver") return deliver(item, ctx);
  if (action == "markDone") {
    VELTRIN_TRY(outcome, args::optionalString(arg, "outcome"));
    return markDone(item, *outcome, ctx);
  }
  if (action == "withdraw") return withdraw(item, ctx);
  if (action == "reopen") {
    VELTRIN_TRY(reason, args::string(arg, "reason"));
    return reopen(item, *reason, ctx);
  }
  if (action == "reply") {
    VELTRIN_TRY(body, args::string(arg, "body"));
    return reply(item, *body, ctx);
  }
  if (action == "claim") return claim(item, ctx);
  if (action == "assignUnclaimed") {
    VELTRIN_TRY(to, args::string(arg, "toOwnerId"));
    return assignUnclaimed(item, *to, ctx);
  }
  if (action == "handOffHeld") {
    const json::Value* t = arg.get("target");
    // `target` must be an object; its fields are then read in the order `HandOffTarget` takes
    // them: areaId, ownerIds, fallbackId, label.
    if (!t || !t->isObject()) return Got(std::unexpected(std::string("Argument `target` must be an object.")));
    HandOffTarget target;
    VELTRIN_TRY(areaId, args::optionalString(*t, "areaId"));
    VELTRIN_TRY(owners, strings(*t, "ownerIds"));
    VELTRIN_TRY(fallback, args::optionalString(*t, "fallbackId"));
    VELTRIN_TRY(label, args::string(*t, "label"));
    target = {*areaId, *owners, *fallback, *label};
    VELTRIN_TRY(at, deliverAt());
    VELTRIN_TRY(urgent, args::boolean(arg, "urgent"));
    return handOffHeld(item, target, *at, *urgent, ctx);
  }
  if (action == "reassign") {
    VELTRIN_TRY(to, args::optionalString(arg, "toOwnerId"));
    std::string at;
    // `deliverAt` is required only when `toOwnerId` is a non-empty string; for null or "" the
    // action runs with an empty `at`.
    if (*to && !(*to)->empty()) {
      VELTRIN_TRY(given, deliverAt());
      at = *given;
    }
    return reassign(item, *to, at, ctx);
  }
  if (action == "retype") {
    VELTRIN_TRY(typeName, args::string(arg, "type"));
    // An unknown wire name yields an empty result and is refused here, before `recomputedDueAt` is
    // read.
    auto type = fromWireName<ItemType>(*typeName);
    if (!type) return Got(std::unexpected("Unknown item type: " + *typeName));
    VELTRIN_TRY(due, args::optionalString(arg, "recomputedDueAt"));
    return retype(item, *type, *due, ctx);
  }
  if (action == "snooze") {
    VELTRIN_TRY(until, args::string(arg, "until"));
    VELTRIN_TRY(reason, args::string(arg, "reason"));
    return snooze(item, *until, *reason, ctx);
  }
  if (action == "wake") return wake(item, ctx);
  if (action == "wakeNow") return wakeNow(item, ctx);
  if (action == "transferOwner") {
    VELTRIN_TRY(to, args::string(arg, "toOwnerId"));
    VELTRIN_TRY(eligible, strings(arg, "eligibleIds"));
    VELTRIN_TRY(at, deliverAt());
    VELTRIN_TRY(expected, args::integer(arg, "expectedVersion"));
    return transferOwner(item, *to, *eligible, *at, *expected, ctx);
  }
  if (action == "changeDue") {
    VELTRIN_TRY(due, args::string(arg, "dueAt"));
    VELTRIN_TRY(expected, args::optionalInteger(arg, "expectedVersion"));
    // Unlike `transferOwner`, `changeDue` takes the context before the expected version, and the
    // version may be absent.
    return changeDue(item, *due, ctx, *expected);
  }
  if (action == "nudge") return nudge(item, ctx);
  if (action == "escalate") {
    VELTRIN_TRY(to, args::string(arg, "toOwnerId"));
    VELTRIN_TRY(at, deliverAt());
    VELTRIN_TRY(reason, args::string(arg, "reason"));
    return escalate(item, *to, *at, *reason, ctx);
  }
  if (action == "autoCloseFyi") return autoCloseFyi(item, ctx);
  if (action == "seenFyi") return seenFyi(item, ctx);
  return Got(std::unexpected("Unknown item action: " + std::string(action)));
}

// The context is parsed before the action name is checked, so even an unknown action needs a valid
// item and context to reach the "Unknown item action" error.
MethodResult act(Core& core, const json::Value& arg) {
  VELTRIN_TRY(action, args::string(arg, "action"));
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(ctx, contextArg(core, arg));
  VELTRIN_TRY(result, runAction(*action, *item, *ctx, arg));
  return resultJson(*result);
}

// Here `now` is handed over as milliseconds, without the canonical formatting `act` applies.
MethodResult canReopen(Core&, const json::Value& arg) {
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(actor, actorArg(arg, "actorId"));
  VELTRIN_TRY(now, instantArg(arg, "now"));
  return canReopenItem(*item, *actor, *now);
}

MethodResult canClaim(Core&, const json::Value& arg) {
  VELTRIN_TRY(item, record<Item>(arg, "item"));
  VELTRIN_TRY(actor, actorArg(arg, "actorId"));
  return canClaimItem(*item, *actor);
}

// An empty result from `nudgeAt` is answered as JSON null.
MethodResult nudgeAtMethod(Core&, const json::Value& arg) {
  VELTRIN_TRY(delivered, args::string(arg, "deliveredAt"));
  VELTRIN_TRY(due, args::string(arg, "dueAt"));
  auto at = nudgeAt(*delivered, *due);
  return at ? json::Value(*at) : json::Value(nullptr);
}

}  // namespace

// The table has static storage, so the returned span stays valid after the call.
std::span<const Method> stateMachineMethods() {
  static constexpr Method kMethods[] = {
      {"domain.act", act},
      {"domain.areaOwners", areaOwnersMethod},
      {"domain.canClaimItem", canClaim},
      {"domain.canReopenItem", canReopen},
      {"domain.constants", constants},
      {"domain.nudgeAt", nudgeAtMethod},
      {"domain.readRecord", readRecord},
  };
  return kMethods;
}

}  // namespace veltrin::domain::methods
