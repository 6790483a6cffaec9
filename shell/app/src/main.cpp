// The desktop shell's entry. The start instant is read before anything else
// so that the cold-start figure covers the whole start-up.
#include "shell_app.hpp"
#include "updates/releases.hpp"

#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv) {
  const auto start = std::chrono::steady_clock::now();
  // Present with any valid Unicode value, the empty one included.
  const char* perfValue = std::getenv("VELTRIN_PERF");
  const bool perf = perfValue != nullptr && g_utf8_validate(perfValue, -1, nullptr);

  // A closed standard output must not end the process when the cold-start
  // line is written.
  std::signal(SIGPIPE, SIG_IGN);

  int status = 0;
  bool restart = false;
  {
    veltrin::shell::ShellApp app({start, veltrin::shell::boxChord(), perf});
    status = app.run(argc, argv);
    restart = app.restartRequested();
  }
  if (restart) {
    // The old instance has let go of the application id, so the new one
    // becomes the first instance again. An installed version starts through
    // `current`, so a restart after an update runs the new version.
    const auto installed = veltrin::shell::updates::currentExecutable(veltrin::shell::updates::releaseRoot());
    execv(installed ? installed->c_str() : "/proc/self/exe", argv);
    return 1;
  }
  return status;
}
