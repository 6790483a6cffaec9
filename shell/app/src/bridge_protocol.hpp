#pragma once
// The message format between the page and the shell (web/src/platform/bridge.ts
// is the other side):
//
//   page → shell  {"kind":"invoke","id":n,"command":"…","args":{…}}
//                 {"kind":"emit","event":"…","payload":…}
//   shell → page  __veltrinShell.resolve(id, value) / .reject(id, sentence)
//                 __veltrinShell.event(name, payload)
//
// A command is one of the shell's own (open_website, secure_*) or a facility
// operation "facility:operation" checked against the capability list.
#include <veltrin/json.hpp>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace veltrin::shell {

struct InvokeMessage {
  std::int64_t id = 0;
  std::string command;
  json::Object args;
};

struct EmitMessage {
  std::string event;
  json::Value payload;
};

using BridgeMessage = std::variant<InvokeMessage, EmitMessage>;

// Reads one message posted by the page; a malformed one is an error text
// (logged nowhere: the page that sent it gets no answer it could match).
std::expected<BridgeMessage, std::string> parseBridgeMessage(std::string_view text);

// True for the seven commands of the shell's own.
bool isShellCommand(std::string_view command);

// For a shell command: the argument error when a required argument is
// missing or not text, checked before the command runs.
std::optional<std::string> argumentError(std::string_view command, const json::Object& args);

// Scripts run in the page to answer it.
std::string resolveScript(std::int64_t id, const json::Value& value);
std::string rejectScript(std::int64_t id, std::string_view sentence);
std::string eventScript(std::string_view event, const json::Value& payload);

}  // namespace veltrin::shell
