// Unsent Box and reply drafts. They change on every keystroke, so they skip
// the privacy pass and wake only the draft listeners; the checks here are what
// keeps a draft from landing in another account or on an item the person can
// no longer read.
#include <algorithm>

#include "filtering.hpp"
#include "mentions.hpp"
#include "readability.hpp"
#include "veltrin/store/store.hpp"

namespace veltrin::store {

using namespace veltrin::domain;

namespace {

constexpr std::string_view kOtherAccount = "This draft belongs to another account.";
constexpr std::string_view kNoAccess = "You no longer have access to this item.";

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

State withMapEntry(const State& s, std::string_view field, std::string_view key, const std::optional<json::Value>& value) {
  const json::Value* current = s.fields.get(field);
  json::Object map = current && current->isObject() ? *current->asObject() : json::Object{};
  if (value) map.set(std::string(key), *value);
  else if (!map.erase(key)) return s;
  State next = s;
  next.fields.set(std::string(field), json::Value(std::move(map)));
  return next;
}

// A quote stays only while it names a reply of this item.
json::Value checkedQuote(const json::Value* quote, const State& s, std::string_view itemId) {
  if (!quote || !quote->isObject()) return nullptr;
  std::string_view eventId = stringAt(*quote, "eventId");
  bool known = std::ranges::any_of(*s.events, [&](const ItemEvent& e) {
    return e.id == eventId && e.itemId == itemId && e.kind == EventKind::reply;
  });
  return known ? *quote : json::Value();
}

}  // namespace

Done Store::setComposerDraft(std::string_view key, const std::optional<json::Value>& draft) {
  const State& s = *state_;
  // Clearing is always allowed: it can only remove text, and it must work
  // before the person is known.
  if (!draft) {
    publish(withMapEntry(s, "composerDrafts", key, std::nullopt), true);
    return {};
  }
  const Person* me = findPerson(s, s.meId);
  if (!me || !isActive(*me)) return Failure(std::string(kOtherAccount));
  std::string accountTail = ":" + me->companyId + ":" + s.meId;
  std::string localTail = ":local:" + s.meId;
  if (!endsWith(key, accountTail) && !endsWith(key, localTail)) return Failure(std::string(kOtherAccount));
  if (!draft->isObject()) return Failure(std::string("A draft must be an object."));
  publish(withMapEntry(s, "composerDrafts", key, *draft), true);
  return {};
}

Done Store::setReplyDraft(std::string_view key, const std::optional<json::Value>& draft) {
  const State& s = *state_;
  if (!draft) {
    publish(withMapEntry(s, "replyDrafts", key, std::nullopt), true);
    return {};
  }
  const Person* me = findPerson(s, s.meId);
  if (!me || !isActive(*me) || !draft->isObject()) return Failure(std::string(kNoAccess));
  std::string_view itemId = stringAt(*draft, "itemId");
  auto item = std::ranges::find(*s.items, itemId, &Item::id);
  if (item == s.items->end()) return Failure(std::string(kNoAccess));
  if (stringAt(*draft, "personId") != s.meId || stringAt(*draft, "companyId") != me->companyId)
    return Failure(std::string(kNoAccess));
  if (key != itemKey(me->companyId, s.meId, itemId)) return Failure(std::string(kNoAccess));
  if (!Readability(s.meId, *s.people, *s.areas).item(*item)) return Failure(std::string(kNoAccess));

  json::Object next = *draft->asObject();
  std::string_view body = stringAt(*draft, "body");
  if (const json::Value* mentions = draft->get("mentions")) {
    next.set("mentions", intactMentions(*mentions, body));
  } else if (const json::Value* previous = s.fields.get("replyDrafts") ? s.fields.get("replyDrafts")->get(key) : nullptr) {
    if (const json::Value* old = previous->get("mentions"))
      next.set("mentions", carriedMentions(*old, stringAt(*previous, "body"), body));
  }
  if (draft->get("quote")) next.set("quote", checkedQuote(draft->get("quote"), s, itemId));
  publish(withMapEntry(s, "replyDrafts", key, json::Value(std::move(next))), true);
  return {};
}

}  // namespace veltrin::store
