// POST /items: a request from the Box becomes an item, routed by the core's
// matcher: delivered to a subject, a question back to the sender, or held
// for a subject. The client's item id makes a re-sent request the same one.
#include <algorithm>
#include <map>

#include <veltrin/box/create.hpp>
#include <veltrin/domain/read_rules.hpp>
#include <veltrin/domain/tree.hpp>
#include <veltrin/ids.hpp>
#include <veltrin/instant.hpp>
#include <veltrin/item/subject_choice.hpp>
#include <veltrin/queue/due_dates.hpp>
#include <veltrin/routing/route.hpp>
#include <veltrin/time/delivery.hpp>

#include "api.hpp"
#include "api_support.hpp"
#include "change_writer.hpp"
#include "responses.hpp"
#include "secrets.hpp"

namespace veltrin::service {

namespace {

using domain::Area;
using domain::Item;
using domain::ItemState;

// Shared refusal for a sender's own subject choice that is missing, no longer live, unreadable to
// them, or left with no receiving owner.
constexpr std::string_view kSubjectGone = "That subject is no longer available.";

// Counts code points, not bytes: every UTF-8 byte except a continuation byte (10xxxxxx) starts a
// character. So "é" (0xC3 0xA9) counts once, which keeps the length limit in characters.
std::size_t characters(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// An empty body is blank too, because all_of over nothing is true. Only space, newline, carriage
// return and tab count as blank.
bool isBlank(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}

// A refusal is sent through `answer`, so it is a 200 JSON reply with kind "refused" rather than an
// error status.
json::Object refused(std::string_view reason) {
  return json::Object{{"kind", "refused"}, {"reason", std::string(reason)}};
}

// `dueGiven` separates three cases: an absent `dueAt` (infer a date), an explicit null (no due
// date) and a string.
struct NewRequest {
  std::string id;
  std::string body;
  bool urgent = false;
  domain::Visibility visibility = domain::Visibility::public_;
  std::optional<std::string> clarifyingAreaId;
  bool dueGiven = false;  // absent: the date is inferred
  std::optional<std::string> dueAt;
  std::optional<std::string> deliverAt;
};

// Each failure returns the sentence that `createItem` sends back as a 400. The id is refused
// unless `isClientId` accepts it.
std::expected<NewRequest, std::string> readRequest(const json::Object& body) {
  NewRequest r;
  auto id = requiredText(body, "id");
  if (!id || !isClientId(*id)) return std::unexpected(std::string("A request needs an `id` made by the client."));
  r.id = *id;
  auto text = requiredText(body, "body");
  if (!text) return std::unexpected(text.error().sentence);
  r.body = *text;
  auto urgent = optionalBool(body, "urgent");
  if (!urgent) return std::unexpected(urgent.error().sentence);
  r.urgent = urgent->value_or(false);
  auto visibility = optionalText(body, "visibility");
  // An absent visibility leaves the default public; a value of the wrong type or any other word is
  // refused.
  if (!visibility || (*visibility && **visibility != "public" && **visibility != "private"))
    return std::unexpected(std::string("`visibility` must be public or private."));
  // This comparison is false when visibility was absent, so the default stays.
  if (*visibility == "private") r.visibility = domain::Visibility::private_;
  auto area = optionalText(body, "clarifyingAreaId");
  if (!area) return std::unexpected(area.error().sentence);
  r.clarifyingAreaId = *area;
  // `find` rather than `optionalText`, so a key present with null still sets `dueGiven`.
  // `{"dueAt": null}` then means no due date, while a missing key leads to inference further down.
  if (const json::Value* due = body.find("dueAt")) {
    r.dueGiven = true;
    if (!due->isNull() && !due->asString()) return std::unexpected(std::string("`dueAt` must be a date or null."));
    if (due->asString()) r.dueAt = *due->asString();
  }
  auto deliver = optionalText(body, "deliverAt");
  if (!deliver) return std::unexpected(deliver.error().sentence);
  r.deliverAt = *deliver;
  return r;
}

// Subjects work can be routed to: live, with an active primary owner.
std::vector<Area> routableSubjects(const CompanyView& view) {
  std::vector<Area> out;
  for (const Area& a : view.subjects) {
    if (a.archivedAt) continue;
    auto owners = domain::areaOwners(a);
    // Only the first listed owner is checked. A subject whose first owner is inactive is left out
    // even if later owners are active.
    if (!owners.empty() && view.isActive(owners.front())) out.push_back(a);
  }
  return out;
}

// The language the company's router stems in: the one most of its active
// people use, English when none is set.
std::string routingLanguage(const CompanyView& view) {
  std::map<std::string, int> counts;
  for (const domain::Person& p : view.people)
    if (view.isActive(p.id) && p.language && p.language->size() >= 2) ++counts[p.language->substr(0, 2)];
  std::string best = "en";
  int most = 0;
  // The map iterates in key order and only a strictly larger count replaces the best. A 3–3 tie
  // between "de" and "fr" gives "de"; with no languages set, the result stays "en".
  for (const auto& [language, count] : counts)
    if (count > most) {
      best = language;
      most = count;
    }
  return best;
}

// Each option carries the `areaId` the client sends back as `clarifyingAreaId` on a re-sent
// request with the same id.
json::Object clarifyAnswer(const routing::ClarifyingQuestion& question) {
  json::Array options;
  for (const auto& o : question.options) options.push_back(json::Object{{"label", o.label}, {"areaId", o.areaId}});
  return json::Object{{"kind", "clarify"}, {"question", question.question}, {"options", std::move(options)}};
}

}  // namespace

// Authenticates and parses, then looks up the client's id. A known id answers from the stored
// item, or routes it to the subject the sender picked. A new id is checked, routed, built, and
// stored with its created and routed events in one transaction. The router then learns the
// subject.
Response Api::createItem(const Request& request) {
  auto caller = authenticate(request);
  if (!caller) return std::move(caller.error());
  auto body = objectBody(request);
  if (!body) return errorResponse(request, http::status::bad_request, body.error());
  auto read = readRequest(*body);
  if (!read) return errorResponse(request, http::status::bad_request, read.error());
  const NewRequest& r = *read;
  const CompanyView& view = caller->view;
  const std::string& me = caller->personId();
  // One clock reading serves ids, timestamps, the delivery time and the due date, so they all
  // agree.
  const std::int64_t nowMs = clock_.nowMs();
  const std::string now = formatInstant(nowMs);
  auto fail = [&](const StorageError& e) { return storageFailure(request, e); };
  auto answer = [&](json::Object a) { return jsonResponse(request, http::status::ok, a); };
  // Taught before this request is stored, so what it teaches is learned once.
  router::CompanyRouters& routers = routersFor(view.company.id);

  // Unknown people give nullopt; the router receives this lookup.
  auto nameOf = [&](std::string_view personId) -> std::optional<std::string> {
    const domain::Person* p = view.person(personId);
    return p ? std::optional<std::string>(p->name) : std::nullopt;
  };
  // The answer for an item as it is stored now.
  auto describe = [&](const Item& item) -> json::Object {
    // Both held states answer as "held", whether or not a question is pending.
    if (item.state == ItemState::needs_routing || item.state == ItemState::clarifying)
      return json::Object{{"kind", "held"}, {"item", domain::toJson(item)}, {"degraded", false}};
    const Area* area = item.areaId ? view.subject(*item.areaId) : nullptr;
    std::optional<std::string> owner = item.ownerId ? nameOf(*item.ownerId) : std::nullopt;
    return json::Object{{"kind", "routed"},
                        {"item", domain::toJson(item)},
                        {"ownerName", owner ? json::Value(*owner) : json::Value()},
                        {"areaName", area ? json::Value(area->name) : json::Value()},
                        {"arrivesAt", item.deliveredAt ? *item.deliveredAt : item.deliverAt}};
  };
  // The item and its events are written in one transaction. The first failed write returns its
  // error from the transaction's function, and change listeners are told the writer's cursor range
  // only when the save succeeded.
  auto store = [&](Item& item, const std::vector<domain::ItemEvent>& events) -> Stored<void> {
    ChangeWriter writer(storage_, view.company.id);
    auto saved = storage_.transaction([&]() -> Stored<void> {
      if (auto done = writer.item(item); !done) return done;
      for (const auto& e : events)
        if (auto done = writer.event(e); !done) return done;
      return {};
    });
    if (saved) changed(view.company.id, writer.previousCursor(), writer.cursor());
    return saved;
  };

  // Looking up the client's id first makes a re-sent request answer from the stored item instead
  // of creating a second one.
  auto existing = storage_.item(view.company.id, r.id);
  if (!existing) return fail(existing.error());
  if (*existing) {
    const Item& item = **existing;
    // An id taken by another sender is refused without describing that sender's item.
    if (item.senderId != me) return answer(refused("This request id is already in use."));
    // The sender answered the question: route the held request there now.
    if (item::subjects::needsSubject(item) && r.clarifyingAreaId) {
      store::State state = view.stateFor(me, {item});
      auto routed = item::subjects::chooseSubjectLocally(state, host_, item, {*r.clarifyingAreaId, false, false}, nowMs);
      if (!routed) return answer(refused(routed.error()));
      Item next = routed->item;
      if (auto saved = store(next, routed->events); !saved) return fail(saved.error());
      if (next.areaId)
        routers.learn(view.company.id, {next.id, next.body, *next.areaId, router::ChangeKind::chosen, std::nullopt},
                      host_);
      return answer(describe(next));
    }
    // A re-sent request for a still-clarifying item asks the router again. If it no longer has a
    // question, the stored item is described as held.
    if (item.state == ItemState::clarifying) {
      auto again = routers.route(view.company.id, routingLanguage(view), routableSubjects(view), item.body, nameOf,
                                 host_);
      if (again.clarifyingQuestion) return answer(clarifyAnswer(*again.clarifyingQuestion));
    }
    // A plain retry writes nothing and describes the item as it is stored.
    return answer(describe(item));
  }

  // These checks come after the id lookup, so a retry of a stored item is not checked again.
  if (isBlank(r.body)) return answer(refused("Write what you need first."));
  if (characters(r.body) > box::BODY_MAX) return answer(refused("A request is at most 4000 characters long."));

  const std::vector<Area> subjects = routableSubjects(view);
  const DeliveryRules rules = view.deliveryRules();
  const Zone tz{host_, rules.timezone};
  routing::RouteResult decision;
  const Area* subject = nullptr;
  // A subject the sender chose skips the router with confidence 1. It must exist, be live and be
  // readable by the sender.
  if (r.clarifyingAreaId) {
    const Area* chosen = view.subject(*r.clarifyingAreaId);
    const domain::Person* person = view.person(me);
    if (!chosen || !domain::isLive(*chosen) || !person || !domain::canReadArea(*chosen, *person))
      return answer(refused(kSubjectGone));
    decision.type = routing::classify(r.body, host_);
    decision.areaId = chosen->id;
    decision.confidence = 1;
    decision.explanation = "Chosen by the sender.";
    subject = chosen;
  } else {
    decision = routers.route(view.company.id, routingLanguage(view), subjects, r.body, nameOf, host_);
    // The router's subject is used only with both an area and an owner at or above the delivery
    // threshold; otherwise the item is held.
    if (decision.areaId && decision.ownerId && decision.confidence >= routing::DELIVER_THRESHOLD)
      subject = view.subject(*decision.areaId);
  }
  std::vector<std::string> owners;
  if (subject) {
    store::State state = view.stateFor(me);
    owners = item::subjects::receivingOwners(state, *subject);
    // With no receiving owner, the sender's explicit choice is refused, but a routed choice falls
    // back to holding the item.
    if (owners.empty()) {
      if (r.clarifyingAreaId) return answer(refused(kSubjectGone));
      subject = nullptr;
    }
  }
  // Clarifying only when nothing was routed and the router offered a question; otherwise a held
  // item waits as needs_routing.
  const bool clarifying = !subject && decision.clarifyingQuestion.has_value();

  Item item;
  item.id = r.id;
  item.companyId = view.company.id;
  item.visibility = r.visibility;
  item.type = decision.type;
  item.body = r.body;
  item.senderId = me;
  item.urgent = r.urgent;
  item.routingId = makeId("r", nowMs, host_);
  item.createdAt = item.updatedAt = now;
  bool own = false;
  if (!subject) {
    item.state = clarifying ? ItemState::clarifying : ItemState::needs_routing;
    item.eligibleOwnerIds = std::vector<std::string>{};
  } else {
    item.areaId = subject->id;
    item.eligibleOwnerIds = owners;
    item.fallbackOwnerId = subject->fallbackId;
    // A single receiving owner claims the item at once; with several, it stays unclaimed.
    if (owners.size() == 1) {
      item.ownerId = owners.front();
      item.claimedAt = now;
    }
    own = owners.size() == 1 && owners.front() == me;
    // Work the sender routed to themselves, or urgent work, opens now; anything else waits as
    // scheduled for its delivery time.
    item.state = own || r.urgent ? ItemState::open : ItemState::scheduled;
  }
  std::optional<std::int64_t> chosenBeat;
  // A chosen delivery time is ignored for urgent requests and must parse as an instant.
  if (r.deliverAt && !r.urgent) {
    auto beat = parseInstant(*r.deliverAt);
    if (!beat) return answer(refused("Choose one of the offered delivery times."));
    chosenBeat = *beat;
  }
  // Delivery is immediate when nothing was routed, the sender owns it, or it is urgent. Without a
  // subject, the company cadence applies.
  auto deliverAt = newItemDeliverAt(nowMs, rules, host_,
                                    subject ? domain::cadenceOf(*subject) : domain::AreaCadence::company,
                                    !subject || own || r.urgent, chosenBeat);
  if (!deliverAt) return answer(refused(deliverAt.error()));
  item.deliverAt = formatInstant(*deliverAt);
  // Anything not scheduled counts as delivered at creation, which `describe` reports as its
  // arrival.
  if (item.state != ItemState::scheduled) item.deliveredAt = now;
  if (!r.dueGiven) {
    auto inferred = inferDueAt(item.type, nowMs, tz);
    if (!inferred) return answer(refused(inferred.error()));
    item.dueAt = formatInstant(*inferred);
    item.dueIsInferred = true;
  } else if (r.dueAt) {
    auto due = parseInstant(*r.dueAt);
    // A due date equal to now is refused as well as a past one.
    if (!due || *due <= nowMs) return answer(refused("Choose a future due date."));
    item.dueAt = *r.dueAt;
  }

  // The created event records a SHA-256 of the raw request body.
  domain::ItemEvent created{makeId("e", nowMs, host_), item.id, me, domain::EventKind::created, std::nullopt,
                            json::Object{{"requestHash", sha256Hex(request.body())}}, now, {}};
  // The routed event has no acting person. It records the router's confidence, plus the area when
  // a subject was used.
  domain::ItemEvent routed{makeId("e", nowMs, host_), item.id, std::nullopt, domain::EventKind::routed,
                           decision.explanation, json::Object{{"confidence", decision.confidence}}, now, {}};
  if (subject) routed.data.set("areaId", subject->id);
  if (r.clarifyingAreaId) routed.data.set("explicitSubjectChoice", true);
  if (auto saved = store(item, {created, routed}); !saved) return fail(saved.error());
  // The router learns the subject the work went to: the sender's choice, or
  // its own route until somebody moves the item.
  if (subject)
    routers.learn(view.company.id,
                  {item.id, item.body, subject->id,
                   r.clarifyingAreaId ? router::ChangeKind::chosen : router::ChangeKind::routed,
                   r.clarifyingAreaId ? std::nullopt : std::optional<double>(decision.confidence)},
                  host_);
  // A new clarifying item answers with the question and its options, not with the held item.
  if (clarifying) return answer(clarifyAnswer(*decision.clarifyingQuestion));
  return answer(describe(item));
}

}  // namespace veltrin::service
