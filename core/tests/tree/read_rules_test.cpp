/*
 * Checks who may read a subject and an item in a fixed company c_1. people() and subjects() build
 * the edge cases: an admin, a deactivated person, a person of another company, collaborators each
 * granted one subject, and archived and foreign subjects. The tables then refer to these by id or
 * by position. canReadArea judges one subject for one person. canReadItem looks up both the person
 * and the item's subject in the lists it is given, so ownership is judged from those lists at call
 * time.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/domain/read_rules.hpp"

using namespace veltrin;
using namespace veltrin::domain;

namespace {

// By default the person is a member of c_1 named by its id. Only collaborators get subject grants,
// taken from the access list.
Person person(std::string id, bool collaborator = false, std::vector<std::string> access = {}) {
  Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = p.id;
  if (collaborator) {
    p.membershipKind = MembershipKind::collaborator;
    p.subjectAccessIds = std::move(access);
  }
  return p;
}

// Copies the first owner into ownerId and keeps the full list in ownerIds. With no owners, ownerId
// stays unset.
Area subject(std::string id, std::vector<std::string> owners) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = a.id;
  if (!owners.empty()) a.ownerId = owners.front();
  a.ownerIds = std::move(owners);
  return a;
}

std::vector<Person> people() {
  Person admin = person("p_admin");
  admin.isAdmin = true;
  Person gone = person("p_gone");
  gone.deactivatedAt = "2025-01-01T00:00:00.000Z";
  Person elsewhere = person("p_far");
  elsewhere.companyId = "c_2";
  return {person("p_s"), person("p_own"), person("p_holder"), person("p_m"), admin, gone, elsewhere,
          person("p_col", true, {"a_1"}), person("p_col2", true, {"a_2"})};
}

std::vector<Area> subjects() {
  Area archived = subject("a_old", {"p_own"});
  archived.archivedAt = "2025-01-01T00:00:00.000Z";
  Area foreign = subject("a_far", {"p_own"});
  foreign.companyId = "c_2";
  return {subject("a_1", {"p_own", "p_m"}), subject("a_2", {"p_holder"}), archived, foreign};
}

// Every item has sender p_s and holder p_holder. p_holder owns a_2 but not a_1, so rows can tell
// holding apart from owning.
Item item(Visibility visibility, Nullable<std::string> areaId = "a_1", ItemState state = ItemState::open) {
  Item i;
  i.id = "i_1";
  i.companyId = "c_1";
  i.visibility = visibility;
  i.senderId = "p_s";
  i.ownerId = "p_holder";
  i.areaId = std::move(areaId);
  i.state = state;
  return i;
}

}  // namespace

TEST(ReadRules, CanReadArea) {
  auto all = people();
  // Dereferences the found iterator, so call it only with ids present in people().
  auto find = [&](std::string_view id) { return *std::ranges::find(all, id, &Person::id); };
  Area a1 = subject("a_1", {});
  // These indexes depend on the order in subjects(): element 2 is the archived a_old and element 3
  // is the foreign a_far.
  Area old = subjects()[2];
  Area far = subjects()[3];
  EXPECT_TRUE(canReadArea(a1, find("p_m")));
  EXPECT_TRUE(canReadArea(old, find("p_m")));  // members read every subject
  EXPECT_FALSE(canReadArea(far, find("p_m")));
  EXPECT_FALSE(canReadArea(a1, find("p_gone")));
  // p_col was granted a_1 and reads it. The same grant stops working once a_1 is archived, unlike
  // a member's access.
  EXPECT_TRUE(canReadArea(a1, find("p_col")));
  EXPECT_FALSE(canReadArea(subject("a_2", {}), find("p_col")));
  Area grantedButArchived = subject("a_1", {});
  grantedButArchived.archivedAt = "2025-01-01T00:00:00.000Z";
  EXPECT_FALSE(canReadArea(grantedButArchived, find("p_col")));
}

TEST(ReadRules, CanReadItem) {
  struct Row {
    std::string_view name;
    Item item;
    std::string_view personId;
    bool can;
  };
  using V = Visibility;
  // Resetting visibility to an empty Field models an absent value, which the table expects to read
  // as public.
  Item absentVisibility = item(V::public_);
  absentVisibility.visibility = Field<Visibility>();
  Item otherCompany = item(V::public_);
  otherCompany.companyId = "c_2";
  // People who are unknown, deactivated or of another company read nothing. Of private work, the
  // sender may read held work. An owner of the item's subject, whether listed or primary, may read
  // it only while the work is open and the subject is live and in the same company. Holding the
  // item, being an admin or being granted the subject does not suffice.
  const Row rows[] = {
      {"a public item is company-visible", item(V::public_), "p_m", true},
      {"absent visibility reads as public", absentVisibility, "p_admin", true},
      {"an unknown person reads nothing", item(V::public_), "p_nobody", false},
      {"a former colleague reads nothing, not even their own", item(V::public_), "p_gone", false},
      {"another company's person reads nothing", item(V::public_), "p_far", false},
      {"a person reads nothing of another company", otherCompany, "p_m", false},
      {"the sender reads their private item", item(V::private_, std::nullopt, ItemState::needs_routing), "p_s", true},
      {"a collaborator reads public work in a granted subject", item(V::public_), "p_col", true},
      {"a collaborator reads nothing outside their subjects", item(V::public_, "a_2"), "p_col", false},
      {"a collaborator reads no work without a subject", item(V::public_, std::nullopt), "p_col", false},
      {"a subject owner reads private work", item(V::private_), "p_m", true},
      {"the holder who does not own the subject cannot", item(V::private_), "p_holder", false},
      {"an admin does not bypass", item(V::private_), "p_admin", false},
      {"private held work is the sender's alone", item(V::private_, "a_1", ItemState::needs_routing), "p_own", false},
      {"private work in clarification too", item(V::private_, "a_1", ItemState::clarifying), "p_own", false},
      {"private work in an archived subject", item(V::private_, "a_old"), "p_own", false},
      {"private work in another company's subject", item(V::private_, "a_far"), "p_own", false},
      {"private work in a missing subject", item(V::private_, "a_missing"), "p_own", false},
      {"a collaborator granted the subject still needs to own it", item(V::private_, "a_2"), "p_col2", false},
  };
  auto all = people();
  auto areas = subjects();
  for (const Row& row : rows) EXPECT_EQ(canReadItem(row.item, row.personId, all, areas), row.can) << row.name;

  // Ownership decides as it is now: once p_m no longer owns a_1, p_m reads nothing private there.
  areas[0].ownerIds = std::vector<std::string>{"p_own"};
  // areas[0] is a_1. Removing p_m from its owners takes away p_m's read access on the next call,
  // since the check reads the lists passed in.
  EXPECT_FALSE(canReadItem(item(V::private_), "p_m", all, areas));
  // With ownerIds empty the primary owner still counts.
  areas[0].ownerIds = std::vector<std::string>{};
  areas[0].ownerId = "p_m";
  EXPECT_TRUE(canReadItem(item(V::private_), "p_m", all, areas));
}
