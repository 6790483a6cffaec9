// "Not mine": where an item goes when its owner says it is not theirs.
//
// From the list it is one key press, so Veltrin decides: the subject's other
// owners first, then the router asked again without the person, and only
// when neither finds anyone the item goes back to be routed. From the
// conversation the person may name the subject instead (or skip, which is
// the last of those three). Every change runs through the item state
// machine's `reassign`; nothing here touches the store.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/domain/state_machine.hpp"
#include "veltrin/host.hpp"
#include "veltrin/routing/route.hpp"
#include "veltrin/time/delivery.hpp"

namespace veltrin {

// The owners of `area` who could take work from `personId`: active people of
// the subject's company, in the subject's owner order, without the person.
std::vector<std::string> activeOwnersBesides(const domain::Area& area, const std::vector<domain::Person>& people,
                                             std::string_view personId);

// The router's second opinion without one person.
struct Rerouted {
  std::string ownerId;
  std::string areaId;
  std::string explanation;
};

// Routes `item` again over the live subjects that have an active owner other
// than `excludedPersonId`. Only a decision that reaches the delivery
// threshold and names both an owner and a subject counts; else nothing.
std::optional<Rerouted> reroute(const domain::Item& item, std::string_view excludedPersonId,
                                const std::vector<domain::Area>& areas, const std::vector<domain::Person>& people,
                                const std::optional<routing::Learning>& learning, const Host& host);

// What the decisions read besides the item. `action` names the person acting
// (its actor) and the time; changes land at the next delivery window.
struct NotMineInputs {
  const std::vector<domain::Area>& areas;
  const std::vector<domain::Person>& people;
  const domain::ActionContext& action;
  DeliveryRules rules;
  std::optional<routing::Learning> learning;
  const Host& host;
};

enum class SendBackKind {
  to_owners,  // the subject's other active owners took it
  rerouted,   // the router found another owner and subject
  to_nobody,  // back to be routed; it is with whoever asked
};

struct SendBack {
  SendBackKind kind = SendBackKind::to_nobody;
  domain::Transition change;
  std::string ownerId;  // rerouted: who it went to
};

// "Not mine" from the list: the subject's other active owners (one takes it,
// several share it unclaimed), else `reroute`, else nobody. A refusal of the
// state machine is the error.
std::expected<SendBack, std::string> sendBackFromList(const domain::Item& item, const NotMineInputs& in);

// A subject the person may name instead.
struct SubjectChoice {
  std::string areaId;
  std::string path;
};

// The live leaves, other than the item's own, with an active owner other than
// `personId`, in path order.
std::vector<SubjectChoice> notMineSubjects(const domain::Item& item, std::string_view personId,
                                           const std::vector<domain::Area>& areas,
                                           const std::vector<domain::Person>& people, const Host& host,
                                           std::string_view locale = {});

// The conversation's choice: into the named subject, to its active owners
// other than the person, marked as an explicit subject choice (the local
// matcher learns from it); with no subject, back to be routed without an
// owner. Both at the next delivery window.
domain::Result sendToSubject(const domain::Item& item, const std::optional<std::string>& areaId,
                             const NotMineInputs& in);

}  // namespace veltrin
