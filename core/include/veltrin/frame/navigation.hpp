// Navigation rules: rail destinations (with the legacy names), the shown
// destination, the saved place of this window, and the app-wide keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "veltrin/json.hpp"

namespace veltrin::frame {

// The destinations a saved place may name.
bool isRailDestination(std::string_view nav);

// Where asking for `nav` leads: legacy 'review' is the queue; legacy 'ai' is
// Connections when the agents list was meant, else the queue with Ask AI.
struct Destination {
  std::string nav;
  std::optional<std::string> overlay;
};
Destination resolveDestination(std::string_view nav, bool agentsList);

// 'queue' and 'sent' show as 'sent' while the account's work view is 'posts'.
std::string displayedDestination(std::string_view nav, std::string_view workView);

// The place kept in session storage for this window.
struct Place {
  std::string person;
  std::string nav;
  std::optional<std::string> talk;
  std::optional<std::string> item;
};
std::string placeText(const Place& place);

// A saved place read back for `personId`: nothing for another person or an
// unreadable text; an unknown destination reads as the queue.
struct RestoredPlace {
  std::string nav;
  std::optional<std::string> talk;
  std::optional<std::string> item;
  bool subjectsPane = false;  // any destination but queue or sent
  bool peoplePage = false;
};
std::optional<RestoredPlace> restorePlace(std::string_view text, std::string_view personId);

// Where focus is, as far as the typing test needs it.
struct FocusTarget {
  std::string tag;   // lower case: "input", "textarea", "select", ...
  std::string type;  // an input's type attribute
  std::string role;
  bool editable = false;  // contenteditable
};
// Not typing: focus is not in a text field, a text area or a list box.
bool notTyping(const FocusTarget& focus);

struct KeyPress {
  std::string key;
  std::string code;
  bool meta = false;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
};
struct KeyContext {
  bool mac = false;
  bool typing = false;
  bool updating = false;
  bool collaborator = false;
  bool severalCompanies = false;
};
// The app-wide action a key press asks for, or nothing: "box", "settings",
// "companies", "ownership", "membersOnly" (the collaborator's notice),
// "help", "escape", "search".
std::optional<std::string> shortcutAction(const KeyPress& key, const KeyContext& context);

}  // namespace veltrin::frame
