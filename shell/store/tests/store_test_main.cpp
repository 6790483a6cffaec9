// Test entry for the store suites. The tests use the real Secret Service, so
// they must never run against the person's own keyring: a binary started
// outside the private test session re-runs itself inside one (listing the
// tests needs no session). A binary built with VELTRIN_STORE_FRESH_SESSION
// locks the keyring, so it always gets a session of its own, away from tests
// running beside it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool envIs(const char* name, std::string_view value) {
  const char* set = std::getenv(name);
  return set != nullptr && value == set;
}

[[noreturn]] void rerunInsideSession(int argc, char** argv, bool fresh) {
  std::vector<char*> command;
  std::string script = VELTRIN_TEST_SESSION_SCRIPT;
  std::string freshFlag = "--fresh";
  std::string self = "/proc/self/exe";
  std::vector<char> selfPath(4096);
  const ssize_t n = ::readlink("/proc/self/exe", selfPath.data(), selfPath.size() - 1);
  if (n > 0) self.assign(selfPath.data(), static_cast<std::size_t>(n));
  command.push_back(script.data());
  if (fresh) command.push_back(freshFlag.data());
  command.push_back(self.data());
  for (int i = 1; i < argc; ++i) command.push_back(argv[i]);
  command.push_back(nullptr);
  ::execv(script.c_str(), command.data());
  std::perror("store tests: could not start the private test session");
  std::_Exit(127);
}

}  // namespace

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::string_view(argv[i]).starts_with("--gtest_list_tests");
  if (!listing) {
#ifdef VELTRIN_STORE_FRESH_SESSION
    if (!envIs("VELTRIN_STORE_OWN_SESSION", "1") || !envIs("VELTRIN_IN_TEST_SESSION", "1")) {
      ::setenv("VELTRIN_STORE_OWN_SESSION", "1", 1);
      rerunInsideSession(argc, argv, true);
    }
#else
    if (!envIs("VELTRIN_IN_TEST_SESSION", "1")) rerunInsideSession(argc, argv, false);
#endif
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
