// The child of the crash test: writes numbered documents to one namespace
// through the storage command, one after another, and reports each number
// on standard output once its write was answered. It is killed at a random
// moment by the test. Usage: store_crash_writer NAMESPACE FIRST-NUMBER
#include <cstdio>
#include <cstdlib>
#include <string>

#include "store_test_support.hpp"
#include "veltrin/shell/storage_commands.hpp"

int main(int argc, char** argv) {
  if (argc != 3) return 64;
  const std::string ns = argv[1];
  for (long long n = std::atoll(argv[2]);; ++n) {
    // Every fifth document takes the privacy path, so kills land inside it too.
    const std::string doc = veltrin::shell::store::testing::document(n, 200'000, n % 5 == 0);
    auto answer = veltrin::shell::runStorageCommand(
        "secure_store_write", veltrin::json::Object{{"namespace", ns}, {"value", doc}});
    if (!answer) {
      std::printf("E %s\n", answer.error().c_str());
      std::fflush(stdout);
      return 2;
    }
    std::printf("%lld\n", n);
    std::fflush(stdout);
  }
}
