// The time rules at the core boundary. Instants come back as milliseconds
// (the page computes with them); dates as "YYYY-MM-DD".
#include "time/time_args.hpp"
#include "veltrin/boundary.hpp"

namespace veltrin {

namespace {

// Upper bound for `count` in deliveryBeats; the error message below repeats the number.
constexpr int kMaxBeats = 50;

MethodResult parseWindowMethod(Core&, const json::Value& arg) {
  auto hhmm = args::string(arg, "hhmm");
  if (!hhmm) return std::unexpected(hhmm.error());
  auto minutes = parseWindow(*hhmm);
  // An unreadable window gets an answer here, null, not an error.
  return minutes ? json::Value(*minutes) : json::Value(nullptr);
}

MethodResult zoneOffsetMsMethod(Core& core, const json::Value& arg) {
  // args::all combines the readers; when any of them fails, an error is returned in place of the
  // values.
  auto in = args::all(args::instant(arg, "t"), args::string(arg, "tz"));
  if (!in) return std::unexpected(in.error());
  auto& [t, tz] = *in;
  auto offset = zoneOffsetMs(t, Zone{core.host, tz});
  if (!offset) return std::unexpected(offset.error());
  return json::Value(*offset);
}

MethodResult localDateMethod(Core& core, const json::Value& arg) {
  auto in = args::all(args::instant(arg, "t"), args::string(arg, "tz"));
  if (!in) return std::unexpected(in.error());
  auto& [t, tz] = *in;
  auto date = localDate(t, Zone{core.host, tz});
  if (!date) return std::unexpected(date.error());
  return json::Value(formatDate(*date));
}

MethodResult localTimeToInstantMethod(Core& core, const json::Value& arg) {
  // localDate must read as a date, and hhmm is checked as a window by localTimeToInstant, which
  // fails on a bad one.
  auto in = args::all(args::date(arg, "localDate"), args::string(arg, "hhmm"), args::string(arg, "tz"));
  if (!in) return std::unexpected(in.error());
  auto& [date, hhmm, tz] = *in;
  auto at = localTimeToInstant(date, hhmm, Zone{core.host, tz});
  if (!at) return std::unexpected(at.error());
  return json::Value(*at);
}

MethodResult cadenceWindowsMethod(Core&, const json::Value& arg) {
  auto cadence = args::cadence(arg, "cadence");
  if (!cadence) return std::unexpected(cadence.error());
  // Reuse the rules reader for the window list and its defaults.
  json::Object rules{{"timezone", "UTC"}};
  // Passing batchWindows through as given, null included, lets the rules reader apply its defaults
  // when it is absent or null; the placeholder timezone is never used.
  if (const json::Value* windows = arg.get("batchWindows")) rules.set("batchWindows", *windows);
  auto read = args::deliveryRules(json::Object{{"rules", rules}}, "rules");
  if (!read) return std::unexpected(read.error());
  json::Array out;
  // Each entry keeps the index the cadence assigned, which for daily is the earliest window's
  // position in the company list.
  for (const Window& w : cadenceWindows(*cadence, read->batchWindows))
    out.push_back(json::Object{{"hhmm", w.hhmm}, {"index", w.index}});
  return json::Value(std::move(out));
}

MethodResult inQuietHoursMethod(Core& core, const json::Value& arg) {
  // A null `quiet` reads as no quiet hours, so the answer is then false.
  auto in = args::all(args::instant(arg, "t"), args::quietHours(arg, "quiet"), args::string(arg, "tz"));
  if (!in) return std::unexpected(in.error());
  auto& [t, quiet, tz] = *in;
  auto inside = inQuietHours(t, quiet, Zone{core.host, tz});
  if (!inside) return std::unexpected(inside.error());
  return json::Value(*inside);
}

MethodResult quietHoursEndMethod(Core& core, const json::Value& arg) {
  auto in = args::all(args::instant(arg, "t"), args::quietHours(arg, "quiet"), args::string(arg, "tz"));
  if (!in) return std::unexpected(in.error());
  auto& [t, quiet, tz] = *in;
  // args::quietHours accepts null, but an end can only be found for real quiet hours.
  if (!quiet) return std::unexpected(std::string("Argument `quiet` must be an object with `start` and `end`."));
  auto end = quietHoursEnd(t, *quiet, Zone{core.host, tz});
  if (!end) return std::unexpected(end.error());
  return json::Value(*end);
}

MethodResult nextDeliveryMethod(Core& core, const json::Value& arg) {
  auto in = args::all(args::instant(arg, "from"), args::deliveryRules(arg, "rules"), args::cadence(arg, "cadence"));
  if (!in) return std::unexpected(in.error());
  auto& [from, rules, cadence] = *in;
  auto next = nextDelivery(from, rules, core.host, cadence);
  if (!next) return std::unexpected(next.error());
  // The delivery goes back as at, localDate and index.
  return deliveryJson(*next);
}

MethodResult deliveryBeatsMethod(Core& core, const json::Value& arg) {
  auto in = args::all(args::instant(arg, "now"), args::deliveryRules(arg, "rules"), args::cadence(arg, "cadence"),
                      args::optionalInteger(arg, "count"));
  if (!in) return std::unexpected(in.error());
  auto& [now, rules, cadence, count] = *in;
  // Six beats when `count` is absent; 0 is allowed and returns an empty array.
  std::int64_t n = count.value_or(6);
  // The bounds are checked on the 64-bit value before it is narrowed to int.
  if (n < 0 || n > kMaxBeats)
    return std::unexpected(std::string("Argument `count` must be between 0 and 50."));
  auto beats = deliveryBeats(now, rules, core.host, cadence, static_cast<int>(n));
  if (!beats) return std::unexpected(beats.error());
  json::Array out;
  // Each beat is serialised the same way as nextDelivery's answer.
  for (const Delivery& beat : *beats) out.push_back(deliveryJson(beat));
  return json::Value(std::move(out));
}

MethodResult newItemDeliverAtMethod(Core& core, const json::Value& arg) {
  auto in = args::all(args::instant(arg, "now"), args::deliveryRules(arg, "rules"), args::cadence(arg, "cadence"),
                      args::boolean(arg, "immediate"), args::optionalInstant(arg, "chosenAt"));
  if (!in) return std::unexpected(in.error());
  auto& [now, rules, cadence, immediate, chosen] = *in;
  // With `immediate` true the result is `now`; otherwise a `chosenAt` outside quiet hours is kept,
  // and anything else goes to the next delivery.
  auto at = newItemDeliverAt(now, rules, core.host, cadence, immediate, chosen);
  if (!at) return std::unexpected(at.error());
  return json::Value(*at);
}

// Boundary method names mapped to their handlers.
constexpr Method kMethods[] = {
    {"parseWindow", parseWindowMethod},
    {"zoneOffsetMs", zoneOffsetMsMethod},
    {"localDate", localDateMethod},
    {"localTimeToInstant", localTimeToInstantMethod},
    {"cadenceWindows", cadenceWindowsMethod},
    {"inQuietHours", inQuietHoursMethod},
    {"quietHoursEnd", quietHoursEndMethod},
    {"nextDelivery", nextDeliveryMethod},
    {"deliveryBeats", deliveryBeatsMethod},
    {"newItemDeliverAt", newItemDeliverAtMethod},
};

}  // namespace

// Returns a view of the static table, which lives for the whole program.
std::span<const Method> timeMethods() { return kMethods; }

}  // namespace veltrin
