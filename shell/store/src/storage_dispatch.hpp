// The six storage commands over a given lock and environment. The public
// entry (veltrin/shell/storage_commands.hpp) runs them over the process-wide
// lock, the real file system, the Secret Service and the user's data folder;
// tests run them over their own lock and a file system that fails on cue.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "encrypted_store.hpp"
#include "storage_lock.hpp"
#include "veltrin/json.hpp"

namespace veltrin::shell::store {

std::expected<json::Value, std::string> runStorageCommandWith(StorageLock& lock, const StoreEnvironment& env,
                                                              std::string_view command, const json::Object& args);

// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share; nullopt
// when no home folder can be found.
std::optional<std::string> userDataHome();

}  // namespace veltrin::shell::store
