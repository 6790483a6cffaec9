// The six storage commands of the desktop shell: the encrypted store
// (secure_store_read, secure_store_write, secure_store_clear) and the session
// vault (secure_session_read, secure_session_write, secure_session_delete).
//
// The bridge checks the calling window and the argument kinds before calling
// in here; this layer still refuses a missing or non-text argument with a
// sentence rather than trusting its caller. Calls block: the shell runs them
// off its UI thread. One process-wide lock serialises all six, and the store
// write runs on its own worker thread while holding it.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "veltrin/json.hpp"

namespace veltrin::shell {

// True for the six command names above.
bool isStorageCommand(std::string_view command);

// Runs one storage command with its named arguments. The answer is the
// command's JSON result; a refusal is one sentence meant for the person.
std::expected<veltrin::json::Value, std::string> runStorageCommand(std::string_view command,
                                                                   const veltrin::json::Object& args);

}  // namespace veltrin::shell
