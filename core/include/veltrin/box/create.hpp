// Writing a request from the Box in a local workspace: the local matcher
// decides where it goes, the delivery rules when it arrives, and the sender's
// due choice whether it carries a deadline. Nothing here touches the store;
// the caller adds the item (see box_methods.cpp).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"
#include "veltrin/queue/due_dates.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::box {

// The longest text the Box takes, in characters.
inline constexpr std::size_t BODY_MAX = 4000;

struct Request {
  std::string body;
  bool urgent = false;
  DueChoice due = DueChoice::auto_;
  domain::Visibility visibility = domain::Visibility::public_;
  std::optional<std::string> areaId;           // a subject the sender chose; the Box never does
  std::optional<std::int64_t> chosenWindow;    // a later delivery beat; none keeps the next one
};

// What the receipt is told right after the item was written.
struct Outcome {
  enum class Kind : std::uint8_t { routed, held };
  Kind kind = Kind::held;
  std::string itemId;
  std::optional<std::string> ownerName;  // one owner only
  std::optional<std::string> subjectName;
  std::int64_t arriveAt = 0;             // when the owners see it
  bool own = false;
  int ownerCount = 0;
};

struct Created {
  domain::Item item;
  std::vector<domain::ItemEvent> events;
  Outcome outcome;
};

// The item a request becomes in the local workspace of `store`, written by
// its current person at `now`. Fails on an empty or too long text, without a
// current person, or when a chosen subject is not a live one.
std::expected<Created, std::string> createLocal(const store::Store& store, const Request& request, std::int64_t now);

// The company's settings as saved, with the default windows and the
// workspace's time zone where they name none.
domain::CompanySettings companySettingsOf(const store::State& state);

// The subjects work can be routed to: not archived, with an active primary owner.
std::vector<domain::Area> activeSubjects(const store::State& state);

}  // namespace veltrin::box
