// The synchroniser at the core boundary. The page's host starts one engine
// per signed-in session and then only relays: every call answers with the
// commands to perform (requests, saves, the live channel, messages) and the
// time at which to call `sync.wake` next.
#include "veltrin/args.hpp"
#include "veltrin/boundary.hpp"

namespace veltrin {

namespace {

using sync::Command;

// Maps each command kind to the name the host reads; an out-of-range value gives an empty name.
std::string_view kindName(Command::Kind k) {
  switch (k) {
    case Command::Kind::request: return "request";
    case Command::Kind::save: return "save";
    case Command::Kind::openLive: return "openLive";
    case Command::Kind::closeLive: return "closeLive";
    case Command::Kind::message: return "message";
    case Command::Kind::sessionExpired: return "sessionExpired";
    case Command::Kind::linkItems: return "linkItems";
    case Command::Kind::talk: return "talk";
  }
  return "";
}

// Each kind carries only its own fields. A request carries its ticket, method, path, body,
// deadline and any headers or raw base64 body. openLive sends `path` as url and `text` as
// protocol. closeLive and sessionExpired carry only the kind.
json::Value commandJson(const Command& c) {
  json::Object out;
  out.append("kind", kindName(c.kind));
  switch (c.kind) {
    case Command::Kind::request:
      out.append("ticket", static_cast<long long>(c.ticket));
      out.append("method", c.method);
      out.append("path", c.path);
      out.append("body", c.body);
      if (!c.headers.empty()) out.append("headers", c.headers);
      if (c.rawBase64) out.append("rawBase64", *c.rawBase64);
      out.append("deadlineMs", static_cast<long long>(c.deadlineMs));
      break;
    case Command::Kind::save: out.append("ticket", static_cast<long long>(c.ticket)); break;
    case Command::Kind::openLive:
      out.append("url", c.path);
      out.append("protocol", c.text);
      break;
    case Command::Kind::message: out.append("text", c.text); break;
    case Command::Kind::linkItems:
    case Command::Kind::talk: out.append("data", c.data); break;
    default: break;
  }
  return out;
}

// What every call answers: the commands, the next wake-up and the revisions.
MethodResult progress(Core& c) {
  // Without an engine the answer still goes out, with no commands, a null wakeAt and running set
  // to false.
  json::Array commands;
  if (c.sync)
    for (const Command& cmd : c.sync->takeCommands()) commands.push_back(commandJson(cmd));
  auto wake = c.sync ? c.sync->nextWakeMs() : std::nullopt;
  json::Object out;
  out.append("commands", std::move(commands));
  // wakeAt is null when the engine gives no wake time.
  out.append("wakeAt", wake ? json::Value(static_cast<long long>(*wake)) : json::Value());
  out.append("running", c.sync && c.sync->running());
  // Store revisions are reported with every call, whether or not an engine runs.
  out.append("revision", static_cast<long long>(c.store.revision()));
  out.append("draftsRevision", static_cast<long long>(c.store.draftsRevision()));
  return out;
}

// Every method except start and stop needs a running engine and fails with this text otherwise.
args::Got<sync::ConnectedSync*> engine(Core& c) {
  if (!c.sync) return std::unexpected(std::string("The synchroniser is not running."));
  return c.sync.get();
}

MethodResult startMethod(Core& c, const json::Value& arg) {
  const json::Value* s = arg.get("session");
  // `session` must be an object holding token, companyId and personId; apiBase and now sit beside
  // it in the argument.
  if (!s || !s->isObject()) return std::unexpected(std::string("Argument `session` is missing."));
  auto in = args::all(args::string(*s, "token"), args::string(*s, "companyId"), args::string(*s, "personId"),
                      args::string(arg, "apiBase"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [token, company, person, base, now] = *in;
  // Empty strings pass args::string but are refused here.
  if (token.empty() || company.empty() || person.empty())
    return std::unexpected(std::string("A session needs a token, a company and a person."));
  // expiresAt is optional, and an absent or unreadable value becomes an empty string in the
  // session.
  auto expires = args::optionalString(*s, "expiresAt");
  // A running engine is stopped before its replacement is made, so only one engine drives the
  // store.
  if (c.sync) c.sync->stop();
  sync::Options options;
  options.apiBase = base;
  const json::Value* link = arg.get("linkWaiting");
  // linkWaiting is true only for a boolean true.
  options.linkWaiting = link && link->asBool().value_or(false);
  c.sync = std::make_unique<sync::ConnectedSync>(
      c.store, store::Session{token, company, person, expires ? expires->value_or("") : ""}, options);
  // The store is marked connected before start runs.
  c.store.connected = true;
  c.sync->start(now);
  return progress(c);
}

MethodResult stopMethod(Core& c, const json::Value&) {
  if (c.sync) c.sync->stop();
  c.store.connected = false;
  // Progress is taken before the engine is reset, so the commands its stop produced still reach
  // the host.
  MethodResult out = progress(c);
  c.sync.reset();
  return out;
}

// A single handler, chosen by member pointer, serves every engine step that takes only the current
// time.
template <void (sync::ConnectedSync::*Step)(std::int64_t)>
MethodResult timed(Core& c, const json::Value& arg) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  ((*e)->*Step)(*now);
  return progress(c);
}

MethodResult answerMethod(Core& c, const json::Value& arg) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto in = args::all(args::integer(arg, "ticket"), args::integer(arg, "status"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [ticket, status, now] = *in;
  // A missing body reaches the engine as a null value.
  const json::Value* body = arg.get("body");
  (*e)->answer(static_cast<std::uint64_t>(ticket), sync::Answer{static_cast<int>(status), body ? *body : json::Value()},
               now);
  return progress(c);
}

MethodResult savedMethod(Core& c, const json::Value& arg) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto in = args::all(args::integer(arg, "ticket"), args::boolean(arg, "ok"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [ticket, ok, now] = *in;
  (*e)->saved(static_cast<std::uint64_t>(ticket), ok, now);
  return progress(c);
}

MethodResult liveMessageMethod(Core& c, const json::Value& arg) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto now = args::integer(arg, "now");
  if (!now) return std::unexpected(now.error());
  // The message arrives as the channel's text; one that is not JSON is ignored.
  auto text = args::string(arg, "text");
  if (!text) return std::unexpected(text.error());
  auto message = json::parse(*text);
  if (message) (*e)->liveMessage(*message, *now);
  return progress(c);
}

// Try-again and discard share the argument checks and differ only in the engine call. A refusal
// from the engine becomes the call's error.
MethodResult panelChoice(Core& c, const json::Value& arg, bool tryAgain) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto in = args::all(args::string(arg, "operationId"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [id, now] = *in;
  auto done = tryAgain ? (*e)->tryAgain(id, now) : (*e)->discard(id, now);
  if (!done) return std::unexpected(done.error());
  return progress(c);
}

MethodResult tryAgainMethod(Core& c, const json::Value& arg) { return panelChoice(c, arg, true); }
MethodResult discardMethod(Core& c, const json::Value& arg) { return panelChoice(c, arg, false); }

MethodResult chooseMethod(Core& c, const json::Value& arg) {
  auto e = engine(c);
  if (!e) return std::unexpected(e.error());
  auto in = args::all(args::string(arg, "operationId"), args::string(arg, "areaId"), args::integer(arg, "now"));
  if (!in) return std::unexpected(in.error());
  auto& [id, area, now] = *in;
  // A refusal from chooseClarification is passed through the same way.
  auto done = (*e)->chooseClarification(id, area, now);
  if (!done) return std::unexpected(done.error());
  return progress(c);
}

// Host method names mapped to handlers; liveClosed, liveOpened, refresh and wake need only the
// time.
constexpr Method kMethods[] = {
    {"sync.answer", answerMethod},
    {"sync.chooseClarification", chooseMethod},
    {"sync.discard", discardMethod},
    {"sync.liveClosed", timed<&sync::ConnectedSync::liveClosed>},
    {"sync.liveMessage", liveMessageMethod},
    {"sync.liveOpened", timed<&sync::ConnectedSync::liveOpened>},
    {"sync.refresh", timed<&sync::ConnectedSync::refresh>},
    {"sync.saved", savedMethod},
    {"sync.start", startMethod},
    {"sync.stop", stopMethod},
    {"sync.tryAgain", tryAgainMethod},
    {"sync.wake", timed<&sync::ConnectedSync::wake>},
};

}  // namespace

std::span<const Method> syncMethods() { return kMethods; }

}  // namespace veltrin
