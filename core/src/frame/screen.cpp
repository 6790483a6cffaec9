/*
 * Picks the screen the frame shows from the visible store state and the facts the caller supplies.
 * chooseScreen tries the cases in fixed priority: load failure, loading, sign-in or setup,
 * opening, settling, placement, introduction, company connection, and finally workspace. The first
 * case that applies wins. placementDue decides whether a member should be placed now, and
 * screenName turns the chosen screen into its string.
 */
#include "veltrin/frame/screen.hpp"

#include <algorithm>
#include <array>

#include "veltrin/domain/tree.hpp"
#include "veltrin/instant.hpp"

namespace veltrin::frame {

namespace {

// screenName indexes this by the Screen value, so its order has to follow the enum.
constexpr std::array<std::string_view, 10> kScreenNames = {
    "loading", "load_error", "sign_in", "setup", "opening", "settling", "placement", "introduction",
    "connect_company", "workspace"};

bool hasCompany(const store::State& state) { return state.companyName.isString(); }

const domain::Person* me(const store::State& state) { return store::findPerson(state, state.meId); }

// The sole founder: an admin with no other active person who has joined.
bool soleFounder(const store::State& state, const domain::Person& person) {
  if (!person.isAdmin) return false;
  return std::ranges::none_of(*state.people, [&](const domain::Person& other) {
    return other.id != person.id && other.companyId == person.companyId && store::isActive(other) &&
           other.joinedAt.hasValue();
  });
}

bool ownsLiveSubject(const store::State& state, std::string_view personId) {
  return std::ranges::any_of(*state.areas, [&](const domain::Area& area) {
    if (!domain::isLive(area)) return false;
    auto owners = domain::areaOwners(area);
    return std::ranges::find(owners, personId) != owners.end();
  });
}

}  // namespace

std::string_view screenName(Screen screen) { return kScreenNames[static_cast<std::size_t>(screen)]; }

bool placementDue(const store::State& state, const ScreenFacts& facts) {
  const domain::Person* person = me(state);
  if (!person || domain::membershipOf(*person) != domain::MembershipKind::member) return false;
  if (facts.firstRequestPending || facts.placementSuggestionWaiting) return false;
  bool recent = false;
  if (const std::string* joined = person->joinedAt.get())
    if (auto at = parseInstant(*joined)) recent = facts.nowMs - *at < PLACEMENT_RECENT_MS;
  // Someone who has seen the first run is placed again only if they joined recently.
  if (state.seenFirstRun && !recent) return false;
  return !soleFounder(state, *person) && !ownsLiveSubject(state, person->id);
}

ScreenChoice chooseScreen(const store::State& state, const ScreenFacts& facts) {
  if (facts.loadFailed) return {Screen::load_error};
  if (!state.hydrated || !facts.serverAnswered) return {Screen::loading};

  if (!facts.sessionPersonId) {
    // A local-workspace build signs in only when a server is there to sign in to.
    bool signIn = !facts.local || facts.serverReachable || facts.hostedChosen;
    if (signIn) return {Screen::sign_in};
    if (!hasCompany(state)) return {Screen::setup};
  } else if (state.meId != *facts.sessionPersonId || !hasCompany(state)) {
    return {Screen::opening};
  }

  const domain::Person* person = me(state);
  bool introSeen = state.seenFirstRun;
  // markIntroSeen is set whenever the workspace opens before the introduction was seen.
  if (facts.firstRequestPending && !introSeen) return {Screen::workspace, true};

  // Settling holds a first-run person for FIRST_SCREEN_GRACE_MS after start. It is skipped when
  // placement is open or the person already has joinedAt.
  if (!introSeen && !facts.placementOpen && facts.nowMs - facts.startedAtMs < FIRST_SCREEN_GRACE_MS &&
      !(person && person->joinedAt.hasValue()))
    return {Screen::settling};

  if (!facts.placementFinished && !facts.introReplay &&
      (facts.placementOpen || placementDue(state, facts)))
    return {Screen::placement};

  if (facts.arrivedByLink && !introSeen) return {Screen::workspace, true};
  if (!introSeen || facts.introReplay) return {Screen::introduction};
  if (facts.connectCompanyPending && person && person->isAdmin) return {Screen::connect_company};
  return {Screen::workspace};
}

}  // namespace veltrin::frame
