// A separate process for the tests that need one. Two modes:
//
//   store_test_helper write-loop NAMESPACE FIRST-NUMBER
//     Writes numbered documents to one namespace through the storage command,
//     one after another, and prints each number once its write was answered.
//     The crash test kills it at a random moment.
//
//   store_test_helper call COMMAND ARGUMENTS-JSON
//     Runs one storage command and prints "ok <json>" or "error <sentence>",
//     for tests that need a process whose surroundings differ (no vault).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store_test_support.hpp"
#include "veltrin/shell/storage_commands.hpp"

namespace {

int writeLoop(const std::string& ns, long long first) {
  for (long long n = first;; ++n) {
    // Every fifth document takes the privacy path, so kills land inside it too.
    const std::string doc = veltrin::shell::store::testing::document(n, 200'000, n % 5 == 0);
    auto answer = veltrin::shell::runStorageCommand("secure_store_write",
                                                    veltrin::json::Object{{"namespace", ns}, {"value", doc}});
    if (!answer) {
      std::printf("E %s\n", answer.error().c_str());
      std::fflush(stdout);
      return 2;
    }
    std::printf("%lld\n", n);
    std::fflush(stdout);
  }
}

int call(const char* command, const char* argumentsJson) {
  auto arguments = veltrin::json::parse(argumentsJson);
  if (!arguments || !arguments->isObject()) return 64;
  auto answer = veltrin::shell::runStorageCommand(command, *arguments->asObject());
  if (answer) {
    std::printf("ok %s\n", veltrin::json::dump(*answer).c_str());
  } else {
    std::printf("error %s\n", answer.error().c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "write-loop") == 0) return writeLoop(argv[2], std::atoll(argv[3]));
  if (argc == 4 && std::strcmp(argv[1], "call") == 0) return call(argv[2], argv[3]);
  return 64;
}
