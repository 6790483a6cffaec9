// The person's own requests by latest activity, and those waiting for the
// person's move.
#include <gtest/gtest.h>

#include "queue/item_builder.hpp"
#include "veltrin/queue/authored.hpp"

using namespace veltrin;
using namespace queue_test;

namespace {

// Turns a fixed ISO literal into the instant value the core compares. The literals here are known
// to parse.
std::int64_t at(std::string_view iso) { return *parseInstant(iso); }
// Completed items count back 30 days from here, to 2025-05-31T12:00:00.000Z. i_closed_edge sits
// exactly on that bound and is kept. i_closed_old, 1 ms earlier, is dropped.
const std::int64_t kNow = at("2025-06-30T12:00:00.000Z");

// Returns a tweak that makes p_me the sender and p_owner the owner. It captures a pointer to a
// string literal, which lives for the whole program.
auto sentByMe(const char* updatedAt) {
  return [updatedAt](Item& i) {
    i.senderId = "p_me";
    i.ownerId = "p_owner";
    i.updatedAt = updatedAt;
  };
}

// Reuses sentByMe, then marks the item done with its own close time.
auto closed(const char* updatedAt, const char* closedAt) {
  return [=](Item& i) {
    sentByMe(updatedAt)(i);
    i.state = ItemState::done;
    i.closedAt = closedAt;
  };
}

}  // namespace

// i_replied was updated on 06-05 but got an owner reply on 06-15. It ranks above i_quiet (06-10),
// so the later of update and reply time is the sort key. The two ties on 06-01 come out as
// i_tie_a, i_tie_b, which reverses the input order. Excluded items: one sent by p_sender, one in
// company c_2, one closed in the future, and one closed before the 30-day bound.
TEST(AuthoredPosts, ActiveAndRecentlyCompletedByLatestActivity) {
  const std::vector<Item> items = {
      item("i_quiet", sentByMe("2025-06-10T00:00:00.000Z")),
      item("i_replied", sentByMe("2025-06-05T00:00:00.000Z")),
      item("i_updated", sentByMe("2025-06-20T00:00:00.000Z")),
      item("i_tie_b", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_tie_a", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_not_mine", [](Item& i) { i.updatedAt = "2025-06-29T00:00:00.000Z"; }),
      item("i_closed_recent", closed("2025-06-25T00:00:00.000Z", "2025-06-25T00:00:00.000Z")),
      item("i_closed_edge", closed("2025-05-31T12:00:00.000Z", "2025-05-31T12:00:00.000Z")),
      item("i_closed_old", closed("2025-05-31T11:59:59.999Z", "2025-05-31T11:59:59.999Z")),
      item("i_closed_future", closed("2025-07-01T00:00:00.000Z", "2025-07-01T00:00:00.000Z")),
      item("i_other_company", [](Item& i) {
        sentByMe("2025-06-29T00:00:00.000Z")(i);
        i.companyId = "c_2";
      }),
  };
  // Only the latest reply matters: e_2 on 06-02 is older than the item's own update.
  const std::vector<ItemEvent> events = {
      reply("e_1", "i_replied", "p_owner", "Done soon", "2025-06-15T00:00:00.000Z"),
      reply("e_2", "i_replied", "p_owner", "Earlier", "2025-06-02T00:00:00.000Z"),
  };
  const std::vector<Person> people = {person("p_me", "Me"), person("p_owner", "Owner")};
  AuthoredPosts posts = authoredPosts(AuthoredSource{"p_me", items, events, people}, kNow, defaultHost());
  EXPECT_EQ(ids(posts.active), (Ids{"i_updated", "i_replied", "i_quiet", "i_tie_a", "i_tie_b"}));
  EXPECT_EQ(ids(posts.completed), (Ids{"i_closed_recent", "i_closed_edge"}));

  // A person who left reads nothing, not even what they sent.
  const std::vector<Person> gone = {person("p_me", "Me", [](Person& p) { p.deactivatedAt = "2025-06-01T00:00:00.000Z"; })};
  // The person's deactivation date empties both lists, even for items they sent.
  AuthoredPosts none = authoredPosts(AuthoredSource{"p_me", items, events, gone}, kNow, defaultHost());
  EXPECT_TRUE(none.active.empty() && none.completed.empty());
}

// For each active item, the latest reply from the owner or an eligible owner is found. If it is
// newer than the sender's latest reply, the item waits on them. The output keeps the order of the
// active list.
TEST(RepliesAwaitingYou, TheLastWordOfThoseAnsweringMarksTheItem) {
  std::vector<Item> items = {
      item("i_asked", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_answered_back", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_bystander", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_eligible", [](Item& i) {
        sentByMe("2025-06-01T00:00:00.000Z")(i);
        i.ownerId = std::nullopt;
        i.eligibleOwnerIds = std::vector<std::string>{"p_me", "p_elig"};
      }),
      item("i_no_replies", sentByMe("2025-06-01T00:00:00.000Z")),
      item("i_self_owned", [](Item& i) {
        sentByMe("2025-06-01T00:00:00.000Z")(i);
        i.ownerId = "p_me";
      }),
  };
  const std::vector<ItemEvent> events = {
      // Given out of order: the owner's question is the later one.
      reply("e_q", "i_asked", "p_owner", "Which account?  ", "2025-06-03T00:00:00.000Z"),
      reply("e_me1", "i_asked", "p_me", "Here it is", "2025-06-02T00:00:00.000Z"),
      reply("e_a", "i_answered_back", "p_owner", "Done?", "2025-06-02T00:00:00.000Z"),
      reply("e_me2", "i_answered_back", "p_me", "Thanks", "2025-06-03T00:00:00.000Z"),
      reply("e_own", "i_bystander", "p_owner", "Working on it.", "2025-06-02T00:00:00.000Z"),
      reply("e_by", "i_bystander", "p_someone", "Me too?", "2025-06-03T00:00:00.000Z"),
      reply("e_el", "i_eligible", "p_elig", "Who is this for", "2025-06-02T00:00:00.000Z"),
      reply("e_self", "i_self_owned", "p_me", "Note to self?", "2025-06-02T00:00:00.000Z"),
  };
  // The results hold Item pointers into items, so items must outlive waiting.
  std::vector<const Item*> active;
  for (const Item& i : items) active.push_back(&i);
  // No people are needed here, so deactivation plays no part.
  auto waiting = repliesAwaitingYou(AuthoredSource{"p_me", items, events, {}}, active);
  ASSERT_EQ(waiting.size(), 3u);
  EXPECT_EQ(waiting[0].item->id, "i_asked");
  EXPECT_EQ(waiting[0].eventId, "e_q");
  EXPECT_EQ(waiting[0].authorId, "p_owner");
  // The reply "Which account?  " ends in a question mark once its trailing spaces are ignored, and
  // it is flagged as a question. "Working on it." is not.
  EXPECT_TRUE(waiting[0].question);
  EXPECT_EQ(waiting[1].item->id, "i_bystander");
  EXPECT_EQ(waiting[1].eventId, "e_own") << "a bystander's reply changes nothing";
  EXPECT_FALSE(waiting[1].question);
  // i_eligible has no owner, so a reply from one of its eligible owners counts. i_self_owned is
  // owned by the sender, so that sender's own reply puts nothing in the list.
  EXPECT_EQ(waiting[2].item->id, "i_eligible");
  EXPECT_EQ(waiting[2].authorId, "p_elig");
}
