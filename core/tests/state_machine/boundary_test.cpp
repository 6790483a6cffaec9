// `domain.act` at the core boundary: the context arrives as JSON, refusals are
// answers, and bad arguments are errors that name what is wrong.
#include <gtest/gtest.h>

#include "veltrin/boundary.hpp"

using namespace veltrin;

namespace {

// A complete item in the open state, owned by p_o, sent by p_s, at version 2 and already
// delivered; every member is spelled out because the boundary rejects an item with a member
// missing, as the last test shows.
constexpr std::string_view kItem =
    R"({"id":"i_1","companyId":"c_1","type":"request","body":"b","senderId":"p_s","ownerId":"p_o",)"
    R"("areaId":"a_1","fallbackOwnerId":null,"state":"open","dueAt":null,"dueIsInferred":false,"urgent":false,)"
    R"("deliverAt":"2025-03-09T12:00:00.000Z","deliveredAt":"2025-03-09T12:00:00.000Z","closedAt":null,)"
    R"("outcome":null,"snoozedUntil":null,"hasSnoozed":false,"hasReopened":false,"routingId":null,)"
    R"("watcherIds":[],"version":2,"createdAt":"2025-03-09T12:00:00.000Z","updatedAt":"2025-03-09T12:00:00.000Z"})";

// A fresh Core per call keeps each call independent; `extra` is spliced in raw just before the
// closing brace, so it must start with a comma to add further arguments.
std::string act(std::string_view action, std::string_view context, std::string_view extra = "") {
  Core core(defaultHost());
  std::string arg = R"({"action":")" + std::string(action) + R"(","item":)" + std::string(kItem) +
                    R"(,"context":)" + std::string(context) + std::string(extra) + "}";
  return call(core, "domain.act", arg);
}

}  // namespace

TEST(DomainBoundary, ContextTimeIsWrittenInTheCanonicalForm) {
  // `now` given as epoch milliseconds comes back in UTC with three fractional digits, the event
  // takes the first id from `eventIds`, and the body loses its surrounding spaces.
  std::string answer = act("reply", R"({"actorId":"p_o","now":1741608000000,"eventIds":["e_a"]})", R"(,"body":" hi ")");
  EXPECT_NE(answer.find(R"("updatedAt":"2025-03-10T12:00:00.000Z")"), std::string::npos) << answer;
  EXPECT_NE(answer.find(R"("id":"e_a")"), std::string::npos);
  EXPECT_NE(answer.find(R"("body":"hi")"), std::string::npos);
  // A string `now` with an offset is normalised to UTC, so 13:00 at +01:00 is written as
  // 12:00:00.000Z; no `eventIds` are given here at all.
  answer = act("reply", R"({"actorId":"p_o","now":"2025-03-10T13:00:00+01:00"})", R"(,"body":"hi")");
  EXPECT_NE(answer.find(R"("createdAt":"2025-03-10T12:00:00.000Z")"), std::string::npos) << answer;
}

TEST(DomainBoundary, EventIdsRunOutIntoFreshOnes) {
  // An empty `eventIds` list still yields an event, so the boundary must mint the id itself.
  std::string answer = act("nudge", R"({"actorId":null,"now":1741608000000,"eventIds":[]})");
  const std::string_view lead = R"("events":[{"id":")";
  auto at = answer.find(lead);
  ASSERT_NE(at, std::string::npos) << answer;
  // A fresh client identifier: prefix, then 26 characters of Crockford's base 32.
  std::string id = answer.substr(at + lead.size(), 28);
  // 28 characters are taken: the two-character prefix plus the 26 that follow it.
  EXPECT_EQ(id.substr(0, 2), "e_");
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ", 2), std::string::npos) << id;
}

TEST(DomainBoundary, RefusalsAreAnswersAndBadArgumentsAreErrors) {
  // A refusal travels inside the `ok` envelope with `ok:false` and a reason, while malformed input
  // uses the `error` envelope.
  EXPECT_EQ(act("deliver", R"({"actorId":null,"now":0})"),
            R"({"ok":{"ok":false,"reason":"Only a scheduled item can be delivered."}})");
  EXPECT_EQ(act("fly", R"({"actorId":null,"now":0})"), R"({"error":{"message":"Unknown item action: fly"}})");
  // The item is open and would be refused for `deliver`, yet an error comes back, so arguments are
  // checked before any state rule.
  EXPECT_EQ(act("deliver", R"({"actorId":3,"now":0})"),
            R"({"error":{"message":"Argument `actorId` must be a string or null."}})");
  EXPECT_EQ(act("reply", R"({"actorId":"p_o","now":0})"), R"({"error":{"message":"Argument `body` must be a string."}})");
  // A reassignment to a named colleague also needs `deliverAt`; its absence is reported by name.
  EXPECT_EQ(act("reassign", R"({"actorId":"p_o","now":0})", R"(,"toOwnerId":"p_x")"),
            R"({"error":{"message":"Argument `deliverAt` must be a string."}})");
  Core core(defaultHost());
  // Errors from nested parsing carry the argument name and then the type name as prefixes.
  EXPECT_EQ(call(core, "domain.act", R"({"action":"deliver","item":{"id":"i_1"},"context":{}})"),
            R"({"error":{"message":"Argument `item`: Item: member `companyId` is missing."}})");
}
