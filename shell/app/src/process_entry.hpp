#pragma once
// The process around the app, shared by the shipped executable and the test
// executable: the performance flag, a closed standard output that must not
// end the process, and the restart into a fresh instance.
#include "shell_app.hpp"

#include <chrono>

namespace veltrin::shell {

// Runs the app to its end; the process exit status. `start` is the instant
// read first thing in main, so the cold-start figure covers the whole start.
int runShellProcess(int argc, char** argv, std::chrono::steady_clock::time_point start, BuildHooks hooks = {});

}  // namespace veltrin::shell
