/*
 * Reads typed time arguments out of a JSON argument object by key, and writes a Delivery back as
 * JSON. instant and optionalInstant share instantOf. deliveryRules combines the timezone,
 * window-list and quietHours readers into one DeliveryRules and returns the first error it meets.
 */
#include "time/time_args.hpp"

#include "veltrin/instant_range.hpp"

namespace veltrin::args {

namespace {

std::unexpected<std::string> wrong(std::string_view key, std::string_view kind) {
  return std::unexpected("Argument `" + std::string(key) + "` must be " + std::string(kind) + ".");
}

Got<std::int64_t> instantOf(const json::Value& v, std::string_view key) {
  // A number that reads as an integer is taken as milliseconds and must lie in the instant range.
  if (auto ms = v.asInteger(); ms && v.isNumber()) {
    if (!instantInRange(*ms)) return std::unexpected(instantOutOfRange());
    return *ms;
  }
  // Any number that does not read as an integer is reported as out of range rather than as a wrong
  // type.
  if (v.isNumber()) return std::unexpected(instantOutOfRange());
  if (const std::string* s = v.asString()) {
    auto ms = parseInstant(*s);
    if (!ms) return std::unexpected(ms.error());
    return *ms;
  }
  return wrong(key, "an instant (ISO string or milliseconds)");
}

}  // namespace

Got<std::int64_t> instant(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v) return wrong(key, "an instant (ISO string or milliseconds)");
  return instantOf(*v, key);
}

Got<std::optional<std::int64_t>> optionalInstant(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  // Absent and null both give an empty optional; any other value must be a valid instant.
  if (!v || v->isNull()) return std::optional<std::int64_t>();
  auto ms = instantOf(*v, key);
  if (!ms) return std::unexpected(ms.error());
  return std::optional<std::int64_t>(*ms);
}

Got<CivilDate> date(const json::Value& arg, std::string_view key) {
  auto text = string(arg, key);
  if (!text) return std::unexpected(text.error());
  return parseDate(*text);
}

Got<std::optional<QuietHours>> quietHours(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || v->isNull()) return std::optional<QuietHours>();
  auto start = string(*v, "start");
  // When either `start` or `end` cannot be read as a string, the message names the outer key, not
  // the inner field.
  if (!start) return wrong(key, "null or an object with `start` and `end`");
  auto end = string(*v, "end");
  if (!end) return wrong(key, "null or an object with `start` and `end`");
  return std::optional<QuietHours>(QuietHours{*start, *end, {}});
}

Got<DeliveryRules> deliveryRules(const json::Value& arg, std::string_view key) {
  const json::Value* v = arg.get(key);
  if (!v || !v->isObject()) return wrong(key, "an object with `timezone`");
  DeliveryRules rules;
  auto zone = string(*v, "timezone");
  if (!zone) return std::unexpected(zone.error());
  rules.timezone = *zone;
  if (const json::Value* windows = v->get("batchWindows"); windows && !windows->isNull()) {
    const json::Array* list = windows->asArray();
    if (!list) return wrong("batchWindows", "an array of \"HH:MM\" strings");
    // Clearing drops the default windows, so an empty array yields no windows, and one non-string
    // element fails the whole list.
    rules.batchWindows.clear();
    for (const json::Value& w : *list) {
      if (!w.isString()) return wrong("batchWindows", "an array of \"HH:MM\" strings");
      rules.batchWindows.push_back(*w.asString());
    }
  }
  auto quiet = quietHours(*v, "quietHours");
  if (!quiet) return std::unexpected(quiet.error());
  rules.quietHours = *quiet;
  return rules;
}

Got<AreaCadence> cadence(const json::Value& arg, std::string_view key) {
  auto name = optionalString(arg, key);
  if (!name) return std::unexpected(name.error());
  // Unknown names also fall back to the company cadence in cadenceFromName.
  return cadenceFromName(name->value_or("company"));
}

}  // namespace veltrin::args

namespace veltrin {

json::Value deliveryJson(const Delivery& delivery) {
  // `at` stays in milliseconds and the local date is written as text.
  return json::Object{{"at", delivery.at}, {"localDate", formatDate(delivery.localDate)},
                      {"index", delivery.index}};
}

}  // namespace veltrin
