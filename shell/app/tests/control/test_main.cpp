// The entry of the test executables (`veltrin-test` and the next version the
// update tests install): the shipped shell plus the tests' control socket and
// their update settings.
#include "process_entry.hpp"
#include "test_control.hpp"
#include "test_updater_settings.hpp"

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  return veltrin::shell::runShellProcess(argc, argv, start,
                                         {.attach = veltrin::shell::TestControl::fromEnvironment,
                                          .updaterSettings = veltrin::shell::testUpdaterSettings});
}
