// Small records for the queue tests: an open request by p_sender with sane
// times, changed by whatever the test needs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/instant.hpp"

namespace queue_test {

using namespace veltrin::domain;

// Defaults to an open request in c_1, sent by p_sender and owned by p_me in a_ops. It is delivered
// at 07:00Z, an hour after it was created. The tweak runs last, so it can override any default. An
// empty tweak is skipped.
inline Item item(std::string id, const std::function<void(Item&)>& tweak = {}) {
  Item i;
  i.id = std::move(id);
  i.companyId = "c_1";
  i.type = ItemType::request;
  i.body = "Please look at this";
  i.senderId = "p_sender";
  i.ownerId = "p_me";
  i.areaId = "a_ops";
  i.state = ItemState::open;
  i.deliverAt = "2025-06-01T07:00:00.000Z";
  i.deliveredAt = "2025-06-01T07:00:00.000Z";
  i.createdAt = "2025-06-01T06:00:00.000Z";
  i.updatedAt = "2025-06-01T06:00:00.000Z";
  if (tweak) tweak(i);
  return i;
}

// Builds an event of kind reply. Callers change the kind afterwards when they need another kind,
// as the filter test does.
inline ItemEvent reply(std::string id, std::string itemId, std::string actor, std::string body, std::string at) {
  ItemEvent e;
  e.id = std::move(id);
  e.itemId = std::move(itemId);
  e.actorId = std::move(actor);
  e.kind = EventKind::reply;
  e.body = std::move(body);
  e.createdAt = std::move(at);
  return e;
}

// Every person belongs to c_1 unless the tweak says otherwise.
inline Person person(std::string id, std::string name, const std::function<void(Person&)>& tweak = {}) {
  Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = std::move(name);
  if (tweak) tweak(p);
  return p;
}

// Reads each id through a pointer, so the range must hold record pointers, as the queue results
// do. A vector of Item values does not compile here.
template <class Range>
std::vector<std::string> ids(const Range& items) {
  std::vector<std::string> out;
  for (const auto* i : items) out.push_back(i->id);
  return out;
}

using Ids = std::vector<std::string>;

}  // namespace queue_test
