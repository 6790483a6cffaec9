/*
 * Turns the JSON text the page posts into invoke or emit messages, checks shell command arguments
 * against a fixed table and builds the scripts that carry answers and events back. Each script
 * calls a function on window.__veltrinShell behind an existence check, so it does nothing if the
 * page has not set that object up. Parsing stops at the first missing or mistyped field with a
 * sentence describing it.
 */
#include "bridge_protocol.hpp"

#include <array>
#include <initializer_list>

namespace veltrin::shell {
namespace {

// An empty string in required marks an unused slot, which argumentError skips.
struct CommandArguments {
  std::string_view command;
  std::array<std::string_view, 2> required;  // empty entries are unused
};

// isShellCommand and argumentError both find commands here by a linear scan on the exact name.
constexpr std::array<CommandArguments, 7> shellCommands = {{
    {"secure_store_read", {"namespace", ""}},
    {"secure_store_write", {"namespace", "value"}},
    {"secure_store_clear", {"namespace", ""}},
    {"secure_session_read", {"namespace", ""}},
    {"secure_session_write", {"namespace", "value"}},
    {"secure_session_delete", {"namespace", ""}},
    {"open_website", {"url", ""}},
}};

const CommandArguments* findCommand(std::string_view command) {
  for (const CommandArguments& entry : shellCommands)
    if (entry.command == command) return &entry;
  return nullptr;
}

// Arguments are pasted in as ready-made JavaScript, so callers must pass numbers, JSON or quoted
// text. For example, call("resolve", {"7", "true"}) yields window.__veltrinShell &&
// window.__veltrinShell.resolve(7, true);
std::string call(std::string_view function, std::initializer_list<std::string> arguments) {
  std::string script = "window.__veltrinShell && window.__veltrinShell.";
  script += function;
  script += "(";
  bool first = true;
  for (const std::string& argument : arguments) {
    if (!first) script += ", ";
    script += argument;
    first = false;
  }
  script += ");";
  return script;
}

// JSON quoting turns the text into a string literal the page script can carry.
std::string quoted(std::string_view text) {
  std::string out;
  json::appendQuoted(out, text);
  return out;
}

}  // namespace

std::expected<BridgeMessage, std::string> parseBridgeMessage(std::string_view text) {
  auto parsed = json::parse(text);
  if (!parsed) return std::unexpected("The message is not JSON: " + parsed.error().message);
  const json::Object* message = parsed->asObject();
  if (!message) return std::unexpected(std::string("The message is not an object."));
  const json::Value* kind = message->find("kind");
  if (!kind || !kind->asString()) return std::unexpected(std::string("The message has no kind."));

  if (*kind->asString() == "invoke") {
    const json::Value* id = message->find("id");
    const json::Value* command = message->find("command");
    const json::Value* args = message->find("args");
    // id must be an integer and command a string. args is optional, and an explicit null is
    // treated as absent.
    if (!id || !id->asInteger() || !command || !command->asString())
      return std::unexpected(std::string("The invoke message needs an id and a command."));
    InvokeMessage invoke{*id->asInteger(), *command->asString(), {}};
    // Absent or null args leave an empty object; a number or array is rejected.
    if (args && args->asObject()) invoke.args = *args->asObject();
    else if (args && !args->isNull()) return std::unexpected(std::string("The arguments are not an object."));
    return invoke;
  }
  if (*kind->asString() == "emit") {
    const json::Value* event = message->find("event");
    if (!event || !event->asString()) return std::unexpected(std::string("The emit message needs an event."));
    const json::Value* payload = message->find("payload");
    // A missing payload becomes a default-constructed Value rather than an error.
    return EmitMessage{*event->asString(), payload ? *payload : json::Value()};
  }
  return std::unexpected("Unknown message kind " + *kind->asString() + ".");
}

bool isShellCommand(std::string_view command) {
  return findCommand(command) != nullptr;
}

std::optional<std::string> argumentError(std::string_view command, const json::Object& args) {
  const CommandArguments* entry = findCommand(command);
  // Reached only for names outside the table, since the bridge calls this after isShellCommand has
  // passed.
  if (!entry) return "There is no command " + std::string(command) + ".";
  // Each non-empty required name must be present and be a string, while extra keys are ignored.
  // For example, secure_store_write with only namespace fails on value.
  for (std::string_view name : entry->required) {
    if (name.empty()) continue;
    const json::Value* value = args.find(name);
    if (!value) return "The command " + std::string(command) + " is missing its argument " + std::string(name) + ".";
    if (!value->isString())
      return "The argument " + std::string(name) + " of " + std::string(command) + " must be text.";
  }
  return std::nullopt;
}

std::string resolveScript(std::int64_t id, const json::Value& value) {
  // The id is written in decimal and the value as JSON, which the page reads as a JavaScript
  // expression.
  return call("resolve", {std::to_string(id), json::dump(value)});
}

std::string rejectScript(std::int64_t id, std::string_view sentence) {
  return call("reject", {std::to_string(id), quoted(sentence)});
}

std::string eventScript(std::string_view event, const json::Value& payload) {
  return call("event", {quoted(event), json::dump(payload)});
}

}  // namespace veltrin::shell
