/*
 * Converts between epoch milliseconds, day counts since 1970-01-01 and proleptic Gregorian civil
 * dates. It also formats both as ISO strings and parses dates and UTC-anchored instants.
 * parseInstant reuses parseDate and daysFromCivil, and bounds its result with instantInRange.
 */
#include "veltrin/instant.hpp"

#include <cstdio>

#include "veltrin/instant_range.hpp"

namespace veltrin {

namespace {

constexpr std::int64_t kDayMs = 86'400'000;

// Rounds toward negative infinity: floorDiv(-1, 86400000) is -1 where plain division gives 0, so
// times before 1970 land on the previous day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Reads exactly n ASCII digits starting at pos; fails if any is missing or not a digit, so signs
// and spaces are refused.
bool digits(std::string_view s, std::size_t pos, std::size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (std::size_t i = 0; i < n; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// month must be 1..12, since it indexes kDays directly.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// Howard Hinnant's days-from-civil algorithm.
std::int64_t daysFromCivil(CivilDate d) {
  // Counts the year from March, so February's leap day falls last. Example 1970-01-01: y 1969, era
  // 4, yoe 369, doy 306, doe 135080, then 584388 + 135080 − 719468 = 0.
  std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
  std::int64_t era = floorDiv(y, 400);
  std::int64_t yoe = y - era * 400;
  std::int64_t mp = (d.month + 9) % 12;
  std::int64_t doy = (153 * mp + 2) / 5 + d.day - 1;
  std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
  // Shifts day 0 from 1970-01-01 to 0000-03-01, the inverse of the −719468 in daysFromCivil.
  z += 719468;
  std::int64_t era = floorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return CivilDate{static_cast<int>(y + (m <= 2 ? 1 : 0)), m, d};
}

int weekday(CivilDate date) {
  std::int64_t days = daysFromCivil(date);
  // 0 is Sunday; adding 11 keeps negative remainders positive: day −1 gives (−1 + 11) % 7 = 3,
  // Wednesday.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday (4)
}

std::string instantOutOfRange() { return "The date is out of range."; }

std::string formatInstant(std::int64_t ms) {
  std::int64_t days = floorDiv(ms, kDayMs);
  std::int64_t rest = ms - days * kDayMs;
  CivilDate d = civilFromDays(days);
  char buf[48];
  // Years outside 0..9999 get a sign and six digits, e.g. year 10000 prints as "+010000" and year
  // −1 as "-000001".
  const char* form = d.year >= 0 && d.year <= 9999 ? "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ"
                                                   : "%+07d-%02d-%02dT%02d:%02d:%02d.%03dZ";
  std::snprintf(buf, sizeof buf, form, d.year, d.month, d.day, static_cast<int>(rest / 3'600'000),
                static_cast<int>(rest / 60'000 % 60), static_cast<int>(rest / 1000 % 60),
                static_cast<int>(rest % 1000));
  return buf;
}

std::string formatDate(CivilDate d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::expected<CivilDate, std::string> parseDate(std::string_view s) {
  CivilDate d;
  // Only the exact form YYYY-MM-DD is accepted, and the day is checked against the month's length
  // with leap years, so 2023-02-29 is refused.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !digits(s, 0, 4, d.year) ||
      !digits(s, 5, 2, d.month) || !digits(s, 8, 2, d.day) || d.month < 1 || d.month > 12 ||
      d.day < 1 || d.day > daysInMonth(d.year, d.month))
    return std::unexpected("Not a date: " + std::string(s));
  return d;
}

std::expected<std::int64_t, std::string> parseInstant(std::string_view s) {
  auto bad = [&] { return std::unexpected("Not an instant: " + std::string(s)); };
  // An expanded year: a sign and six digits, "-000000" excepted (Date.parse
  // refuses it); read it as a four-digit year would be, then put it back.
  int expandedYear = 0;
  bool expanded = !s.empty() && (s[0] == '+' || s[0] == '-');
  if (expanded) {
    if (!digits(s, 1, 6, expandedYear) || (s[0] == '-' && expandedYear == 0)) return bad();
    if (s[0] == '-') expandedYear = -expandedYear;
    // Example: "+012345-06-07T…" keeps "2345-06-07T…", whose year has the same leap years as
    // 12345.
    s.remove_prefix(3);  // "+YYYYYY-…" → "YYYY-…" with the last four digits
  }
  if (s.size() < 10) return bad();
  auto date = parseDate(s.substr(0, 10));
  if (!date) return bad();
  // The day was checked against the year's last four digits, which share its
  // leap years (they repeat every 400).
  if (expanded) date->year = expandedYear;
  std::int64_t ms = daysFromCivil(*date) * kDayMs;
  auto done = [&](std::int64_t value) -> std::expected<std::int64_t, std::string> {
    if (!instantInRange(value)) return bad();
    return value;
  };
  std::size_t p = 10;
  if (p == s.size()) return done(ms);  // a date alone is midnight UTC, as Date.parse reads it
  if (s[p] != 'T') return bad();
  ++p;
  int hh, mm, ss = 0, frac = 0;
  // The p + 2 check keeps s[p + 2] inside the string before it is read.
  if (!digits(s, p, 2, hh) || p + 2 >= s.size() || s[p + 2] != ':' || !digits(s, p + 3, 2, mm))
    return bad();
  p += 5;
  if (p < s.size() && s[p] == ':') {
    if (!digits(s, p + 1, 2, ss)) return bad();
    p += 3;
    if (p < s.size() && s[p] == '.') {
      ++p;
      std::size_t start = p;
      int scale = 100;
      while (p < s.size() && s[p] >= '0' && s[p] <= '9') {
        // Fraction digits weigh 100, 10, 1 and then 0, so ".5" is 500 ms and digits past the third
        // are dropped.
        frac += (s[p] - '0') * scale;
        scale /= 10;
        ++p;
      }
      if (p == start) return bad();
    }
  }
  // 24 is allowed only as 24:00:00 with no fraction, which lands on the next midnight.
  if (hh > 24 || mm > 59 || ss > 59 || (hh == 24 && (mm || ss || frac))) return bad();
  ms += hh * 3'600'000LL + mm * 60'000LL + ss * 1000LL + frac;
  if (p == s.size()) return bad();  // a local time without zone is not an instant here
  if (s[p] == 'Z' && p + 1 == s.size()) return done(ms);
  if ((s[p] == '+' || s[p] == '-') && s.size() == p + 6 && s[p + 3] == ':') {
    int oh, om;
    // Offset is local minus UTC, so "+02:00" subtracts two hours: 12:00+02:00 is 10:00Z.
    if (!digits(s, p + 1, 2, oh) || !digits(s, p + 4, 2, om) || oh > 23 || om > 59) return bad();
    std::int64_t offset = (oh * 60LL + om) * 60'000;
    return done(s[p] == '+' ? ms - offset : ms + offset);
  }
  return bad();
}

}  // namespace veltrin
