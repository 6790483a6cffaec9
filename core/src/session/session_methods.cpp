// Sign-ins and the service's answers at the core boundary. The page performs
// the vault writes, requests and revocations these rules ask for.
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"
#include "veltrin/session/api_failure.hpp"
#include "veltrin/session/sign_ins.hpp"

namespace veltrin {

namespace {

using namespace session;

// A missing key gives an empty list; otherwise signInsFromJson drops entries that are not complete
// sessions, so a malformed list never fails the call.
std::vector<SignIn> listArg(const json::Value& arg, std::string_view key) {
  const json::Value* list = arg.get(key);
  return list ? signInsFromJson(*list) : std::vector<SignIn>{};
}

// A missing or incomplete `current` counts as no current session rather than an error.
std::optional<Session> currentArg(const json::Value& arg) {
  const json::Value* current = arg.get("current");
  return current ? sessionFromJson(*current) : std::nullopt;
}

json::Value tokens(const std::vector<std::string>& list) {
  json::Array out;
  for (const auto& t : list) out.emplace_back(t);
  return out;
}

// Only a missing or non-string `text` is an error; text that does not parse into a session returns
// JSON null.
MethodResult parseSessionMethod(Core&, const json::Value& arg) {
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  auto session = parseSession(*text);
  return session ? toJson(*session) : json::Value();
}

MethodResult parseSignInsMethod(Core&, const json::Value& arg) {
  // Both `text` and `now` must be present and of the right type; if not, the combined check's
  // error is returned before any parsing.
  auto in = args::all(args::string(arg, "text"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [text, now] = *in;
  return toJson(parseSignIns(text, now));
}

// Never fails: bad or absent arguments fall back to no current session and an empty list.
MethodResult signInsMethod(Core&, const json::Value& arg) {
  return toJson(signIns(currentArg(arg), listArg(arg, "list")));
}

MethodResult storedListMethod(Core&, const json::Value& arg) {
  auto currentEmpty = args::boolean(arg, "currentEmpty");
  if (!currentEmpty) return std::unexpected(currentEmpty.error());
  // Returns JSON null when there is nothing worth storing, otherwise the serialised list text.
  auto text = storedList(listArg(arg, "list"), *currentEmpty);
  return text ? json::Value(*text) : json::Value();
}

MethodResult planSignInMethod(Core&, const json::Value& arg) {
  // Unlike `held` and `others`, which fall back to empty lists, the fresh session is required and
  // must be complete.
  const json::Value* freshArg = arg.get("session");
  auto fresh = freshArg ? sessionFromJson(*freshArg) : std::nullopt;
  if (!fresh) return std::unexpected(std::string("Argument `session` must be a valid session."));
  SignInPlan plan = planSignIn(listArg(arg, "held"), *fresh, listArg(arg, "others"));
  // The three token lists come back separately, so the caller can tell replaced tokens from ones
  // that did not fit or were not stored.
  return json::Object{{"full", plan.full},
                      {"list", toJson(plan.list)},
                      {"replaced", tokens(plan.replaced)},
                      {"unfit", tokens(plan.unfit)},
                      {"unstored", tokens(plan.unstored)}};
}

MethodResult withoutMethod(Core&, const json::Value& arg) {
  auto in = args::all(args::string(arg, "companyId"), args::string(arg, "personId"));
  if (!in) return std::unexpected(in.error());
  auto& [companyId, personId] = *in;
  return toJson(without(listArg(arg, "list"), companyId, personId));
}

MethodResult nameFirstMethod(Core&, const json::Value& arg) {
  const json::Value* name = arg.get("name");
  // A missing name goes through as a default JSON value; nameFirst only renames when companyName
  // accepts the value as non-blank text.
  Named named = nameFirst(listArg(arg, "list"), name ? *name : json::Value());
  return json::Object{{"list", toJson(named.list)}, {"changed", named.changed}};
}

MethodResult pickMethod(Core&, const json::Value& arg) {
  auto in = args::all(args::optionalString(arg, "companyId"), args::optionalString(arg, "personId"));
  if (!in) return std::unexpected(in.error());
  auto& [companyId, personId] = *in;
  // Either id may be absent; JSON null comes back when the list is empty or nothing matches the
  // ids given.
  auto picked = pick(listArg(arg, "list"), companyId, personId);
  if (!picked) return json::Value();
  return json::Object{{"picked", toJson(picked->picked)}, {"list", toJson(picked->list)}};
}

MethodResult resumeIfAbandonedMethod(Core&, const json::Value& arg) {
  auto in = args::all(args::boolean(arg, "hasCurrent"), args::integer(arg, "held"),
                      args::optionalString(arg, "adding"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [hasCurrent, held, adding, now] = *in;
  // `held` is clamped at 0 before the cast, so a negative count cannot wrap to a huge size_t; -3
  // becomes 0, which yields nothing.
  switch (resumeIfAbandoned(hasCurrent, static_cast<std::size_t>(std::max<std::int64_t>(held, 0)), adding, now)) {
    case AbandonedErrand::nothing: return json::Value("nothing");
    case AbandonedErrand::wait: return json::Value("wait");
    case AbandonedErrand::resume: return json::Value("resume");
  }
  // Only reached for a value outside the three named outcomes.
  return json::Value("nothing");
}

MethodResult failureMethod(Core&, const json::Value& arg) {
  auto status = args::integer(arg, "status");
  if (!status) return std::unexpected(status.error());
  const json::Value* body = arg.get("body");
  // A missing body is passed as a default value so the status is still classified. A 2xx gives
  // JSON null, and a failure without a message gives a null message.
  auto failure = failureOf(*status, body ? *body : json::Value());
  if (!failure) return json::Value();
  return json::Object{{"kind", kindName(failure->kind)},
                      {"message", failure->message ? json::Value(*failure->message) : json::Value()}};
}

MethodResult downloadPlanMethod(Core&, const json::Value& arg) {
  const json::Value* size = arg.get("size");
  auto plan = downloadPlan(size ? *size : json::Value());
  if (!plan) return std::unexpected(plan.error());
  json::Array pieces;
  // Piece lengths are widened to long long for the JSON array.
  for (auto length : plan->pieces) pieces.emplace_back(static_cast<long long>(length));
  return json::Object{{"whole", plan->whole}, {"pieces", std::move(pieces)}};
}

// Pairs each wire method name with its handler; sessionMethods hands out a span over this constant
// array, which lives for the whole program.
constexpr Method kMethods[] = {
    {"api.downloadPlan", downloadPlanMethod},
    {"api.failure", failureMethod},
    {"session.nameFirst", nameFirstMethod},
    {"session.parse", parseSessionMethod},
    {"session.parseSignIns", parseSignInsMethod},
    {"session.pick", pickMethod},
    {"session.planSignIn", planSignInMethod},
    {"session.resumeIfAbandoned", resumeIfAbandonedMethod},
    {"session.signIns", signInsMethod},
    {"session.storedList", storedListMethod},
    {"session.without", withoutMethod},
};

}  // namespace

std::span<const Method> sessionMethods() { return kMethods; }

}  // namespace veltrin
