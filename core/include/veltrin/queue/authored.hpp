// The person's own requests: what they sent, by latest activity, and which
// of them wait for the person's move because someone answering for the item
// replied last.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrin/domain/records.hpp"
#include "veltrin/host.hpp"

namespace veltrin {

// The workspace records these rules read.
struct AuthoredSource {
  std::string meId;
  std::span<const domain::Item> items;
  std::span<const domain::ItemEvent> events;
  std::span<const domain::Person> people;
};

struct AuthoredPosts {
  std::vector<const domain::Item*> active;     // not done
  std::vector<const domain::Item*> completed;  // done within the last 30 days
};

// Items the person sent and may still read (a current, active member of the
// item's company), latest activity first: the later of `updatedAt` and the
// newest reply (or `createdAt` without replies); ties by id.
AuthoredPosts authoredPosts(const AuthoredSource& source, std::int64_t now, const Host& host);

struct AwaitingReply {
  const domain::Item* item = nullptr;
  std::string authorId;
  std::string eventId;
  bool question = false;  // the reply's trimmed text ends with "?"
};

// Of `activeSent`, the items whose last reply by the person or by someone
// answering for them (owner or eligible owners other than the person) came
// from the latter. Opening an item does not clear it; replying or closing does.
std::vector<AwaitingReply> repliesAwaitingYou(const AuthoredSource& source,
                                              std::span<const domain::Item* const> activeSent);

}  // namespace veltrin
