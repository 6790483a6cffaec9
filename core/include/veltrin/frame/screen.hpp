// Which whole-window screen the frame shows, decided again on every render
// from what the page knows (session, server check, timers, device flags) and
// what the store holds (loaded, current person, company, introduction seen).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/store/state.hpp"

namespace veltrin::frame {

enum class Screen : std::uint8_t {
  loading,          // nothing loaded or the server check still out: an empty frame
  load_error,       // saved work could not be read
  sign_in,          // no session
  setup,            // local workspace without a company: the setup interview
  opening,          // the session's company is not here yet
  settling,         // a new person's first moments: an empty busy frame
  placement,        // "Where do you fit?"
  introduction,     // "Meet Veltrin"
  connect_company,  // an admin's pending connect-your-company step
  workspace,
};

std::string_view screenName(Screen screen);

// A new person's first screen waits this long for their own record.
inline constexpr std::int64_t FIRST_SCREEN_GRACE_MS = 3000;
// Someone who joined less than this long ago is still offered the placement step.
inline constexpr std::int64_t PLACEMENT_RECENT_MS = 14LL * 86'400'000;

// What only the page knows.
struct ScreenFacts {
  bool loadFailed = false;
  bool serverAnswered = false;   // the one reachability check came back
  bool serverReachable = false;  // ... with a yes
  bool hostedChosen = false;     // a local-workspace build pointed at the hosted service
  bool local = false;            // the workspace scope is local
  std::optional<std::string> sessionPersonId;
  std::int64_t nowMs = 0;
  std::int64_t startedAtMs = 0;
  bool firstRequestPending = false;
  bool introReplay = false;
  bool placementOpen = false;
  bool placementFinished = false;   // finished on this device
  bool placementSuggestionWaiting = false;
  bool arrivedByLink = false;       // a link to one talk or task
  bool connectCompanyPending = false;
};

struct ScreenChoice {
  Screen screen = Screen::loading;
  // The introduction counts as seen without being shown (a link arrival, or
  // the founder's first request); the page saves that.
  bool markIntroSeen = false;
};

ScreenChoice chooseScreen(const store::State& state, const ScreenFacts& facts);

// Whether the placement step is due for the current person (before the
// "already open" and "finished on this device" checks).
bool placementDue(const store::State& state, const ScreenFacts& facts);

}  // namespace veltrin::frame
