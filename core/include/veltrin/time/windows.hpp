// Delivery windows: "HH:MM" wall-clock times of the company, and the cadences
// that pick which of them a subject's work is delivered at.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

// Windows of a company without settings.
inline constexpr std::array<std::string_view, 3> DEFAULT_BATCH_WINDOWS = {"09:00", "13:00", "16:30"};

// On the hour through the working day.
inline constexpr std::array<std::string_view, 11> HOURLY_WINDOWS = {
    "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00"};

// Hourly windows are numbered from here so that they never collide with the
// company's own window indexes (0 to 3) when both are planned side by side.
inline constexpr int HOURLY_INDEX_BASE = 100;

// Cadences (`AREA_CADENCES`) are the records' `AreaCadence`: company, hourly, daily.
using domain::AreaCadence;

// Any value other than "hourly" or "daily" (also an absent one) follows the
// company's windows.
AreaCadence cadenceFromName(std::string_view name);

// Minutes since midnight of a valid "HH:MM" (00:00 … 23:59), else nullopt.
std::optional<int> parseWindow(std::string_view hhmm);

// The instant of the company-local wall time `hhmm` on `date`; see
// localMinutesToInstant for the nights on which the clock jumps.
// A malformed window is "Bad window: " and the window.
Timed<std::int64_t> localTimeToInstant(CivilDate date, std::string_view hhmm, Zone tz);

// A window of a cadence with the index a delivery is keyed by.
struct Window {
  std::string hhmm;
  int index = 0;
  friend bool operator==(const Window&, const Window&) = default;
};

// `hourly`: the hourly preset, indexes 100 to 110. `daily`: only the earliest
// valid company window, with its company index (none when no window is
// valid). `company`: the company windows with their positions as indexes.
std::vector<Window> cadenceWindows(AreaCadence cadence, std::span<const std::string> batchWindows);

}  // namespace veltrin
