// The item conversation page at the core boundary: its view-model, the
// changes the page prepares through the state machine, and the "Copy for AI"
// text.
#include <algorithm>

#include "time/time_args.hpp"
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/core.hpp"
#include "veltrin/item/operations.hpp"
#include "veltrin/item/page.hpp"

namespace veltrin {

namespace {

// The page is built from the visible state; the store's connected flag goes into the request.
MethodResult pageMethod(Core& core, const json::Value& arg) {
  auto id = args::string(arg, "id");
  if (!id) return std::unexpected(id.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  item::PageRequest request{*id, *now, core.store.connected};
  return item::conversationPage(core.store.visible(), request, core.host);
}

MethodResult prepareMethod(Core& core, const json::Value& arg) {
  auto id = args::string(arg, "id");
  if (!id) return std::unexpected(id.error());
  auto name = args::string(arg, "intent");
  if (!name) return std::unexpected(name.error());
  // Unknown intent names are refused before anything else is read from the argument.
  auto intent = item::intentFromName(*name);
  if (!intent) return std::unexpected("Unknown item intent: " + *name);
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  item::IntentArgs given;
  auto outcome = args::optionalString(arg, "outcome");
  if (!outcome) return std::unexpected(outcome.error());
  given.outcome = *outcome;
  // Missing optional strings become empty, so prepareIntent always receives all three fields.
  for (auto [key, target] : {std::pair{"text", &given.text}, std::pair{"personId", &given.personId},
                             std::pair{"areaId", &given.areaId}}) {
    auto value = args::optionalString(arg, key);
    if (!value) return std::unexpected(value.error());
    *target = value->value_or("");
  }
  domain::Result result = item::prepareIntent(core.store.visible(), *id, *intent, given, *now, core.host);
  // A refused intent is an answer, not a failure: the page gets ok false and the reason, while bad
  // arguments still fail the call.
  if (!result) return json::Object{{"ok", false}, {"reason", result.error()}};
  json::Array events;
  for (const domain::ItemEvent& e : result->events) events.push_back(domain::toJson(e));
  // On success the page receives the changed item and the events that prepareIntent produced, each
  // as JSON.
  return json::Object{{"ok", true}, {"item", domain::toJson(result->item)}, {"events", std::move(events)}};
}

MethodResult copyTextMethod(Core& core, const json::Value& arg) {
  auto id = args::string(arg, "id");
  if (!id) return std::unexpected(id.error());
  // The copied text comes from the visible state only.
  return json::Value(item::copyForAi(core.store.visible(), *id));
}

// Names the page calls at the boundary, each bound to its handler.
constexpr Method kMethods[] = {
    {"item.copyText", copyTextMethod},
    {"item.page", pageMethod},
    {"item.prepare", prepareMethod},
};

}  // namespace

std::span<const Method> itemMethods() { return kMethods; }

}  // namespace veltrin
