// Setting a subject's owners: members only, collaborators need access, and
// in the local workspace private work keeps its owners in charge.
#include <gtest/gtest.h>

#include "store/workspace.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/frame/owners.hpp"

using namespace veltrin;
using namespace veltrin::frame;
using namespace veltrin::store::testing;
using domain::MembershipKind;

namespace {

// Builds three people: p_me with the given kind, p_bo, and the collaborator p_co, whose access
// covers a_2 only, so a_1 and a_2 test the access rule.
std::vector<domain::Person> people(MembershipKind me = MembershipKind::member) {
  auto collab = person("p_co", MembershipKind::collaborator);
  collab.subjectAccessIds = std::vector<std::string>{"a_2"};
  return {person("p_me", me), person("p_bo"), collab};
}

TEST(Owners, ChecksEveryWorkspaceRuns) {
  // Duplicates are dropped and the order of first appearance is kept.
  auto unique = checkOwners(people(), "p_me", "a_1", {"p_bo", "p_me", "p_bo"});
  ASSERT_TRUE(unique);
  EXPECT_EQ(*unique, (std::vector<std::string>{"p_bo", "p_me"}));

  // An acting person who is a collaborator may not set owners. A collaborator may become an owner
  // only of a subject already in their access list.
  EXPECT_EQ(checkOwners(people(MembershipKind::collaborator), "p_me", "a_1", {"p_bo"}).error(),
            OwnersRefusal::membersOnly);
  EXPECT_EQ(checkOwners(people(), "p_me", "a_1", {"p_co"}).error(), OwnersRefusal::grantAccessFirst);
  EXPECT_TRUE(checkOwners(people(), "p_me", "a_2", {"p_co"}));
  EXPECT_EQ(refusalKey(OwnersRefusal::lastOwnerOfPrivate), "lastOwnerOfPrivate");
}

TEST(Owners, LocalWorkspaceKeepsPrivateWorkWithItsOwners) {
  domain::Area subject = area("a_1", "p_bo");
  auto privateItem = item("i_p", "a_1");
  privateItem.visibility = domain::Visibility::private_;

  // Not an owner of a subject holding private work.
  EXPECT_EQ(setOwnersLocally(subject, {privateItem}, "p_me", {"p_me"}).error(), OwnersRefusal::ownersOnly);
  // The last owner of open private work stays.
  EXPECT_EQ(setOwnersLocally(subject, {privateItem}, "p_bo", {}).error(), OwnersRefusal::lastOwnerOfPrivate);
  // Once the private item is done it no longer holds its last owner in place.
  privateItem.state = domain::ItemState::done;
  EXPECT_TRUE(setOwnersLocally(subject, {privateItem}, "p_bo", {}));

  // The first id listed becomes ownerId, and the full list is kept in order as ownerIds.
  auto next = setOwnersLocally(subject, {item("i_1", "a_1")}, "p_me", {"p_me", "p_bo"});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->ownerId, "p_me");
  EXPECT_EQ(next->ownerIds.valueOr({}), (std::vector<std::string>{"p_me", "p_bo"}));

  // With no owners left, ownerId is cleared and the fallback becomes the acting person, unless the
  // subject already has a fallback, which is kept.
  auto empty = setOwnersLocally(subject, {}, "p_me", {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->ownerId, std::nullopt);
  EXPECT_EQ(empty->fallbackId, "p_me");
  subject.fallbackId = "p_bo";
  EXPECT_EQ(setOwnersLocally(subject, {}, "p_me", {})->fallbackId, "p_bo");
}

TEST(Owners, AtTheBoundaryTheLocalChangeLandsInTheStoreOnce) {
  Core core(defaultHost());
  store::Patch p;
  store::State s = company();
  // The store is seeded with the whole company fixture in one patch and marked hydrated, so frame
  // calls see a loaded workspace.
  core.store.set([&](const store::State&) {
    store::Patch all;
    all.people = s.people;
    all.areas = s.areas;
    all.items = s.items;
    all.meId = s.meId;
    all.companyName = s.companyName;
    all.hydrated = true;
    return all;
  });
  // The duplicated id is collapsed in the answer and in the stored area.
  std::string answer = call(core, "frame.setSubjectOwners", R"({"areaId":"a_1","personIds":["p_me","p_me"]})");
  EXPECT_NE(answer.find(R"("ownerIds":["p_me"])"), std::string::npos) << answer;
  EXPECT_EQ(core.store.area("a_1")->ownerIds.valueOr({}), std::vector<std::string>{"p_me"});

  // With `session` set, the answer only echoes the checked, de-duplicated ids and the local store
  // keeps its earlier owners.
  std::string remote = call(core, "frame.setSubjectOwners", R"({"areaId":"a_1","personIds":["p_bo","p_bo"],"session":true})");
  EXPECT_EQ(remote, R"({"ok":{"personIds":["p_bo"]}})");
  EXPECT_EQ(core.store.area("a_1")->ownerIds.valueOr({}), std::vector<std::string>{"p_me"});
}

}  // namespace
