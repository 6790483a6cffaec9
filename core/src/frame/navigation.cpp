/*
 * Maps navigation names and key presses to the frame's destinations and actions, and saves or
 * restores a person's place as JSON text. Unknown or retired destinations resolve to the queue
 * rail. placeText writes an object holding person, nav, talk and item. restorePlace accepts that
 * object only for the same person, again falling back to queue. notTyping judges from the focused
 * element whether letter shortcuts may fire.
 */
#include "veltrin/frame/navigation.hpp"

#include <algorithm>
#include <array>

namespace veltrin::frame {

namespace {

// isRailDestination treats any nav not listed here as unknown.
constexpr std::array<std::string_view, 9> kRail = {"queue",  "sent",    "talks",       "brainstorm", "subjects",
                                                   "people", "archive", "connections", "progress"};

// Input types a person does not type into; every other type is a text field.
constexpr std::array<std::string_view, 10> kNotTextInputs = {"checkbox", "radio", "button", "submit", "reset",
                                                             "range",    "color", "file",   "image",  "hidden"};

// Only A to Z are lowered; every other byte, including UTF-8 sequences, passes through unchanged.
std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::optional<std::string> stringMember(const json::Value& object, std::string_view key) {
  const json::Value* v = object.get(key);
  if (v && v->isString()) return *v->asString();
  return std::nullopt;
}

}  // namespace

bool isRailDestination(std::string_view nav) { return std::ranges::find(kRail, nav) != kRail.end(); }

// "review" and unknown names fall back to queue. "ai" opens connections when agentsList is set,
// and otherwise opens queue with the ask overlay.
Destination resolveDestination(std::string_view nav, bool agentsList) {
  if (nav == "review") return {"queue", std::nullopt};
  if (nav == "ai") return agentsList ? Destination{"connections", std::nullopt} : Destination{"queue", "ask"};
  if (!isRailDestination(nav)) return {"queue", std::nullopt};
  return {std::string(nav), std::nullopt};
}

std::string displayedDestination(std::string_view nav, std::string_view workView) {
  // queue and sent share one view. workView "posts" shows as sent and anything else shows as
  // queue, whichever of the two was asked for.
  if (nav == "queue" || nav == "sent") return workView == "posts" ? "sent" : "queue";
  return std::string(nav);
}

std::string placeText(const Place& place) {
  json::Object out;
  out.append("person", place.person);
  out.append("nav", place.nav);
  bool talkDestination = place.nav == "talks" || place.nav == "brainstorm";
  // talk is kept only for talk destinations, so a talk id given with another nav is written as a
  // default value.
  out.append("talk", talkDestination && place.talk ? json::Value(*place.talk) : json::Value());
  out.append("item", place.item ? json::Value(*place.item) : json::Value());
  return json::dump(json::Value(std::move(out)));
}

std::optional<RestoredPlace> restorePlace(std::string_view text, std::string_view personId) {
  auto parsed = json::parse(text);
  if (!parsed || !parsed->isObject()) return std::nullopt;
  // The saved person must equal personId exactly. A missing or non-string person fails too,
  // because nullopt never equals a value.
  if (stringMember(*parsed, "person") != std::optional<std::string>(personId)) return std::nullopt;
  RestoredPlace place;
  auto nav = stringMember(*parsed, "nav");
  place.nav = nav && isRailDestination(*nav) ? *nav : "queue";
  if (place.nav == "talks" || place.nav == "brainstorm") place.talk = stringMember(*parsed, "talk");
  place.item = stringMember(*parsed, "item");
  // Every rail except queue and sent opens the subjects pane; for example, "people" sets both
  // subjectsPane and peoplePage.
  place.subjectsPane = place.nav != "queue" && place.nav != "sent";
  place.peoplePage = place.nav == "people";
  return place;
}

// The checks run in order: editable, textarea or select; then text-like roles; then input types.
// An input with an empty or unlisted type counts as typing. Any other element counts as not
// typing.
bool notTyping(const FocusTarget& focus) {
  std::string tag = lowerAscii(focus.tag);
  std::string role = lowerAscii(focus.role);
  if (focus.editable || tag == "textarea" || tag == "select") return false;
  if (role == "textbox" || role == "searchbox" || role == "combobox" || role == "listbox") return false;
  if (tag == "input") return std::ranges::find(kNotTextInputs, lowerAscii(focus.type)) != kNotTextInputs.end();
  return true;
}

std::optional<std::string> shortcutAction(const KeyPress& key, const KeyContext& context) {
  // While updating, no shortcut fires, not even Escape.
  if (context.updating) return std::nullopt;
  // The command key is Meta on Mac and Ctrl elsewhere.
  bool command = context.mac ? key.meta : key.ctrl;
  bool space = key.key == " " || key.code == "Space";
  if (key.key == "Escape") return "escape";
  // The chord itself, and the command key with Space inside the window.
  if (space && (key.meta || key.ctrl)) return "box";
  if (command && !key.alt) {
    if (key.key == ",") return "settings";
    // The companies key does nothing when there is only one company.
    if (key.key == ".") return context.severalCompanies ? std::optional<std::string>("companies") : std::nullopt;
    if (key.key == "k" || key.key == "K") return "search";
    return std::nullopt;
  }
  // Plain shortcuts need no modifier and no focused text field. Shift is allowed, so "?" and "M"
  // still fire.
  if (context.typing || key.meta || key.ctrl || key.alt) return std::nullopt;
  if (key.key == "m" || key.key == "M") return context.collaborator ? "membersOnly" : "ownership";
  if (key.key == "?") return "help";
  return std::nullopt;
}

}  // namespace veltrin::frame
