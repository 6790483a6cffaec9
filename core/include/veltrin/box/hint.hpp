// The Box's answers to what the writer is doing while typing: the "@name"
// hint (nothing is ever sent to the person named) and the later delivery
// windows a sender may pick.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/store/state.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin::box {

// A known name and the subjects that person owns (none for an owner of nothing).
struct KnownName {
  std::string name;
  std::vector<std::string> subjects;
};

// Every active person, and every owner of a live subject, with what they own.
std::vector<KnownName> knownNames(const store::State& state);

// The first "@handle" in `text` that names exactly one known person.
std::optional<KnownName> nameHint(std::string_view text, const std::vector<KnownName>& known, const Host& host);

// One later delivery the sender may choose; `dayOffset` counts company-local
// days from today (0 today, 1 tomorrow) and `weekday` is 0 for Sunday.
struct WindowChoice {
  std::int64_t at = 0;
  std::int64_t dayOffset = 0;
  int weekday = 0;
};

// The next six delivery beats from `now` under the company's rules.
Timed<std::vector<WindowChoice>> deliveryWindows(const store::State& state, std::int64_t now, const Host& host);

}  // namespace veltrin::box
