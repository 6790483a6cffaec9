/*
 * Derives, compares and formats item due dates. Existing deadlines come from domain::deadlineMs;
 * new ones are worked out on calendar dates of the company's zone and placed at END_OF_DAY through
 * localTimeToInstant, and the zone-aware functions return Timed results that pass a zone error on.
 * outlookDueDate instead labels a date in UTC days, with month names from a fixed table picked by
 * the locale's language.
 */
#include "veltrin/queue/due_dates.hpp"

#include <algorithm>

#include "veltrin/time/windows.hpp"

namespace veltrin {

namespace {

using domain::Item;

// Short month names and the day-month order, as the web view's
// Intl.DateTimeFormat writes them for { day: 'numeric', month: 'short' }.
struct MonthStyle {
  std::string_view language;
  std::array<std::string_view, 12> months;
  std::string_view afterDay;  // between the day and the month
  bool monthFirst;            // "Mar 5, 2024" rather than "5 Mar 2024"
};

// The first entry doubles as the fallback for any language not listed; months are indexed by month
// − 1.
constexpr MonthStyle kMonthStyles[] = {
    {"en", {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}, " ", true},
    {"de", {"Jan.", "Feb.", "März", "Apr.", "Mai", "Juni", "Juli", "Aug.", "Sept.", "Okt.", "Nov.", "Dez."}, ". ", false},
    {"fr", {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.", "déc."}, " ", false},
    {"it", {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"}, " ", false},
    {"es", {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}, " ", false},
    {"pl", {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"}, " ", false},
    {"nl", {"jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"}, " ", false},
    {"sv", {"jan.", "feb.", "mars", "apr.", "maj", "juni", "juli", "aug.", "sep.", "okt.", "nov.", "dec."}, " ", false},
};

// Takes the locale up to its first '-' or '_', ASCII-lowercased: "DE_at" finds "de", while "pt-BR"
// or an empty locale falls back to the first entry.
const MonthStyle& monthStyleFor(std::string_view locale) {
  std::string language;
  for (char c : locale) {
    if (c == '-' || c == '_') break;
    language.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
  }
  for (const MonthStyle& style : kMonthStyles)
    if (style.language == language) return style;
  return kMonthStyles[0];
}

// Division rounding toward negative infinity, where C++ / truncates toward zero: floorDiv(-1,
// kDayMs) is -1, the day before the epoch, not 0. b must not be zero.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::optional<std::int64_t> actualDueAt(const Item& item) { return domain::deadlineMs(item); }

Timed<std::int64_t> addWorkingDays(std::int64_t from, int n, Zone tz) {
  auto date = localDate(from, tz);
  if (!date) return std::unexpected(date.error());
  // Calendar days of the company, not 86,400,000 ms steps: from the last hour
  // before a 23-hour day such a step would land a whole day too far.
  for (int counted = 0; counted < n;) {
    *date = addDays(*date, 1);
    int day = weekday(*date);
    if (day != 0 && day != 6) ++counted;
  }
  return localTimeToInstant(*date, END_OF_DAY, tz);
}

Timed<std::int64_t> inferDueAt(domain::ItemType type, std::int64_t from, Zone tz) {
  // The enum's value indexes DEFAULT_WORKING_DAYS, so the table needs one entry per item type, in
  // enum order.
  return addWorkingDays(from, DEFAULT_WORKING_DAYS[static_cast<std::size_t>(type)], tz);
}

std::optional<DueChoice> dueChoiceFromName(std::string_view name) {
  if (name == "auto") return DueChoice::auto_;
  if (name == "today") return DueChoice::today;
  if (name == "tomorrow") return DueChoice::tomorrow;
  if (name == "week") return DueChoice::week;
  return std::nullopt;
}

Timed<std::optional<std::int64_t>> chosenDueAt(DueChoice choice, std::int64_t now, Zone tz) {
  int days = 0;
  switch (choice) {
    // auto gives an empty result without reading the zone, so it cannot fail; week means seven
    // calendar days, not working days.
    case DueChoice::auto_: return std::optional<std::int64_t>();
    case DueChoice::today: days = 0; break;
    case DueChoice::tomorrow: days = 1; break;
    case DueChoice::week: days = 7; break;
  }
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  // Through the zone's own reading of 17:00 on that date, so the day's offset
  // change (also a half-hour one) cannot move the deadline off 17:00.
  auto at = localTimeToInstant(addDays(*today, days), END_OF_DAY, tz);
  if (!at) return std::unexpected(at.error());
  return std::optional<std::int64_t>(*at);
}

int compareActualDue(const Item& a, const Item& b) {
  auto da = actualDueAt(a), db = actualDueAt(b);
  // Items with a deadline come before those without; two without compare equal.
  if (da && db) return *da < *db ? -1 : (*da > *db ? 1 : 0);
  if (da) return -1;
  if (db) return 1;
  return 0;
}

bool isOverdue(const Item& item, std::int64_t now) {
  auto due = actualDueAt(item);
  // Strictly earlier: a deadline equal to now is not yet overdue.
  return due && *due < now;
}

Timed<bool> isDueToday(const Item& item, std::int64_t now, Zone tz) {
  auto due = actualDueAt(item);
  // No deadline is false, not an error; otherwise both instants are compared as local dates in the
  // zone.
  if (!due) return false;
  auto dueDate = localDate(*due, tz);
  if (!dueDate) return std::unexpected(dueDate.error());
  auto today = localDate(now, tz);
  if (!today) return std::unexpected(today.error());
  return *dueDate == *today;
}

std::int64_t daysLate(const Item& item, std::int64_t now) {
  auto due = actualDueAt(item);
  if (!due || *due >= now) return 0;
  // Whole days, truncated: 36 hours late gives 1, and anything not yet late gives 0.
  return (now - *due) / kDayMs;
}

std::optional<std::string> outlookDueDate(std::string_view value, std::string_view locale, std::int64_t now) {
  if (value.empty()) return std::nullopt;
  auto ms = parseInstant(value);
  if (!ms) return std::nullopt;
  // Dates here are UTC days from the epoch, not the zone's, so an instant near local midnight can
  // show the neighbouring day.
  CivilDate date = civilFromDays(floorDiv(*ms, kDayMs));
  CivilDate today = civilFromDays(floorDiv(now, kDayMs));
  const MonthStyle& style = monthStyleFor(locale);
  std::string month(style.months[static_cast<std::size_t>(date.month - 1)]);
  std::string day = std::to_string(date.day);
  // The year shows only when it differs from now's UTC year: in English 2024-03-05 reads "Mar 5"
  // during 2024 and "Mar 5, 2024" otherwise; in German "5. März 2024".
  bool withYear = date.year != today.year;
  std::string year = std::to_string(date.year);
  if (style.monthFirst) return month + " " + day + (withYear ? ", " + year : "");
  return day + std::string(style.afterDay) + month + (withYear ? " " + year : "");
}

}  // namespace veltrin
