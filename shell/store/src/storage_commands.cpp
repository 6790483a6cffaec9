/*
 * Validates the six storage commands from a JSON argument object and dispatches them to the
 * encrypted store or the session vault, answering with a JSON value or a sentence.
 * runStorageCommand builds an environment from static file-system and vault objects and the user's
 * data folder, then calls runStorageCommandWith. That function checks the command name and the
 * namespace argument, takes the storage lock and runs runLocked. The store write instead goes
 * through writeOnWorker, which takes the lock on a separate thread; every other command holds the
 * guard on the calling thread for the whole of runLocked.
 */
#include "veltrin/shell/storage_commands.hpp"

#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "session_vault.hpp"
#include "storage_dispatch.hpp"

namespace veltrin::shell {
namespace {

constexpr std::array<std::string_view, 6> kCommands = {
    "secure_store_read",  "secure_store_write",  "secure_store_clear",
    "secure_session_read", "secure_session_write", "secure_session_delete",
};

using Answer = std::expected<json::Value, std::string>;

// Fails when the argument is absent or not a string; the returned view points into args, so it is
// valid only while args lives.
std::expected<std::string_view, std::string> textArgument(const json::Object& args, std::string_view name) {
  const json::Value* value = args.find(name);
  if (value == nullptr || !value->isString()) {
    return std::unexpected("The storage command needs the text argument \"" + std::string(name) + "\".");
  }
  return std::string_view(*value->asString());
}

const std::string kBusy = "Secure storage is busy.";

// The store write runs on a worker thread that holds the lock for the whole
// write. A worker that ends without an answer (it was unwound by an
// exception, or could not be started) leaves the caller a sentence, never
// a silent success; its unwinding also poisoned the lock.
Answer writeOnWorker(store::StorageLock& lock, const store::StoreEnvironment& env, std::string_view ns,
                     std::string_view document) {
  // Filled only by the worker and read only after join, so the join orders the two accesses.
  std::optional<std::expected<void, std::string>> answer;
  auto work = [&]() noexcept {
    try {
      // The guard lives inside the try, so an exception from writeStore destroys it during
      // unwinding and the lock becomes poisoned.
      auto guard = lock.acquire();
      if (!guard) {
        answer = std::unexpected(kBusy);
        return;
      }
      answer = store::writeStore(env, ns, document);
    } catch (...) {
      // Ending without an answer is reported below.
    }
  };
  try {
    // Joining at once keeps the call synchronous, so the worker's references to lock, env, ns and
    // document stay valid.
    std::thread worker(work);
    worker.join();
  } catch (...) {
    // The thread could not be started or joined: no answer either.
  }
  if (!answer.has_value()) return std::unexpected(std::string("The secure storage write could not finish. Try saving again."));
  if (!*answer) return std::unexpected(answer->error());
  return json::Value(nullptr);
}

Answer runLocked(const store::StoreEnvironment& env, std::string_view command, std::string_view ns,
                 const json::Object& args) {
  if (command == "secure_store_read") {
    auto stored = store::readStore(env, ns);
    if (!stored) return std::unexpected(stored.error());
    json::Object result;
    // A missing store gives a null value; recovered is passed through from readStore.
    result.set("value", stored->value ? json::Value(std::move(*stored->value)) : json::Value(nullptr));
    result.set("recovered", stored->recovered);
    return json::Value(std::move(result));
  }
  if (command == "secure_store_clear") {
    if (auto cleared = store::clearStore(env, ns); !cleared) return std::unexpected(cleared.error());
    return json::Value(nullptr);
  }
  if (command == "secure_session_read") {
    auto session = store::readSession(env.vault, ns);
    if (!session) return std::unexpected(session.error());
    return session->has_value() ? json::Value(std::move(**session)) : json::Value(nullptr);
  }
  if (command == "secure_session_write") {
    auto value = textArgument(args, "value");
    if (!value) return std::unexpected(value.error());
    if (auto written = store::writeSession(env.vault, ns, *value); !written) return std::unexpected(written.error());
    return json::Value(nullptr);
  }
  // secure_session_delete
  if (auto removed = store::deleteSession(env.vault, ns); !removed) return std::unexpected(removed.error());
  return json::Value(nullptr);
}

}  // namespace

bool isStorageCommand(std::string_view command) {
  for (std::string_view known : kCommands) {
    if (known == command) return true;
  }
  return false;
}

std::expected<json::Value, std::string> runStorageCommand(std::string_view command, const json::Object& args) {
  static store::PosixFileSystem files;
  static store::SecretServiceVault vault;
  // The statics are built on the first call, but userDataHome is looked up on every call.
  const store::StoreEnvironment env{files, vault, store::userDataHome()};
  return store::runStorageCommandWith(store::processStorageLock(), env, command, args);
}

}  // namespace veltrin::shell

namespace veltrin::shell::store {

std::expected<json::Value, std::string> runStorageCommandWith(StorageLock& lock, const StoreEnvironment& env,
                                                              std::string_view command, const json::Object& args) {
  if (!isStorageCommand(command)) {
    return std::unexpected("Unknown storage command \"" + std::string(command) + "\".");
  }
  auto ns = textArgument(args, "namespace");
  if (!ns) return std::unexpected(ns.error());
  if (command == "secure_store_write") {
    auto document = textArgument(args, "value");
    if (!document) return std::unexpected(document.error());
    return writeOnWorker(lock, env, *ns, *document);
  }
  // The value is checked before the lock is taken, so a malformed write is rejected without
  // waiting for the lock or meeting a poisoned one; runLocked reads it again.
  if (command == "secure_session_write") {
    if (auto value = textArgument(args, "value"); !value) return std::unexpected(value.error());
  }
  auto guard = lock.acquire();
  if (!guard) return std::unexpected(kBusy);
  return runLocked(env, command, *ns, args);
}

std::optional<std::string> userDataHome() {
  // XDG_DATA_HOME and HOME are used only when they start with '/'; an empty or relative value
  // falls through to the next source.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') return std::string(xdg);
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/.local/share";
  }
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may report no limit (-1); 16384 bytes is then used as the buffer size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return std::string(found->pw_dir) + "/.local/share";
  }
  return std::nullopt;
}

}  // namespace veltrin::shell::store
