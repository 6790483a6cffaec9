// Destinations, the saved place of a window, and the app-wide keys.
#include <gtest/gtest.h>

#include "veltrin/frame/navigation.hpp"

using namespace veltrin::frame;

namespace {

TEST(Navigation, LegacyDestinationsAndTheShownOne) {
  // `review` is an old name that now resolves to queue. With the flag false, `ai` becomes the
  // queue with the ask overlay on top, and with it true it becomes connections. Unknown names fall
  // back to queue.
  EXPECT_EQ(resolveDestination("review", false).nav, "queue");
  EXPECT_EQ(resolveDestination("ai", true).nav, "connections");
  Destination ask = resolveDestination("ai", false);
  EXPECT_EQ(ask.nav, "queue");
  EXPECT_EQ(ask.overlay, "ask");
  EXPECT_EQ(resolveDestination("nowhere", false).nav, "queue");
  EXPECT_EQ(resolveDestination("people", false).nav, "people");

  // The shown destination depends on the second argument: queue paired with posts shows as sent,
  // sent paired with anything else shown here shows as queue, and archive is left as it is.
  EXPECT_EQ(displayedDestination("queue", "posts"), "sent");
  EXPECT_EQ(displayedDestination("sent", "queue"), "queue");
  EXPECT_EQ(displayedDestination("sent", ""), "queue");
  EXPECT_EQ(displayedDestination("archive", "posts"), "archive");
}

TEST(Navigation, ASavedPlaceComesBackOnlyForItsPerson) {
  // placeText writes the person, destination, talk and item. restorePlace returns nothing for
  // another person, for text that is not JSON, or for JSON that is not an object.
  std::string text = placeText({"p_me", "talks", "tk_1", "i_9"});
  auto back = restorePlace(text, "p_me");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nav, "talks");
  EXPECT_EQ(back->talk, "tk_1");
  EXPECT_EQ(back->item, "i_9");
  EXPECT_TRUE(back->subjectsPane);
  EXPECT_FALSE(back->peoplePage);

  EXPECT_FALSE(restorePlace(text, "p_other"));
  EXPECT_FALSE(restorePlace("not json", "p_me"));
  EXPECT_FALSE(restorePlace("[1]", "p_me"));

  // The talk is kept only while the destination is a talks one.
  EXPECT_EQ(restorePlace(placeText({"p_me", "queue", "tk_1", std::nullopt}), "p_me")->talk, std::nullopt);
  // An unknown destination becomes queue with the subjects pane off, and a missing talk field is
  // accepted.
  auto unknown = restorePlace(R"({"person":"p_me","nav":"settings","item":null})", "p_me");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->nav, "queue");
  EXPECT_FALSE(unknown->subjectsPane);
  EXPECT_TRUE(restorePlace(R"({"person":"p_me","nav":"people"})", "p_me")->peoplePage);
}

TEST(Navigation, TypingMeansATextFieldATextAreaOrAListBox) {
  struct Case { FocusTarget focus; bool notTyping; };
  // Tag and input type are compared without regard to case (INPUT, Radio). Checkbox and radio
  // inputs do not count as typing. The listbox and combobox roles count as typing, and so does a
  // plain div with the fourth field set.
  const Case cases[] = {
      {{"body", "", "", false}, true},
      {{"button", "", "", false}, true},
      {{"INPUT", "", "", false}, false},
      {{"input", "search", "", false}, false},
      {{"input", "email", "", false}, false},
      {{"input", "checkbox", "", false}, true},
      {{"input", "Radio", "", false}, true},
      {{"textarea", "", "", false}, false},
      {{"select", "", "", false}, false},
      {{"div", "", "listbox", false}, false},
      {{"div", "", "combobox", false}, false},
      {{"div", "", "", true}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(notTyping(c.focus), c.notTyping) << c.focus.tag << " " << c.focus.type;
}

TEST(Navigation, AppWideKeys) {
  auto press = [](std::string key, bool meta = false, bool ctrl = false, bool shift = false, std::string code = "") {
    // The last KeyPress flag is always false here, so no case depends on it.
    return KeyPress{std::move(key), std::move(code), meta, ctrl, shift, false};
  };
  KeyContext mac{.mac = true};
  KeyContext pc{};
  KeyContext typing{.typing = true};
  KeyContext collaborator{.collaborator = true};
  KeyContext several{.mac = true, .typing = true, .severalCompanies = true};
  KeyContext updating{.updating = true};
  struct Case { KeyPress key; KeyContext context; std::optional<std::string> action; };
  // On a mac the settings shortcut uses meta, and elsewhere ctrl. Ctrl+Space opens the box even
  // while typing. Bare m means ownership, or membersOnly for a collaborator, but not while typing
  // or with ctrl held. The dot shortcut needs severalCompanies. While updating, neither Escape nor
  // the box shortcut acts.
  const Case cases[] = {
      {press(" ", false, true, true, "Space"), pc, "box"},
      {press(" ", true, false, false, "Space"), mac, "box"},
      {press(" ", false, true, false, "Space"), typing, "box"},
      {press(",", true), mac, "settings"},
      {press(",", false, true), pc, "settings"},
      {press(",", true), pc, std::nullopt},
      {press("k", false, true), typing, "search"},
      {press(".", true), several, "companies"},
      {press(".", true), mac, std::nullopt},
      {press("m"), pc, "ownership"},
      {press("M", false, false, true), pc, "ownership"},
      {press("m"), collaborator, "membersOnly"},
      {press("m"), typing, std::nullopt},
      {press("m", false, true), pc, std::nullopt},
      {press("?", false, false, true), pc, "help"},
      {press("?", false, false, true), typing, std::nullopt},
      {press("Escape"), typing, "escape"},
      {press("Escape"), updating, std::nullopt},
      {press(" ", false, true, true, "Space"), updating, std::nullopt},
      {press("x"), pc, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(shortcutAction(c.key, c.context), c.action) << c.key.key << " meta=" << c.key.meta << " ctrl=" << c.key.ctrl;
}

}  // namespace
