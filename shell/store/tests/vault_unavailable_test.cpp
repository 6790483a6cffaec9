// With no Secret Service to reach, every command that needs the vault says
// so; none of them takes the silence for a missing item. The commands run in
// a helper process whose session bus address leads nowhere.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "store_test_support.hpp"
#include "veltrin/json.hpp"

extern char** environ;

namespace veltrin::shell::store::testing {
namespace {

// Runs one storage command in the helper with the session bus out of reach.
std::string answerWithoutVault(const std::string& command, const json::Object& arguments) {
  std::vector<std::string> environment;
  for (char** each = environ; *each != nullptr; ++each) {
    if (!std::string_view(*each).starts_with("DBUS_SESSION_BUS_ADDRESS=")) environment.emplace_back(*each);
  }
  environment.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/veltrin-bus");
  std::vector<char*> envp;
  for (std::string& each : environment) envp.push_back(each.data());
  envp.push_back(nullptr);
  std::string helper = VELTRIN_STORE_TEST_HELPER, mode = "call", name = command, json = json::dump(arguments);
  char* argv[] = {helper.data(), mode.data(), name.data(), json.data(), nullptr};

  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  if (spawned != 0) return "spawn failed";
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

using VaultUnavailableTest = StoreTest;

TEST_F(VaultUnavailableTest, EveryCommandThatNeedsTheVaultSaysItIsUnavailable) {
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  ASSERT_TRUE(writeStore(env(), ns, document(1)).has_value());
  const std::string unavailable = "error The OS credential vault is unavailable.";
  const std::string session = "https://api.example.test/" + ns;
  EXPECT_EQ(answerWithoutVault("secure_store_read", {{"namespace", ns}}), unavailable);
  EXPECT_EQ(answerWithoutVault("secure_store_write", {{"namespace", ns}, {"value", document(2)}}), unavailable);
  EXPECT_EQ(answerWithoutVault("secure_store_write", {{"namespace", newNamespace()}, {"value", document(2)}}),
            unavailable);
  EXPECT_EQ(answerWithoutVault("secure_session_read", {{"namespace", session}}), unavailable);
  EXPECT_EQ(answerWithoutVault("secure_session_write", {{"namespace", session}, {"value", "token"}}), unavailable);
  EXPECT_EQ(answerWithoutVault("secure_session_delete", {{"namespace", session}}), unavailable);
  // Commands that need no vault still work, and the files were not touched.
  EXPECT_EQ(answerWithoutVault("secure_store_read", {{"namespace", newNamespace()}}),
            R"(ok {"value":null,"recovered":false})");
  EXPECT_EQ(readStore(env(), ns)->value, document(1));
}

}  // namespace
}  // namespace veltrin::shell::store::testing
