// A small company for the store tests: c_1 with a member (p_me), a colleague
// (p_bo) and subjects a_1 (owned by p_bo), a_2 (owned by p_me) and a catch-all.
#pragma once

#include <string>
#include <vector>

#include "veltrin/host.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store::testing {

// Fixed instant that every helper offsets from, so each formatted time in the fixtures is the same
// on every run.
inline constexpr std::int64_t kNow = 1741608000000;  // 2025-03-10T12:00:00.000Z
// One day in milliseconds: 86,400 seconds times 1000.
inline constexpr std::int64_t kDay = 86'400'000;

// Formats kNow shifted by offsetMs; for example at(-kDay) is one day before kNow, and the default
// gives kNow itself.
inline std::string at(std::int64_t offsetMs = 0) { return formatInstant(kNow + offsetMs); }

inline domain::Person person(std::string id, domain::MembershipKind kind = domain::MembershipKind::member) {
  domain::Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = "Person " + p.id;
  p.email = p.id + "@example.com";
  p.role = "Staff";
  p.membershipKind = kind;
  return p;
}

// Sets both ownerId and ownerIds to the one owner so either field reads the same; catchAll is
// assigned only when asked for and is otherwise left as the type's default.
inline domain::Area area(std::string id, std::string owner, bool catchAll = false) {
  domain::Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = "Subject " + a.id;
  a.ownerId = owner;
  a.ownerIds = std::vector<std::string>{owner};
  if (catchAll) a.catchAll = true;
  return a;
}

// An open item in c_1 whose delivery, creation and update times all sit one day before kNow, so it
// is already due; the sender defaults to the colleague p_bo.
inline domain::Item item(std::string id, std::string areaId, std::string sender = "p_bo") {
  domain::Item i;
  i.id = std::move(id);
  i.companyId = "c_1";
  i.body = "Work " + i.id;
  i.senderId = std::move(sender);
  i.areaId = std::move(areaId);
  i.state = domain::ItemState::open;
  i.deliverAt = at(-kDay);
  i.createdAt = at(-kDay);
  i.updatedAt = at(-kDay);
  return i;
}

// The body is assigned only when non-empty, so events built without one keep the type's default
// body.
inline domain::ItemEvent event(std::string id, std::string itemId, domain::EventKind kind, std::string actor = "p_bo",
                               std::string body = "") {
  domain::ItemEvent e;
  e.id = std::move(id);
  e.itemId = std::move(itemId);
  e.actorId = std::move(actor);
  e.kind = kind;
  if (!body.empty()) e.body = body;
  e.createdAt = at(-kDay);
  return e;
}

// A hydrated state of c_1 seen by p_me.
inline State company() {
  // p_me owns a_2, p_bo owns a_1 and the catch-all; i_1 sits in a_1 and i_2 in a_2, and e_2 is a
  // reply from p_bo on i_2 that the receipt tests later confirm as delivered.
  State s;
  s.meId = "p_me";
  s.companyName = "Acme";
  s.hydrated = true;
  s.people = share(std::vector<domain::Person>{person("p_me"), person("p_bo")});
  s.areas = share(std::vector<domain::Area>{area("a_1", "p_bo"), area("a_2", "p_me"), area("a_all", "p_bo", true)});
  s.items = share(std::vector<domain::Item>{item("i_1", "a_1"), item("i_2", "a_2")});
  s.events = share(std::vector<domain::ItemEvent>{event("e_1", "i_1", domain::EventKind::created),
                                                  event("e_2", "i_2", domain::EventKind::reply, "p_bo", "Hello")});
  return s;
}

}  // namespace veltrin::store::testing
