// Which whole-window screen shows, in the order the checks run.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/frame/screen.hpp"

using namespace veltrin;
using namespace veltrin::frame;
using namespace veltrin::store::testing;

namespace {

// ready describes a local workspace whose server has answered and whose start was 10 s ago. The
// new-person test shows settling ends between 1 s and 4 s, so 10 s is well past it.
ScreenFacts ready() {
  ScreenFacts f;
  f.serverAnswered = true;
  f.local = true;
  f.nowMs = kNow;
  f.startedAtMs = kNow - 10'000;
  return f;
}

// seen uses the company fixture with the first run already seen, so the introduction is out of the
// way.
store::State seen() {
  store::State s = company();
  s.seenFirstRun = true;
  return s;
}

TEST(Screen, LoadingAndFailureComeFirst) {
  store::State s = seen();
  ScreenFacts f = ready();
  f.serverAnswered = false;
  // Until the server answers or the store is hydrated the screen is loading, but a failed load
  // takes precedence over both.
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::loading);
  s.hydrated = false;
  f.serverAnswered = true;
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::loading);
  f.loadFailed = true;
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::load_error);
}

TEST(Screen, WithoutSessionALocalBuildSignsInOnlyWhenAServerIsThere) {
  store::State none = seen();
  none.companyName = json::Value();
  // Without a session, a local build with no company and no reachable server goes to setup, and
  // one with a company goes straight to the workspace. A reachable server, a chosen hosted option,
  // or a build that is not local all lead to sign-in.
  struct Case { bool local, reachable, hosted; bool hasCompany; Screen expected; };
  const Case cases[] = {
      {true, false, false, false, Screen::setup},
      {true, false, false, true, Screen::workspace},
      {true, true, false, false, Screen::sign_in},
      {true, false, true, true, Screen::sign_in},
      {false, false, false, true, Screen::sign_in},
  };
  for (const Case& c : cases) {
    ScreenFacts f = ready();
    f.local = c.local;
    f.serverReachable = c.reachable;
    f.hostedChosen = c.hosted;
    EXPECT_EQ(chooseScreen(c.hasCompany ? seen() : none, f).screen, c.expected)
        << c.local << c.reachable << c.hosted << c.hasCompany;
  }
}

TEST(Screen, ASessionWaitsForItsPersonAndCompany) {
  ScreenFacts f = ready();
  f.local = false;
  // A session for another person, or a company with no name, keeps the window on opening until
  // both match.
  f.sessionPersonId = "p_other";
  EXPECT_EQ(chooseScreen(seen(), f).screen, Screen::opening);
  f.sessionPersonId = "p_me";
  EXPECT_EQ(chooseScreen(seen(), f).screen, Screen::workspace);
  store::State noName = seen();
  noName.companyName = json::Value();
  EXPECT_EQ(chooseScreen(noName, f).screen, Screen::opening);
}

TEST(Screen, ANewPersonSettlesThenMeetsTheIntroduction) {
  store::State s = company();  // introduction not seen; p_me owns a_2, so no placement
  ScreenFacts f = ready();
  f.startedAtMs = kNow - 1000;
  // At 1 s after start a new person is still settling, and by 4 s they see the introduction.
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::settling);
  f.startedAtMs = kNow - 4000;
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::introduction);

  // Arriving by link, or with a first request pending, skips the introduction and asks the caller
  // to mark it seen.
  f.arrivedByLink = true;
  ScreenChoice link = chooseScreen(s, f);
  EXPECT_EQ(link.screen, Screen::workspace);
  EXPECT_TRUE(link.markIntroSeen);

  ScreenFacts founder = ready();
  founder.startedAtMs = kNow;
  founder.firstRequestPending = true;
  EXPECT_EQ(chooseScreen(s, founder).screen, Screen::workspace);
  EXPECT_TRUE(chooseScreen(s, founder).markIntroSeen);

  f = ready();
  f.introReplay = true;
  EXPECT_EQ(chooseScreen(seen(), f).screen, Screen::introduction);
}

TEST(Screen, PlacementForAJoinerWhoOwnsNothing) {
  store::State s = company();
  std::vector<domain::Area> areas = *s.areas;
  // Handing a_2 to p_bo leaves p_me owning nothing, which brings up placement.
  areas[1].ownerId = "p_bo";
  areas[1].ownerIds = std::vector<std::string>{"p_bo"};
  s.areas = store::share(areas);
  ScreenFacts f = ready();
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::placement);

  f.placementFinished = true;
  // Finishing placement, or a placement suggestion still waiting, moves on to the introduction.
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::introduction);
  f.placementFinished = false;
  f.placementSuggestionWaiting = true;
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::introduction);

  // Seen the introduction long ago: only a recent joiner is asked.
  f.placementSuggestionWaiting = false;
  s.seenFirstRun = true;
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::workspace);
  std::vector<domain::Person> people = *s.people;
  // A join three days ago still counts as recent, so placement returns even though the
  // introduction was seen.
  people[0].joinedAt = at(-3 * kDay);
  s.people = store::share(people);
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::placement);

  // The sole founder is never asked where they fit.
  people[0].isAdmin = true;
  // Making the first person an admin and clearing the other's join time leaves them as the sole
  // founder, who is never asked to find a place.
  people[1].joinedAt = domain::Field<std::string>();
  s.people = store::share(people);
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::workspace);
}

TEST(Screen, AnAdminsPendingConnectStep) {
  store::State s = seen();
  std::vector<domain::Person> people = *s.people;
  ScreenFacts f = ready();
  f.connectCompanyPending = true;
  // A pending connect step only takes over the window once the person is an admin.
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::workspace);
  people[0].isAdmin = true;
  s.people = store::share(people);
  EXPECT_EQ(chooseScreen(s, f).screen, Screen::connect_company);
}

}  // namespace
