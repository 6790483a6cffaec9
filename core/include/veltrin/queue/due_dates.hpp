// What a due date means. Only a date a person chose is a deadline; a date the
// system inferred is a storage horizon and takes part in no ordering, no
// "overdue" and no "due today". Deadlines land at the end of the company's
// working day, counted in company-local calendar days.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "veltrin/domain/records.hpp"
#include "veltrin/time/zone.hpp"

namespace veltrin {

// Deadlines land at this company-local wall time, never at midnight.
inline constexpr std::string_view END_OF_DAY = "17:00";

// Working days an item gets when the sender named no deadline, by ItemType
// (request, decision, question, fyi).
inline constexpr std::array<int, 4> DEFAULT_WORKING_DAYS = {3, 3, 1, 7};

// The item's deadline: `dueAt` when a person chose it and it parses.
std::optional<std::int64_t> actualDueAt(const domain::Item& item);

// END_OF_DAY on the company-local date `n` working days (Monday to Friday)
// after the local date of `from`; `n` <= 0 gives that date itself.
Timed<std::int64_t> addWorkingDays(std::int64_t from, int n, Zone tz);

// The storage horizon of an item of `type` written at `from`.
Timed<std::int64_t> inferDueAt(domain::ItemType type, std::int64_t from, Zone tz);

// The due choices of the Box: `auto` leaves the date to inferDueAt.
enum class DueChoice { auto_, today, tomorrow, week };
std::optional<DueChoice> dueChoiceFromName(std::string_view name);

// END_OF_DAY on the company-local date 0, 1 or 7 days after today; nullopt
// for `auto`.
Timed<std::optional<std::int64_t>> chosenDueAt(DueChoice choice, std::int64_t now, Zone tz);

// Items with a deadline first, the earlier first; two without are equal.
int compareActualDue(const domain::Item& a, const domain::Item& b);

bool isOverdue(const domain::Item& item, std::int64_t now);
// A deadline on the company-local date of `now`.
Timed<bool> isDueToday(const domain::Item& item, std::int64_t now, Zone tz);
// Whole days from the deadline to now, rounded down; 0 without a deadline.
std::int64_t daysLate(const domain::Item& item, std::int64_t now);

// An Outlook finding's explicit deadline (a UTC calendar day) as day and short
// month in the reader's language ("Mar 5", "5. März"), with the year when it
// is not the current UTC year. No date, or one that does not parse, gives no
// label. Languages other than the product's eight read as English.
std::optional<std::string> outlookDueDate(std::string_view value, std::string_view locale, std::int64_t now);

}  // namespace veltrin
