/*
 * Translates the service's HTTP answers into a failure kind with an optional message, and splits a
 * file of a given size into the piece lengths to download it in.
 */
#include "veltrin/session/api_failure.hpp"

#include <algorithm>

namespace veltrin::session {

std::string_view kindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::expired: return "expired";
    case FailureKind::conflict: return "conflict";
    case FailureKind::transient: return "transient";
    case FailureKind::refused: return "refused";
  }
  // Reached only for a value outside the four named kinds, which is reported as refused.
  return "refused";
}

std::optional<Failure> failureOf(std::int64_t status, const json::Value& body) {
  // Any 2xx is success. Otherwise 401 is expired, 409 is conflict, and 0, 408, 429 and every
  // status from 500 up are transient. All else, such as 403 or 404, is refused. A 503 with
  // {"error":"down"} gives transient with message "down".
  if (status >= 200 && status <= 299) return std::nullopt;
  Failure failure{FailureKind::refused, std::nullopt};
  if (status == 401) failure.kind = FailureKind::expired;
  else if (status == 409) failure.kind = FailureKind::conflict;
  else if (status == 0 || status == 408 || status == 429 || status >= 500) failure.kind = FailureKind::transient;
  if (const json::Value* error = body.get("error"); error && error->isString()) failure.message = *error->asString();
  return failure;
}

std::expected<DownloadPlan, std::string> downloadPlan(const json::Value& size) {
  auto bytes = size.asInteger();
  if (!bytes || *bytes < 0 || *bytes > MAX_FILE_BYTES)
    return std::unexpected(std::string("A file's size must be a whole number from 0 to 26214400."));
  DownloadPlan plan;
  // A size up to one piece, including 0, downloads whole as a single piece of that size. A larger
  // one is cut into full pieces with the remainder last, so two and a half pieces' worth gives two
  // full pieces and a half piece.
  plan.whole = *bytes <= DOWNLOAD_PIECE_BYTES;
  if (plan.whole) {
    plan.pieces.push_back(*bytes);
    return plan;
  }
  for (std::int64_t left = *bytes; left > 0; left -= DOWNLOAD_PIECE_BYTES)
    plan.pieces.push_back(std::min(left, DOWNLOAD_PIECE_BYTES));
  return plan;
}

}  // namespace veltrin::session
