/*
 * Parses "HH:MM" window strings into minutes after midnight and picks the windows that apply for a
 * cadence, each carrying its index.
 */
#include "veltrin/time/windows.hpp"

namespace veltrin {

AreaCadence cadenceFromName(std::string_view name) {
  return domain::fromWireName<AreaCadence>(name).value_or(AreaCadence::company);
}

std::optional<int> parseWindow(std::string_view s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // Requires exactly two digits, a colon and two digits: "9:30" and "24:00" are refused, and
  // "09:30" gives 570.
  if (s.size() != 5 || s[2] != ':' || !digit(s[0]) || !digit(s[1]) || !digit(s[3]) || !digit(s[4]))
    return std::nullopt;
  int hours = (s[0] - '0') * 10 + (s[1] - '0');
  int minutes = (s[3] - '0') * 10 + (s[4] - '0');
  if (hours > 23 || minutes > 59) return std::nullopt;
  return hours * 60 + minutes;
}

Timed<std::int64_t> localTimeToInstant(CivilDate date, std::string_view hhmm, Zone tz) {
  auto minutes = parseWindow(hhmm);
  if (!minutes) return std::unexpected("Bad window: " + std::string(hhmm));
  return localMinutesToInstant(date, *minutes, tz);
}

std::vector<Window> cadenceWindows(AreaCadence cadence, std::span<const std::string> batchWindows) {
  std::vector<Window> out;
  switch (cadence) {
    case AreaCadence::hourly:
      for (std::size_t i = 0; i < HOURLY_WINDOWS.size(); ++i)
        out.push_back({std::string(HOURLY_WINDOWS[i]), HOURLY_INDEX_BASE + static_cast<int>(i)});
      break;
    case AreaCadence::daily: {
      std::optional<int> earliest;
      for (std::size_t i = 0; i < batchWindows.size(); ++i) {
        auto minutes = parseWindow(batchWindows[i]);
        // Strict less-than keeps the first of equal times: ["18:00", "08:30", "08:30"] yields
        // 08:30 with index 1, and a list with no readable window yields an empty result.
        if (minutes && (!earliest || *minutes < *earliest)) {
          earliest = minutes;
          out.assign({Window{batchWindows[i], static_cast<int>(i)}});
        }
      }
      break;
    }
    case AreaCadence::company:
      // Unreadable entries are kept here; nextWindowAfter skips them.
      for (std::size_t i = 0; i < batchWindows.size(); ++i)
        out.push_back({batchWindows[i], static_cast<int>(i)});
      break;
  }
  return out;
}

}  // namespace veltrin
