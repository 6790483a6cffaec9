// Instants on the wire are ISO-8601 UTC strings with milliseconds and `Z`
// ("2025-03-29T23:30:00.000Z"); inside the core they are milliseconds since
// the epoch. Calendar arithmetic here is proleptic Gregorian, zone-free.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace veltrin {

struct CivilDate {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
  friend auto operator<=>(const CivilDate&, const CivilDate&) = default;
};

std::int64_t daysFromCivil(CivilDate date);
CivilDate civilFromDays(std::int64_t days);
// 0 = Sunday … 6 = Saturday.
int weekday(CivilDate date);

// Formats as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string formatInstant(std::int64_t ms);
// Accepts what Date.parse accepts for ISO forms the system writes: a date
// with optional time, seconds and fraction, and `Z` or a ±HH:MM offset.
std::expected<std::int64_t, std::string> parseInstant(std::string_view text);

// "YYYY-MM-DD" ⇄ CivilDate.
std::string formatDate(CivilDate date);
std::expected<CivilDate, std::string> parseDate(std::string_view text);

}  // namespace veltrin
