// Subjects for unrouted work: the choice's search and grouping, who may
// choose and create, the create draft's checks, a creation retried after a
// failure reusing its subject, and the suggested-subject card.
#include <gtest/gtest.h>

#include <algorithm>

#include "veltrin/domain/suggestions.hpp"
#include "veltrin/instant.hpp"
#include "veltrin/item/subject_choice.hpp"
#include "veltrin/item/subject_creation.hpp"
#include "veltrin/item/suggestion_card.hpp"
#include "veltrin/store/store.hpp"

using namespace veltrin;
namespace subjects = veltrin::item::subjects;
using domain::Area;
using domain::Item;
using domain::ItemState;
using domain::Person;

namespace {

// A fixed clock for the whole file; held items are dated one minute before it.
const std::int64_t kNow = *parseInstant("2026-12-15T09:00:00Z");

// A member of the local company, with an email made from the id; admin only when asked.
Person person(std::string id, std::string name, bool admin = false) {
  Person p;
  p.id = std::move(id);
  p.companyId = "local";
  p.name = std::move(name);
  p.email = p.id + "@example.com";
  p.isAdmin = admin;
  return p;
}

// A subject whose first owner is also its single ownerId; with no owners, ownerId stays empty.
Area subject(std::string id, std::string name, std::vector<std::string> owners, std::optional<std::string> parent = {}) {
  Area a;
  a.id = std::move(id);
  a.companyId = "local";
  a.name = std::move(name);
  a.ownerId = owners.empty() ? std::nullopt : std::optional<std::string>(owners.front());
  a.ownerIds = owners;
  if (parent) a.parentId = *parent;
  return a;
}

// Held work: needs_routing, with no subject and no eligible owners. It is created, updated and due
// for delivery one minute before kNow.
Item held(std::string id, std::string sender) {
  Item i;
  i.id = std::move(id);
  i.companyId = "local";
  i.body = "Water the plants on Friday";
  i.senderId = std::move(sender);
  i.state = ItemState::needs_routing;
  i.eligibleOwnerIds = std::vector<std::string>{};
  i.deliverAt = i.createdAt = i.updatedAt = formatInstant(kNow - 60'000);
  return i;
}

// Ada (admin, the person), Bo and Cleo (members), Dan (deactivated), Eve (a
// collaborator). Operations › Fleet and › Stock, Books, and the catch-all.
struct Workspace {
  // Each Workspace has its own store. The constructor writes all people, subjects and both held
  // items in one patch, with p_ada as the viewer.
  store::Store store{defaultHost()};
  Workspace() {
    Person dan = person("p_dan", "Dan Berg");
    dan.deactivatedAt = "2026-11-01T00:00:00.000Z";
    Person eve = person("p_eve", "Eve Holm");
    eve.membershipKind = domain::MembershipKind::collaborator;
    // Eve may reach only Fleet, so the draft checks below refuse her as the owner of a new
    // subject.
    eve.subjectAccessIds = std::vector<std::string>{"a_fleet"};
    store::Patch p;
    p.meId = "p_ada";
    p.hydrated = true;
    p.people = store::share(std::vector<Person>{person("p_ada", "Ada Lind", true), person("p_bo", "Bo Ek"),
                                                 person("p_cleo", "Cleo Nordin"), dan, eve});
    Area everything = subject("a_else", "Everything else", {"p_ada"});
    everything.catchAll = true;
    // Stock lists p_gone, who is in no person list, between Cleo and Bo, so that owners no longer
    // known can be tested.
    p.areas = store::share(std::vector<Area>{subject("a_ops", "Operations", {"p_ada"}),
                                             subject("a_fleet", "Fleet", {"p_bo"}, "a_ops"),
                                             subject("a_stock", "Stock", {"p_cleo", "p_gone", "p_bo"}, "a_ops"),
                                             subject("a_books", "Books", {"p_ada"}), everything});
    // i_plants is held for its sender Ada, and i_bo for Bo.
    p.items = store::share(std::vector<Item>{held("i_plants", "p_ada"), held("i_bo", "p_bo")});
    store.set(p);
  }
  const store::State& state() const { return store.get(); }
  // Expects the id to be among the items, because the find result is dereferenced directly.
  const Item& item(std::string_view id) const {
    return *std::ranges::find(*state().items, id, &Item::id);
  }
  // Turns a JSON patch, such as a creation step returns, into a store patch and applies it. The
  // test fails if the patch does not parse.
  void apply(const json::Object& patch) {
    auto p = store::patchFromJson(patch);
    ASSERT_TRUE(p) << p.error();
    store.set(*p);
  }
  // Only meId changes, so the same data can be seen through another person.
  void setMe(std::string id) {
    store::Patch p;
    p.meId = std::move(id);
    store.set(p);
  }
};

// Flattens groups to "parent path|name". Top-level leaves have an empty parent path, as in |Books.
std::vector<std::string> paths(const std::vector<subjects::OptionGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups)
    for (const auto& s : g.subjects) out.push_back(g.parentPath + "|" + s.name);
  return out;
}

}  // namespace

TEST(SubjectChoice, SearchesLiveLeavesByPathOrOwnerGroupedUnderTheirParent) {
  Workspace w;
  const Host& host = w.store.host();
  // An empty query lists every live leaf. Operations has children, so only Fleet and Stock appear,
  // grouped under it.
  EXPECT_EQ(paths(subjects::searchSubjects(w.state(), "", host)),
            (std::vector<std::string>{"Operations|Fleet", "Operations|Stock", "|Books", "|Everything else"}));
  // A parent's name matches its leaves' paths; the parent itself never shows.
  EXPECT_EQ(paths(subjects::searchSubjects(w.state(), "  OPERA ", host)),
            (std::vector<std::string>{"Operations|Fleet", "Operations|Stock"}));
  // Owner names are searched too: Cleo owns Stock.
  EXPECT_EQ(paths(subjects::searchSubjects(w.state(), "cleo", host)), (std::vector<std::string>{"Operations|Stock"}));
  // A query that matches nothing gives no groups at all.
  EXPECT_TRUE(subjects::searchSubjects(w.state(), "zebra", host).empty());

  auto stock = subjects::searchSubjects(w.state(), "stock", host).front().subjects.front();
  // Stock's three owners keep their order, and Cleo is given her name.
  ASSERT_EQ(stock.ownerNames.size(), 3u);
  EXPECT_EQ(stock.ownerNames[0], "Cleo Nordin");
  EXPECT_EQ(stock.ownerNames[1], std::nullopt) << "someone no longer known reads as a former colleague";
}

TEST(SubjectChoice, CatchAllButtonKeepsOrHandsOver) {
  Workspace w;
  // Ada owns the catch-all, so its button keeps the work with her.
  auto mine = subjects::catchAllChoice(w.state());
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->kind, subjects::CatchAllChoice::Kind::keep);
  EXPECT_EQ(mine->name, "Everything else");

  w.setMe("p_bo");
  auto theirs = subjects::catchAllChoice(w.state());
  // For Bo, the same button hands the work to the catch-all's owners, by name.
  EXPECT_EQ(theirs->kind, subjects::CatchAllChoice::Kind::handTo);
  EXPECT_EQ(theirs->ownerNames, std::vector<std::string>{"Ada Lind"});
}

TEST(SubjectChoice, OnlyTheSenderRoutesHeldWorkIntoALiveLeaf) {
  Workspace w;
  const Host& host = w.store.host();
  // Ada sends i_plants into Fleet, which only Bo owns, so the item is scheduled for him rather
  // than opened.
  auto routed = subjects::chooseSubjectLocally(w.state(), host, w.item("i_plants"), {"a_fleet"}, kNow);
  ASSERT_TRUE(routed) << routed.error();
  EXPECT_EQ(routed->item.id, "i_plants");
  EXPECT_EQ(routed->item.areaId, "a_fleet");
  EXPECT_EQ(routed->item.ownerId, "p_bo");
  EXPECT_EQ(routed->item.state, ItemState::scheduled);
  // The item's version goes to 2, and one reassigned event records that the subject was chosen
  // explicitly.
  EXPECT_EQ(routed->item.version, 2);
  ASSERT_EQ(routed->events.size(), 1u);
  EXPECT_EQ(routed->events[0].kind, domain::EventKind::reassigned);
  EXPECT_EQ(routed->events[0].data.find("explicitSubjectChoice")->asBool(), true);

  // Into the person's own subject it is theirs at once.
  auto own = subjects::chooseSubjectLocally(w.state(), host, w.item("i_plants"), {"a_books"}, kNow);
  // Books belongs to Ada herself, so the item is open and delivered at kNow.
  EXPECT_EQ(own->item.state, ItemState::open);
  EXPECT_EQ(own->item.deliveredAt, formatInstant(kNow));

  // Shared: nobody owns it yet; the owner no longer known is left out.
  auto shared = subjects::chooseSubjectLocally(w.state(), host, w.item("i_plants"), {"a_stock"}, kNow);
  EXPECT_EQ(shared->item.ownerId, std::nullopt);
  // Stock's known owners become eligible in the subject's order, with p_gone dropped.
  EXPECT_EQ(shared->item.eligibleOwnerIds.valueOr({}), (std::vector<std::string>{"p_cleo", "p_bo"}));

  auto notMine = subjects::chooseSubjectLocally(w.state(), host, w.item("i_bo"), {"a_fleet"}, kNow);
  // Bo sent i_bo, so Ada may not route it.
  EXPECT_EQ(notMine.error(), subjects::ONLY_SENDER_CHOOSES);
  auto parent = subjects::chooseSubjectLocally(w.state(), host, w.item("i_plants"), {"a_ops"}, kNow);
  // A subject with children is not a leaf, and is refused as gone.
  EXPECT_EQ(parent.error(), subjects::SUBJECT_GONE);

  // Applied through the store, the sender's choice teaches the local matcher.
  w.store.applyItem(routed->item, routed->events, std::nullopt, kNow);
  // Applying the routed item with its events records routingLearning in the store's fields.
  EXPECT_TRUE(w.state().fields.get("routingLearning"));
  // The stored item is no longer held, so any later choice is refused.
  auto again = subjects::chooseSubjectLocally(w.state(), host, w.item("i_plants"), {"a_books"}, kNow);
  EXPECT_EQ(again.error(), subjects::ONLY_SENDER_CHOOSES) << "routed work no longer needs a subject";
}

TEST(SubjectCreation, DraftChecksGiveTheirSentence) {
  Workspace w;
  const Host& host = w.store.host();
  // Each draft row expects either no problem or the exact sentence.
  struct Case {
    std::string name;
    std::vector<std::string> owners;
    std::optional<std::string> parent;
    std::optional<std::string_view> problem;
  };
  // 101 copies of one owner count as one, while 101 distinct ids exceed the limit.
  const std::vector<std::string> many(101, "p_bo");
  std::vector<std::string> tooMany;
  for (int i = 0; i < 101; ++i) tooMany.push_back("p_" + std::to_string(i));
  // Names are trimmed before the 60-character limit applies. Owners must be known and active, and
  // a collaborator must be allowed into the subject. Names must be unique, ignoring case, only
  // among siblings, and the catch-all cannot hold children.
  const Case cases[] = {
      {"Office plants", {"p_ada", "p_bo"}, {}, std::nullopt},
      {"   ", {"p_ada"}, {}, subjects::NAME_OR_OWNERS_INVALID},
      {std::string(61, 'x'), {"p_ada"}, {}, subjects::NAME_OR_OWNERS_INVALID},
      {"  " + std::string(60, 'x') + "  ", {"p_ada"}, {}, std::nullopt},
      {"Plants", tooMany, {}, subjects::NAME_OR_OWNERS_INVALID},
      {"Plants", many, {}, std::nullopt},  // repeats count once
      {"Plants", {}, {}, subjects::OWNERS_NOT_ACTIVE},
      {"Plants", {"p_dan"}, {}, subjects::OWNERS_NOT_ACTIVE},
      {"Plants", {"p_nobody"}, {}, subjects::OWNERS_NOT_ACTIVE},
      {"Plants", {"p_eve"}, {}, subjects::OWNERS_NOT_ACTIVE},  // a collaborator without access to it
      {"books", {"p_ada"}, {}, subjects::NAME_TAKEN_IN_GROUP},
      {"FLEET", {"p_ada"}, "a_ops", subjects::NAME_TAKEN_IN_GROUP},
      {"Fleet", {"p_ada"}, {}, std::nullopt},  // the same name in another group
      {"Plants", {"p_ada"}, "a_else", subjects::PLACE_NOT_ALLOWED},
  };
  for (const Case& c : cases) {
    // The draft holds the new id, the name, the parent, the owners, and a flag left false
    // throughout.
    subjects::SubjectDraft draft{"a_new", c.name, c.parent, c.owners, false};
    auto problem = subjects::draftProblem(w.state(), draft, host);
    // The failure message shows at most 20 characters of the name.
    EXPECT_EQ(problem, c.problem ? std::optional<std::string>(*c.problem) : std::nullopt) << c.name.substr(0, 20);
  }
  // The lookup trims and ignores case, but only top-level subjects qualify.
  ASSERT_TRUE(subjects::topLevelNamed(w.state(), " BOOKS", host));
  EXPECT_EQ(subjects::topLevelNamed(w.state(), "Fleet", host), nullptr) << "only top-level subjects are offered to use";
}

TEST(SubjectCreation, ARetryAfterAnyStepReturnsTheSameSubject) {
  Workspace w;
  const Host& host = w.store.host();
  // An untrimmed name, two owners, and a new id a_plants.
  subjects::SubjectDraft draft{"a_plants", "  Office plants ", std::nullopt, {"p_ada", "p_bo"}, false};

  // The first step writes only a creation record for i_plants; the subject itself is not added
  // yet.
  auto begin = subjects::beginCreation(w.state(), "i_plants", draft, host);
  ASSERT_EQ(begin.kind, subjects::CreationStep::Kind::write) << begin.refusal;
  w.apply(*begin.patch);
  auto record = subjects::creationRecord(w.state(), "i_plants");
  ASSERT_TRUE(record);
  // The record holds the trimmed name and is not yet marked created.
  EXPECT_EQ(record->name, "Office plants");
  EXPECT_FALSE(record->created);

  // The device stopped before the subject was added: the retry keeps the
  // recorded name and owners, whatever the form now says.
  subjects::SubjectDraft changed{"a_other", "Plants again", std::nullopt, {"p_cleo"}, false};
  // The record wins over the new draft: the step kind and the id stay the same.
  auto resumed = subjects::beginCreation(w.state(), "i_plants", changed, host);
  ASSERT_EQ(resumed.kind, subjects::CreationStep::Kind::write);
  EXPECT_EQ(resumed.areaId, "a_plants");

  // The second step adds the subject and marks the record in one patch.
  auto finished = subjects::finishCreation(w.state(), "i_plants", host);
  ASSERT_EQ(finished.kind, subjects::CreationStep::Kind::done) << finished.refusal;
  w.apply(*finished.patch);
  // Counts the subjects named Office plants, to show that retries add none.
  auto count = [&] { return std::ranges::count(*w.state().areas, std::string("Office plants"), &Area::name); };
  EXPECT_EQ(count(), 1);
  const Area* plants = w.store.area("a_plants");
  ASSERT_TRUE(plants);
  // The owners come from the record, not from the changed draft.
  EXPECT_EQ(plants->ownerIds.valueOr({}), (std::vector<std::string>{"p_ada", "p_bo"}));

  // Every later attempt answers the same subject and adds nothing.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Once the record is marked, begin answers done at once.
    auto again = subjects::beginCreation(w.state(), "i_plants", changed, host);
    ASSERT_EQ(again.kind, subjects::CreationStep::Kind::done);
    EXPECT_EQ(again.areaId, "a_plants");
    auto finishAgain = subjects::finishCreation(w.state(), "i_plants", host);
    EXPECT_EQ(finishAgain.areaId, "a_plants");
    // finish adds nothing more, so it returns no patch.
    EXPECT_FALSE(finishAgain.patch);
  }
  EXPECT_EQ(count(), 1);
}

TEST(SubjectCreation, ASubjectAddedBeforeTheRecordWasMarkedIsReusedAndABrokenRecordIsDropped) {
  Workspace w;
  const Host& host = w.store.host();
  // Only the record is written at this point.
  auto begin = subjects::beginCreation(w.state(), "i_plants", {"a_plants", "Plants", {}, {"p_bo"}, false}, host);
  w.apply(*begin.patch);
  // The subject went in but the record was not marked created before a restart.
  store::Patch p;
  std::vector<Area> areas = *w.state().areas;
  // Adds the subject directly, as if the finish step had written it but the record was never
  // marked.
  areas.push_back(subject("a_plants", "Plants", {"p_bo"}));
  p.areas = store::share(areas);
  w.store.set(p);
  // begin finds a subject with the record's id and reports done, ignoring the new draft.
  auto resumed = subjects::beginCreation(w.state(), "i_plants", {"a_x", "Other", {}, {"p_ada"}, false}, host);
  EXPECT_EQ(resumed.kind, subjects::CreationStep::Kind::done);
  EXPECT_EQ(resumed.areaId, "a_plants");

  // A recorded owner who left meanwhile: the record can never succeed.
  Workspace v;
  // A fresh workspace for the second case.
  auto started = subjects::beginCreation(v.state(), "i_plants", {"a_plants", "Plants", {}, {"p_bo"}, false}, host);
  v.apply(*started.patch);
  store::Patch leave;
  std::vector<Person> people = *v.state().people;
  // Bo, the only recorded owner, is deactivated before the subject is added.
  std::ranges::find(people, std::string("p_bo"), &Person::id)->deactivatedAt = "2026-12-15T08:00:00.000Z";
  leave.people = store::share(people);
  v.store.set(leave);
  auto refused = subjects::beginCreation(v.state(), "i_plants", {"a_y", "Plants", {}, {"p_ada"}, false}, host);
  // begin refuses with the owners sentence and returns a patch that removes the record.
  EXPECT_EQ(refused.kind, subjects::CreationStep::Kind::refused);
  EXPECT_EQ(refused.refusal, subjects::OWNERS_NOT_ACTIVE);
  v.apply(*refused.patch);
  EXPECT_FALSE(subjects::creationRecord(v.state(), "i_plants"));
}

// Who may act on a suggestion: the sender of held work, or a holder of work in
// the catch-all; never a collaborator or someone else.
struct SuggestedWorkspace : Workspace {
  // Gives every held item the same Premises suggestion, naming Cleo by three claimed items and the
  // deactivated Dan by four finished ones. Also adds i_sorted, Bo's work that sits open with Ada
  // in the catch-all.
  SuggestedWorkspace() {
    std::vector<Item> items = *state().items;
    domain::SubjectSuggestion s;
    s.name = "Premises";
    s.owners = std::vector<domain::HistoryOwner>{{"p_cleo", domain::OwnerBasis::claimed, 3, {}},
                                                 {"p_dan", domain::OwnerBasis::finished, 4, {}}};
    for (Item& i : items) i.suggestedSubject = s;
    Item sorted = held("i_sorted", "p_bo");
    sorted.suggestedSubject = s;
    sorted.state = ItemState::open;
    sorted.areaId = "a_else";
    sorted.ownerId = "p_ada";
    sorted.eligibleOwnerIds = std::vector<std::string>{"p_ada"};
    items.push_back(sorted);
    store::Patch p;
    p.items = store::share(items);
    store.set(p);
  }
};

TEST(SuggestionCard, OrdersLikelyPeopleAndExcludesCollaborators) {
  SuggestedWorkspace w;
  const Host& host = w.store.host();
  // Ada sent i_plants, so she acts on it as its sender.
  auto card = subjects::suggestionCard(w.state(), "i_plants", host);
  ASSERT_TRUE(card);
  EXPECT_EQ(card->offer.role, domain::SuggestionRole::sender);
  std::vector<std::string> likely;
  for (const auto& p : card->likely) likely.push_back(p.id);
  // Named by similar work first (not the deactivated one), then the top
  // level's owners (Ada is the person), then admins.
  EXPECT_EQ(likely, (std::vector<std::string>{"p_cleo"}));
  // The first likely person is preselected.
  EXPECT_EQ(card->preselected, "p_cleo");
  ASSERT_TRUE(card->similarWork);
  // similarWork carries Cleo's basis and count, not Dan's larger count.
  EXPECT_EQ(card->similarWork->basis, domain::OwnerBasis::claimed);
  EXPECT_EQ(card->similarWork->count, 3);
  std::vector<std::string> others;
  for (const auto& p : card->others) others.push_back(p.id);
  // others holds Bo and Cleo; neither Ada, the viewer, nor Dan nor Eve appears.
  EXPECT_EQ(others, (std::vector<std::string>{"p_bo", "p_cleo"}));

  // The catch-all's holder sorts Bo's work; Bo owns nothing at the top level.
  auto sorter = subjects::suggestionCard(w.state(), "i_sorted", host);
  ASSERT_TRUE(sorter);
  // Ada holds i_sorted in the catch-all, so she acts as sorter, and the card names the catch-all.
  EXPECT_EQ(sorter->offer.role, domain::SuggestionRole::sorter);
  EXPECT_EQ(sorter->offer.catchAllName, "Everything else");

  // Bo's own held item gives Ada no card.
  EXPECT_FALSE(subjects::suggestionCard(w.state(), "i_bo", host)) << "someone else's held work";
  w.setMe("p_eve");
  // As Eve, a collaborator, the viewer gets no card even for i_plants.
  EXPECT_FALSE(subjects::suggestionCard(w.state(), "i_plants", host));
}

TEST(SuggestionCard, NeighboursOwnersComeBeforeAdminsAndTheCatchAllCountsTwice) {
  Workspace w;
  store::Patch p;
  std::vector<Area> areas = *w.state().areas;
  areas.push_back(subject("a_sales", "Sales", {"p_bo"}));
  areas.push_back(subject("a_hr", "People", {"p_bo", "p_cleo"}));
  // Cleo and Eve now own the catch-all.
  std::ranges::find(areas, std::string("a_else"), &Area::id)->ownerIds = std::vector<std::string>{"p_cleo", "p_eve"};
  p.areas = store::share(areas);
  std::vector<Person> people = *w.state().people;
  people.push_back(person("p_fay", "Fay Admin", true));
  p.people = store::share(people);
  w.store.set(p);
  domain::SuggestionOffer offer;
  // Only the name is set, so the ranking rests on who owns which subjects. p_ada is passed as the
  // viewer and is not ranked.
  offer.suggestion.name = "Premises";
  // Bo: Sales + People = 2; Cleo: People + catch-all (2) = 3; Eve is a
  // collaborator; then the admin Fay.
  EXPECT_EQ(subjects::likelyPeople(offer, *w.state().areas, *w.state().people, "p_ada"),
            (std::vector<std::string>{"p_cleo", "p_bo", "p_fay"}));
}

TEST(SuggestionCard, AcceptingAddsTheSubjectAndRoutesTheItem) {
  SuggestedWorkspace w;
  const Host& host = w.store.host();
  // Nobody is chosen as owner, and the new subject gets the id a_premises.
  auto accepted = subjects::acceptSuggestionLocally(w.state(), "i_plants", {domain::OwnerChoice::Kind::nobody, {}},
                                                "a_premises", kNow, host);
  // An error that holds no sentence means the offer went stale.
  ASSERT_TRUE(accepted) << accepted.error().value_or("stale");
  EXPECT_EQ(accepted->area.name, "Premises");
  EXPECT_EQ(accepted->area.fallbackId, "p_ada") << "nobody owns it, so its work comes to the person";
  EXPECT_EQ(accepted->transition.item.areaId, "a_premises");
  // The item goes to the new subject and, through the fallback, to Ada.
  EXPECT_EQ(accepted->transition.item.ownerId, "p_ada");
  const auto& data = accepted->transition.events.front().data;
  // The event marks the route as both suggested and creating its subject.
  EXPECT_EQ(data.find("suggested")->asBool(), true);
  EXPECT_EQ(data.find("createdSubject")->asBool(), true);

  // The sorter moves catch-all work to the new subject's chosen owner.
  auto moved = subjects::acceptSuggestionLocally(w.state(), "i_sorted", {domain::OwnerChoice::Kind::person, "p_cleo"},
                                             "a_premises", kNow, host);
  // Cleo is chosen, so the sorter's item is scheduled for her rather than opened.
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->transition.item.ownerId, "p_cleo");
  EXPECT_EQ(moved->transition.item.state, ItemState::scheduled);

  // Once someone made such a subject, the offer no longer stands.
  w.apply(accepted->patch);
  // With the first acceptance applied, Premises exists, so accepting again fails.
  auto stale = subjects::acceptSuggestionLocally(w.state(), "i_plants", {}, "a_again", kNow, host);
  ASSERT_FALSE(stale);
  // This refusal carries no sentence: the offer is stale, not forbidden.
  EXPECT_FALSE(stale.error());
}

TEST(SubjectCreation, CollaboratorsAndOthersCannotCreateForTheItem) {
  Workspace w;
  const Host& host = w.store.host();
  subjects::SubjectDraft draft{"a_plants", "Plants", std::nullopt, {"p_ada"}, false};
  // Bo sent i_bo, so Ada may not create a subject for it.
  EXPECT_EQ(subjects::beginCreation(w.state(), "i_bo", draft, host).refusal, subjects::ONLY_AUTHOR_CREATES);
  // A collaborator's own held item.
  std::vector<Item> items = *w.state().items;
  items.push_back(held("i_eve", "p_eve"));
  store::Patch p;
  p.items = store::share(items);
  // Eve becomes the viewer in the same patch that adds her held item.
  p.meId = "p_eve";
  w.store.set(p);
  // Even as the sender, a collaborator is refused creation.
  EXPECT_EQ(subjects::beginCreation(w.state(), "i_eve", draft, host).refusal, subjects::ONLY_AUTHOR_CREATES);
  EXPECT_TRUE(subjects::mayChooseSubject(w.item("i_eve"), "p_eve")) << "choosing stays open to a collaborator";
}
