// The queue screen's sheets and "Not mine" at the core boundary. Each method
// reads the item from the store this core keeps and answers with the change
// for the page to apply (with its undo label, a word of the page), or with
// why there is none. A refusal of the state machine is an answer
// ({"ok":false,"reason":…}), shown word for word; bad arguments are errors.
#include <string>

#include "time/time_args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/box/create.hpp"
#include "veltrin/core.hpp"
#include "veltrin/ids.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/queue_screen/not_mine.hpp"
#include "veltrin/queue_screen/snooze_sheet.hpp"

namespace veltrin {

namespace {

using domain::Item;

constexpr std::string_view kSendBackKinds[] = {"owners", "rerouted", "nobody"};
constexpr std::string_view kNotices[] = {"none", "selectionGone", "noneBeforeDeadline", "noneInFuture"};

std::expected<const Item*, std::string> itemArg(const Core& core, const json::Value& arg) {
  auto id = args::string(arg, "itemId");
  if (!id) return std::unexpected(id.error());
  for (const Item& item : *core.store.visible().items)
    if (item.id == *id) return &item;
  return std::unexpected("No item " + *id + " in this workspace.");
}

// The current person acting at `now`, with fresh event ids.
domain::ActionContext actionOf(const Core& core, std::int64_t now) {
  const store::State& state = core.store.get();
  const domain::Person* me = store::findPerson(state, state.meId);
  domain::ActionContext ctx;
  ctx.actorId = state.meId;
  ctx.companyMember = me && store::isActive(*me);
  ctx.now = formatInstant(now);
  const Host& host = core.host;
  ctx.eventId = [&host, now] { return makeId("e", now, host); };
  return ctx;
}

NotMineInputs inputsOf(const Core& core, const domain::ActionContext& ctx, std::int64_t now) {
  const store::State& state = core.store.get();
  const std::string company = store::companyOf(state);
  return NotMineInputs{*state.areas,
                       *state.people,
                       ctx,
                       deliveryRulesOf(box::companySettingsOf(state)),
                       routing::Learning{core.store.learningScope(company), core.store.examplesForRouting(company), now},
                       core.host};
}

json::Value changeJson(const domain::Transition& change) {
  json::Array events;
  for (const domain::ItemEvent& e : change.events) events.push_back(domain::toJson(e));
  return json::Object{{"ok", true}, {"item", domain::toJson(change.item)}, {"events", std::move(events)}};
}

json::Value refusal(const std::string& reason) { return json::Object{{"ok", false}, {"reason", reason}}; }

std::string zoneOf(const Core& core) { return box::companySettingsOf(core.store.visible()).timezone; }

std::optional<std::int64_t> deadlineOf(const Item& item) { return actualDueAt(item); }

// {itemId, now}: "Not mine" from the list. {ok, kind, ownerName, item, events}.
MethodResult sendBackMethod(Core& core, const json::Value& arg) {
  auto item = itemArg(core, arg);
  if (!item) return std::unexpected(item.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  domain::ActionContext ctx = actionOf(core, *now);
  auto sent = sendBackFromList(**item, inputsOf(core, ctx, *now));
  if (!sent) return refusal(sent.error());
  json::Value answer = changeJson(sent->change);
  json::Object& out = *answer.asObject();
  out.set("kind", std::string(kSendBackKinds[static_cast<std::size_t>(sent->kind)]));
  const domain::Person* owner = sent->ownerId.empty() ? nullptr : core.store.person(sent->ownerId);
  out.set("ownerName", owner ? json::Value(owner->name) : json::Value());
  return answer;
}

// {itemId, locale?}: the subjects the conversation's "Not mine" sheet offers.
MethodResult notMineSubjectsMethod(Core& core, const json::Value& arg) {
  auto item = itemArg(core, arg);
  if (!item) return std::unexpected(item.error());
  auto locale = args::optionalString(arg, "locale");
  if (!locale) return std::unexpected(locale.error());
  const store::State& visible = core.store.visible();
  json::Array out;
  for (const SubjectChoice& choice :
       notMineSubjects(**item, visible.meId, *visible.areas, *visible.people, core.host, locale->value_or("")))
    out.push_back(json::Object{{"areaId", choice.areaId}, {"path", choice.path}});
  return out;
}

// {itemId, areaId (null: skip), now}: the sheet's choice as a change.
MethodResult sendToSubjectMethod(Core& core, const json::Value& arg) {
  auto item = itemArg(core, arg);
  if (!item) return std::unexpected(item.error());
  auto areaId = args::optionalString(arg, "areaId");
  if (!areaId) return std::unexpected(areaId.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  domain::ActionContext ctx = actionOf(core, *now);
  auto change = sendToSubject(**item, *areaId, inputsOf(core, ctx, *now));
  return change ? changeJson(*change) : refusal(change.error());
}

std::expected<std::optional<SnoozeChoice>, std::string> choiceArg(const json::Value& arg, std::string_view key) {
  auto name = args::optionalString(arg, key);
  if (!name) return std::unexpected(name.error());
  if (!*name) return std::nullopt;
  for (std::size_t i = 0; i < SNOOZE_CHOICES.size(); ++i)
    if (SNOOZE_CHOICES[i] == **name) return static_cast<SnoozeChoice>(i);
  return std::unexpected("Unknown snooze choice: " + **name);
}

// {itemId, openedAt, now, selected}: what the snooze sheet shows now.
MethodResult snoozeSheetMethod(Core& core, const json::Value& arg) {
  auto item = itemArg(core, arg);
  if (!item) return std::unexpected(item.error());
  auto openedAt = args::instant(arg, "openedAt");
  if (!openedAt) return std::unexpected(openedAt.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto selected = choiceArg(arg, "selected");
  if (!selected) return std::unexpected(selected.error());
  const std::string zone = zoneOf(core);
  const std::optional<std::int64_t> deadline = deadlineOf(**item);
  auto sheet = snoozeSheet(*openedAt, *now, deadline, *selected, Zone{core.host, zone});
  if (!sheet) return std::unexpected(sheet.error());
  json::Array choices;
  for (const SnoozeCandidate& c : sheet->choices)
    choices.push_back(json::Object{{"choice", std::string(SNOOZE_CHOICES[static_cast<std::size_t>(c.choice)])},
                                   {"at", c.at}});
  return json::Object{
      {"choices", std::move(choices)},
      {"selected", sheet->selected ? json::Value(std::string(SNOOZE_CHOICES[static_cast<std::size_t>(*sheet->selected)]))
                                   : json::Value()},
      {"notice", std::string(kNotices[static_cast<std::size_t>(sheet->notice)])},
      {"deadline", deadline ? json::Value(*deadline) : json::Value()},
      {"timezone", zone},
  };
}

// {itemId, until, reason, now}: the confirmed snooze, checked again against
// the clock and the deadline first ({ok:false, unavailable:true} when the
// time is gone), then run through the state machine.
MethodResult snoozeMethod(Core& core, const json::Value& arg) {
  auto item = itemArg(core, arg);
  if (!item) return std::unexpected(item.error());
  auto until = args::instant(arg, "until");
  if (!until) return std::unexpected(until.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto reason = args::string(arg, "reason");
  if (!reason) return std::unexpected(reason.error());
  if (checkReturnTime(*until, *now, deadlineOf(**item)) != ReturnCheck::ok)
    return json::Object{{"ok", false}, {"unavailable", true}};
  auto change = domain::snooze(**item, formatInstant(*until), *reason, actionOf(core, *now));
  return change ? changeJson(*change) : refusal(change.error());
}

constexpr Method kMethods[] = {
    {"queueScreen.notMineSubjects", notMineSubjectsMethod},
    {"queueScreen.sendBack", sendBackMethod},
    {"queueScreen.sendToSubject", sendToSubjectMethod},
    {"queueScreen.snooze", snoozeMethod},
    {"queueScreen.snoozeSheet", snoozeSheetMethod},
};

}  // namespace

std::span<const Method> queueSheetMethods() { return kMethods; }

}  // namespace veltrin
