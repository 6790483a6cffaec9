// The receipt of a sent request reads what is stored: the item and its
// queued operations decide the headline, the status and the buttons.
#include <gtest/gtest.h>

#include "veltrin/box/receipt.hpp"

using namespace veltrin;
using box::Headline;
using box::ReceiptStatus;
using domain::Area;
using domain::Item;
using domain::ItemState;

namespace {

domain::Person person(std::string id, std::string name) {
  domain::Person p;
  p.id = std::move(id);
  p.companyId = "c_1";
  p.name = std::move(name);
  return p;
}

Area area(std::string id, std::string name, std::optional<std::string> parent = std::nullopt) {
  Area a;
  a.id = std::move(id);
  a.companyId = "c_1";
  a.name = std::move(name);
  a.ownerId = "p_oli";
  a.ownerIds = std::vector<std::string>{"p_oli"};
  if (parent) a.parentId = *parent;
  return a;
}

Item item(ItemState state, std::optional<std::string> owner, std::vector<std::string> eligible,
          std::optional<std::string> areaId = "a_inv") {
  Item i;
  i.id = "i_1";
  i.companyId = "c_1";
  i.body = "Pay the March invoice";
  i.senderId = "p_ada";
  i.state = state;
  i.ownerId = std::move(owner);
  i.eligibleOwnerIds = std::move(eligible);
  i.areaId = std::move(areaId);
  i.deliverAt = "2026-12-15T12:00:00.000Z";
  return i;
}

store::PendingOp op(std::string kind, json::Object extra = {}) {
  store::PendingOp o;
  o.id = "op_1";
  o.itemId = "i_1";
  o.kind = std::move(kind);
  o.extra = std::move(extra);
  return o;
}

store::State stateWith(Item it, std::vector<store::PendingOp> pending = {}) {
  store::State s;
  s.meId = "p_ada";
  s.people = store::share(std::vector<domain::Person>{person("p_ada", "Ada Lind"), person("p_oli", "Oliver Berg"),
                                                      person("p_bo", "Bo Ek")});
  s.areas = store::share(std::vector<Area>{area("a_fin", "Finance"), area("a_inv", "Invoices", "a_fin")});
  s.items = store::share(std::vector<Item>{std::move(it)});
  s.pending = store::share(std::move(pending));
  return s;
}

box::ReceiptFacts saved(bool local = true) { return {box::SaveState::saved, false, local, std::nullopt}; }

}  // namespace

TEST(BoxReceipt, HeadlineFirstMatchWins) {
  const json::Object failed{{"error", "The service refused this change."}};
  const json::Object question{{"clarification", json::Object{{"question", "Which one?"}}}};
  struct Case {
    const char* name;
    Item it;
    std::vector<store::PendingOp> pending;
    box::ReceiptFacts facts;
    Headline headline;
    ReceiptStatus status;
  };
  const Case cases[] = {
      {"save failed beats everything", item(ItemState::open, "p_oli", {"p_oli"}), {op("create", question)},
       {box::SaveState::failed, false, true, {}}, Headline::not_saved, ReceiptStatus::needs_subject},
      {"clarifying question", item(ItemState::needs_routing, {}, {}, {}), {op("create", question)}, saved(false),
       Headline::needs_subject, ReceiptStatus::needs_subject},
      {"failed operation", item(ItemState::needs_routing, {}, {}, {}), {op("reassign", failed)}, saved(false),
       Headline::needs_attention, ReceiptStatus::needs_attention},
      {"subject choice open", item(ItemState::needs_routing, {}, {}, {}), {op("create")},
       {box::SaveState::saved, true, false, {}}, Headline::needs_subject, ReceiptStatus::finding_subject},
      {"create waiting", item(ItemState::needs_routing, {}, {}, {}), {op("create")}, saved(false),
       Headline::finding_subject, ReceiptStatus::finding_subject},
      {"reassign waiting", item(ItemState::needs_routing, {}, {}, {}), {op("reassign")}, saved(false),
       Headline::routing_to_subject, ReceiptStatus::needs_subject},
      {"held, nothing waiting", item(ItemState::needs_routing, {}, {}, {}), {}, saved(), Headline::needs_subject,
       ReceiptStatus::needs_subject},
      {"own, open", item(ItemState::open, "p_ada", {"p_ada"}), {}, saved(), Headline::yours, ReceiptStatus::local_preview},
      {"own, scheduled", item(ItemState::scheduled, "p_ada", {"p_ada"}), {}, saved(false), Headline::yours_at,
       ReceiptStatus::scheduled},
      {"own, done", item(ItemState::done, "p_ada", {"p_ada"}), {}, saved(), Headline::yours_done,
       ReceiptStatus::completed},
      {"one owner", item(ItemState::scheduled, "p_oli", {"p_oli"}), {}, saved(false), Headline::sent_owner,
       ReceiptStatus::scheduled},
      {"shared", item(ItemState::open, {}, {"p_oli", "p_bo"}), {}, saved(false), Headline::sent_shared,
       ReceiptStatus::awaiting_claim},
      {"owner unknown to this device", item(ItemState::open, "p_gone", {"p_gone"}), {}, saved(false),
       Headline::routed_to, ReceiptStatus::assigned},
      {"subject archived", item(ItemState::open, "p_oli", {"p_oli"}, "a_missing"), {}, saved(false), Headline::request,
       ReceiptStatus::assigned},
  };
  for (const Case& c : cases) {
    const box::Receipt r = box::receiptOf(stateWith(c.it, c.pending), "i_1", c.facts);
    EXPECT_EQ(r.headline, c.headline) << c.name;
    EXPECT_EQ(r.status, c.status) << c.name;
  }
}

TEST(BoxReceipt, ArrivalRouteAndButtons) {
  const box::Receipt scheduled = box::receiptOf(stateWith(item(ItemState::scheduled, "p_oli", {"p_oli"})), "i_1", saved());
  EXPECT_EQ(scheduled.arrival, box::Arrival::at);
  EXPECT_EQ(scheduled.ownerName, "Oliver Berg");
  EXPECT_EQ(scheduled.subjectName, "Invoices");
  ASSERT_EQ(scheduled.route.size(), 2u);
  EXPECT_EQ(scheduled.route[0].name, "Finance");
  EXPECT_EQ(scheduled.route[1].name, "Invoices");
  EXPECT_TRUE(scheduled.followInWaiting);
  EXPECT_TRUE(scheduled.viewInWaiting);
  EXPECT_TRUE(scheduled.buttonsEnabled);
  EXPECT_FALSE(scheduled.canClaim);

  // Until the store is saved, nothing may close and Waiting is not promised.
  const box::Receipt saving =
      box::receiptOf(stateWith(item(ItemState::scheduled, "p_oli", {"p_oli"})), "i_1", {box::SaveState::saving});
  EXPECT_FALSE(saving.buttonsEnabled);
  EXPECT_FALSE(saving.followInWaiting);

  const box::Receipt own = box::receiptOf(stateWith(item(ItemState::open, "p_ada", {"p_ada"})), "i_1", saved());
  EXPECT_EQ(own.arrival, box::Arrival::none);
  EXPECT_FALSE(own.viewInWaiting);
  EXPECT_FALSE(own.followInWaiting);

  const box::Receipt shared = box::receiptOf(stateWith(item(ItemState::open, {}, {"p_ada", "p_bo"})), "i_1", saved());
  EXPECT_TRUE(shared.canClaim);
  EXPECT_EQ(shared.ownerCount, 2);
  EXPECT_EQ(shared.arrival, box::Arrival::now);
  // Not eligible, or a reassign still on its way: no Claim.
  EXPECT_FALSE(box::receiptOf(stateWith(item(ItemState::open, {}, {"p_oli", "p_bo"})), "i_1", saved()).canClaim);
  EXPECT_FALSE(box::receiptOf(stateWith(item(ItemState::open, {}, {"p_ada", "p_bo"}), {op("reassign")}), "i_1", saved())
                   .canClaim);
}

TEST(BoxReceipt, ServiceRoutingFailuresFilesAndGone) {
  const box::Receipt routing =
      box::receiptOf(stateWith(item(ItemState::needs_routing, {}, {}, {}), {op("create")}), "i_1", saved(false));
  EXPECT_EQ(routing.below, box::Below::routing_wait);
  EXPECT_TRUE(routing.route.empty());

  const box::Receipt failedSave = box::receiptOf(stateWith(item(ItemState::open, "p_oli", {"p_oli"})), "i_1",
                                                 {box::SaveState::failed});
  EXPECT_EQ(failedSave.below, box::Below::save_retry);

  const box::Receipt refused = box::receiptOf(
      stateWith(item(ItemState::needs_routing, {}, {}, {}), {op("create", {{"error", "That subject is closed."}})}),
      "i_1", saved(false));
  EXPECT_EQ(refused.operationError, std::optional<std::string>("That subject is closed."));

  store::State files = stateWith(item(ItemState::open, "p_oli", {"p_oli"}), {op("attachment")});
  const box::Receipt uploading = box::receiptOf(files, "i_1", saved(false));
  EXPECT_TRUE(uploading.attachments);
  EXPECT_TRUE(uploading.uploadsPending);
  EXPECT_EQ(uploading.headline, Headline::sent_owner) << "uploads never hold the headline back";

  const box::Receipt gone = box::receiptOf(stateWith(item(ItemState::open, "p_oli", {"p_oli"})), "i_other", saved());
  EXPECT_TRUE(gone.gone);
  EXPECT_TRUE(gone.buttonsEnabled);
}

TEST(BoxReceipt, HeldWorkWithASuggestionEndsTheRouteInTheNewSubject) {
  Item held = item(ItemState::needs_routing, {}, {}, {});
  domain::SubjectSuggestion s;
  s.name = "Payroll";
  s.parentId = "a_fin";
  held.suggestedSubject = s;
  const box::Receipt r = box::receiptOf(stateWith(held), "i_1", saved());
  ASSERT_EQ(r.route.size(), 1u);
  EXPECT_EQ(r.route[0].name, "Finance");
  EXPECT_EQ(r.suggested, std::optional<std::string>("Payroll"));
}
