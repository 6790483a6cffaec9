// The system's own actions on a clock the test moves: each at its time, and
// never twice.
#include "api_fixture.hpp"
#include "scheduler.hpp"

namespace veltrin::service {
namespace {

using testing::ApiTest;

// Durations in milliseconds, the unit clock_.set takes in these tests.
constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

class SchedulerTest : public ApiTest {
protected:
  // Runs the system actions on the service's own thread, as the shipped
  // service does from its timer.
  SchedulerRun run() {
    std::promise<Stored<SchedulerRun>> result;
    // result is captured by reference, and blocking on its future keeps it alive until the posted
    // call has set it; a failed run is reported and replaced by a default SchedulerRun.
    boost::asio::post(io_, [&] { result.set_value(runSystemActions(*api_)); });
    auto done = result.get_future().get();
    EXPECT_TRUE(done) << done.error().message;
    return done ? *done : SchedulerRun{};
  }

  json::Value item(std::string_view person, std::string_view id) {
    // Runs a full sync as that person and scans it for the id; an item the person cannot see, or
    // one that doesn't exist, gives null.
    json::Value sync = ok("GET", "/sync?since=-1", person);
    for (const auto& i : *sync.get("items")->asArray())
      if (*i.get("id")->asString() == id) return i;
    return json::Value();
  }

  std::string field(std::string_view id, std::string_view key, std::string_view person = "p_ann") {
    json::Value i = item(person, id);
    const json::Value* v = i.get(key);
    // A missing key and a non-string value both read as an empty string, so an unowned item reads
    // as an empty ownerId.
    return v && v->asString() ? *v->asString() : "";
  }

  void create(std::string_view id, std::string_view areaId, bool urgent, std::string_view extra = "",
              std::string_view body = "Please look at this") {
    // The JSON is built by concatenation, so id, area and body must need no escaping; an empty
    // areaId sends null, and extra is spliced in before the closing brace, so it must begin with a
    // comma.
    json::Value routed = ok("POST", "/items", "p_ann",
                            R"({"id":")" + std::string(id) + R"(","body":")" + std::string(body) + R"(","urgent":)" +
                                (urgent ? "true" : "false") + R"(,"visibility":"public","clarifyingAreaId":)" +
                                (areaId.empty() ? std::string("null") : "\"" + std::string(areaId) + "\"") +
                                std::string(extra) + "}");
    // As an ASSERT inside a void helper, this ends only create, not the calling test.
    ASSERT_TRUE(routed.get("kind")) << json::dump(routed);
  }

  void op(std::string_view person, std::string_view id, std::string_view itemId, std::string_view kind,
          std::string_view payload) {
    json::Value answer = ok("POST", "/ops", person,
                            R"({"ops":[{"id":")" + std::string(id) + R"(","itemId":")" + std::string(itemId) +
                                R"(","kind":")" + std::string(kind) + R"(","payload":)" + std::string(payload) + "}]}");
    // Only the first result's status is checked.
    ASSERT_EQ(*answer.get("results")->asArray()->front().get("status")->asString(), "applied") << json::dump(answer);
  }
};

TEST_F(SchedulerTest, WorkIsDeliveredAtItsWindowOnce) {
  // A non-urgent item waits as scheduled until the next window, 09:00 local, which is one hour
  // after kMorning.
  create("i_blade", "a_workshop", false);
  EXPECT_EQ(field("i_blade", "state"), "scheduled");
  clock_.set(testing::kMorning + 59 * kMinute);  // 08:59 local
  EXPECT_EQ(run().delivered, 0);
  clock_.set(testing::kMorning + kHour);  // 09:00 local
  EXPECT_EQ(run().delivered, 1);
  EXPECT_EQ(field("i_blade", "state"), "open");
  EXPECT_EQ(run().total(), 0);
  // A clock that goes back and forward again delivers nothing twice.
  clock_.set(testing::kMorning);
  EXPECT_EQ(run().total(), 0);
  clock_.set(testing::kMorning + kHour);
  EXPECT_EQ(run().total(), 0);
  // The stored events hold a single delivered event, so no run delivered the item twice.
  auto events = storage_->eventsOfItem("co_a", "i_blade");
  ASSERT_TRUE(events);
  EXPECT_EQ(std::ranges::count(*events, domain::EventKind::delivered, &domain::ItemEvent::kind), 1);
}

TEST_F(SchedulerTest, ASnoozeWakesAtItsEnd) {
  create("i_snooze", "a_shared", true);
  op("p_ann", "op_claim", "i_snooze", "claim", "{}");
  op("p_ann", "op_snooze", "i_snooze", "snooze", R"({"until":"2026-03-10T12:00:00.000Z","reason":"Lunch"})");
  // By the test's clock, the snooze ends five hours after kMorning; one millisecond earlier,
  // nothing wakes.
  clock_.set(testing::kMorning + 5 * kHour - 1);
  EXPECT_EQ(run().woken, 0);
  clock_.set(testing::kMorning + 5 * kHour);
  EXPECT_EQ(run().woken, 1);
  EXPECT_EQ(field("i_snooze", "state"), "open");
  EXPECT_EQ(run().total(), 0);
}

TEST_F(SchedulerTest, SharedWorkNobodyClaimedGetsAnOwnerAfterADay) {
  create("i_shared", "a_shared", true);
  EXPECT_EQ(field("i_shared", "ownerId"), "");
  // UNCLAIMED_AFTER_MS counts from creation at kMorning, and the boundary is inclusive: one
  // millisecond less assigns nothing.
  clock_.set(testing::kMorning + UNCLAIMED_AFTER_MS - 1);
  EXPECT_EQ(run().assigned, 0);
  clock_.set(testing::kMorning + UNCLAIMED_AFTER_MS);
  EXPECT_EQ(run().assigned, 1);
  EXPECT_EQ(field("i_shared", "ownerId"), "p_ann");
  EXPECT_EQ(run().total(), 0);
}

TEST_F(SchedulerTest, HeldWorkGoesToTheCatchAllSubjectAtTheSecondWindow) {
  // Without clarifyingAreaId the item is not routed and is held for the hand-off.
  json::Value held = ok("POST", "/items", "p_ben",
                        R"({"id":"i_held","body":"Hmm, about that thing","urgent":false,"visibility":"public"})");
  ASSERT_NE(*held.get("kind")->asString(), "routed") << json::dump(held);
  clock_.set(testing::kMorning + kHour);  // 09:00 local, the first window
  EXPECT_EQ(run().handedOff, 0);
  clock_.set(testing::kMorning + 5 * kHour);  // 13:00 local, the second
  EXPECT_EQ(run().handedOff, 1);
  EXPECT_EQ(field("i_held", "areaId", "p_ben"), "a_general");
  EXPECT_EQ(field("i_held", "ownerId", "p_ben"), "p_ann");
  EXPECT_EQ(run().handedOff, 0);
}

TEST_F(SchedulerTest, ADeadlineIsNudgedHalfWayAndEscalatedWhenItPasses) {
  // Due Thursday 12:00 UTC, delivered Tuesday 07:00 UTC: half way is
  // Wednesday 09:30 UTC, and the nudge lands at the 16:30 local window.
  create("i_due", "a_workshop", true, R"(,"dueAt":"2026-03-12T12:00:00.000Z")");
  clock_.set(testing::kMorning + kDay + 2 * kHour);  // Wednesday 10:00 local
  EXPECT_EQ(run().nudged, 0);
  clock_.set(testing::kMorning + kDay + 8 * kHour + 30 * kMinute);  // Wednesday 16:30 local
  EXPECT_EQ(run().nudged, 1);
  EXPECT_EQ(run().nudged, 0);
  // Once the deadline passes, the item is escalated to the expected owner and goes back to
  // scheduled; a second run escalates nothing more.
  clock_.set(testing::kMorning + 2 * kDay + 5 * kHour);  // Thursday 12:00 UTC
  EXPECT_EQ(run().escalated, 1);
  EXPECT_EQ(field("i_due", "ownerId"), "p_ann");
  EXPECT_EQ(field("i_due", "state"), "scheduled");
  EXPECT_EQ(run().escalated, 0);
  // An inferred date is no deadline: nothing chases it.
  create("i_inferred", "a_workshop", true);
  clock_.set(testing::kMorning + 30 * kDay);
  EXPECT_EQ(run().escalated, 0);
}

TEST_F(SchedulerTest, AnFyiClosesSevenDaysAfterDelivery) {
  create("i_fyi", "a_shared", true, "", "FYI the office is closed on Friday");
  op("p_ann", "op_claim", "i_fyi", "claim", "{}");
  // Retyped only when the classification did not already give fyi, so the test holds either way.
  if (field("i_fyi", "type") != "fyi") op("p_ann", "op_type", "i_fyi", "retype", R"({"type":"fyi"})");
  clock_.set(testing::kMorning + FYI_CLOSE_AFTER_MS - 1);
  EXPECT_EQ(run().closed, 0);
  // FYI_CLOSE_AFTER_MS counts from kMorning, when the urgent item was delivered, and the boundary
  // is inclusive.
  clock_.set(testing::kMorning + FYI_CLOSE_AFTER_MS);
  EXPECT_EQ(run().closed, 1);
  EXPECT_EQ(field("i_fyi", "state"), "done");
  EXPECT_EQ(run().total(), 0);
}

}  // namespace
}  // namespace veltrin::service
