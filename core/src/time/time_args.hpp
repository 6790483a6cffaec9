// Reading instants, dates and delivery rules from a boundary argument, and
// writing deliveries back. Instants are accepted as the wire's ISO strings or
// as milliseconds since the epoch (what the page's clock gives).
#pragma once

#include <cstdint>

#include "veltrin/args.hpp"
#include "veltrin/json.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin::args {

Got<std::int64_t> instant(const json::Value& arg, std::string_view key);
Got<std::optional<std::int64_t>> optionalInstant(const json::Value& arg, std::string_view key);
Got<CivilDate> date(const json::Value& arg, std::string_view key);
// Absent or null: no quiet hours.
Got<std::optional<QuietHours>> quietHours(const json::Value& arg, std::string_view key);
// An object with `timezone`, optional `batchWindows` (default windows when
// absent or null) and optional `quietHours`: company settings read as they are.
Got<DeliveryRules> deliveryRules(const json::Value& arg, std::string_view key);
// Absent or null reads as the company cadence.
Got<AreaCadence> cadence(const json::Value& arg, std::string_view key);

}  // namespace veltrin::args

namespace veltrin {

json::Value deliveryJson(const Delivery& delivery);

}  // namespace veltrin
