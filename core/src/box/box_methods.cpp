// The Box at the core boundary. `box.prepare` answers the item a request
// becomes without touching the store: the page adds it through the store, so
// the store's listeners and its saving see it like any other change.
#include "time/time_args.hpp"
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/box/create.hpp"
#include "veltrin/box/hint.hpp"
#include "veltrin/core.hpp"

namespace veltrin {

namespace {

args::Got<box::Request> requestOf(const json::Value& arg) {
  box::Request r;
  auto body = args::string(arg, "body");
  if (!body) return std::unexpected(body.error());
  r.body = *body;
  if (const json::Value* urgent = arg.get("urgent"); urgent && !urgent->isNull()) {
    auto read = args::boolean(arg, "urgent");
    if (!read) return std::unexpected(read.error());
    r.urgent = *read;
  }
  auto due = args::optionalString(arg, "due");
  if (!due) return std::unexpected(due.error());
  if (*due) {
    auto choice = dueChoiceFromName(**due);
    if (!choice) return std::unexpected(std::string("Argument `due` must be auto, today, tomorrow or week."));
    r.due = *choice;
  }
  auto visibility = args::optionalString(arg, "visibility");
  if (!visibility) return std::unexpected(visibility.error());
  if (*visibility && **visibility == "private") r.visibility = domain::Visibility::private_;
  else if (*visibility && **visibility != "public")
    return std::unexpected(std::string("Argument `visibility` must be public or private."));
  auto area = args::optionalString(arg, "areaId");
  if (!area) return std::unexpected(area.error());
  r.areaId = *area;
  auto window = args::optionalInstant(arg, "window");
  if (!window) return std::unexpected(window.error());
  r.chosenWindow = *window;
  return r;
}

json::Value optional(const std::optional<std::string>& s) { return s ? json::Value(*s) : json::Value(nullptr); }

MethodResult prepareMethod(Core& core, const json::Value& arg) {
  auto request = requestOf(arg);
  if (!request) return std::unexpected(request.error());
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto created = box::createLocal(core.store, *request, *now);
  if (!created) return std::unexpected(created.error());
  json::Array events;
  for (const auto& e : created->events) events.push_back(domain::toJson(e));
  const box::Outcome& o = created->outcome;
  json::Object outcome{{"kind", o.kind == box::Outcome::Kind::routed ? "routed" : "held"},
                       {"itemId", o.itemId},
                       {"ownerName", optional(o.ownerName)},
                       {"subjectName", optional(o.subjectName)},
                       {"arriveAt", o.arriveAt},
                       {"own", o.own},
                       {"ownerCount", o.ownerCount}};
  return json::Object{{"item", domain::toJson(created->item)}, {"events", std::move(events)}, {"outcome", std::move(outcome)}};
}

MethodResult nameHintMethod(Core& core, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  auto hint = box::nameHint(*text, box::knownNames(core.store.visible()), core.host);
  if (!hint) return json::Value(nullptr);
  json::Array subjects;
  for (const auto& s : hint->subjects) subjects.emplace_back(s);
  return json::Object{{"name", hint->name}, {"subjects", std::move(subjects)}};
}

MethodResult deliveryWindowsMethod(Core& core, const json::Value& arg) {
  auto now = args::instant(arg, "now");
  if (!now) return std::unexpected(now.error());
  auto windows = box::deliveryWindows(core.store.get(), *now, core.host);
  if (!windows) return std::unexpected(windows.error());
  json::Array out;
  for (const auto& w : *windows)
    out.push_back(json::Object{{"at", w.at}, {"dayOffset", w.dayOffset}, {"weekday", w.weekday}});
  return json::Value(std::move(out));
}

const Method kMethods[] = {
    {"box.deliveryWindows", deliveryWindowsMethod},
    {"box.nameHint", nameHintMethod},
    {"box.prepare", prepareMethod},
};

}  // namespace

std::span<const Method> boxMethods() { return kMethods; }

}  // namespace veltrin
