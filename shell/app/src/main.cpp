// The desktop shell's entry. The start instant is read before anything else
// so that the cold-start figure covers the whole start-up.
#include "shell_app.hpp"
#include "app_version.hpp"
#include "updates/manifest.hpp"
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
    // becomes the first instance again. A newer installed version starts
    // through `current`, so a restart after an update runs the new version
    // (and never an older one that happens to be installed).
    namespace updates = veltrin::shell::updates;
    const auto root = updates::releaseRoot();
    const auto installed = updates::currentExecutable(root);
    const auto installedVersion = updates::currentVersion(root);
    const auto parsed = installedVersion ? updates::parseVersion(*installedVersion) : std::nullopt;
    const bool newer = installed && parsed &&
                       updates::compareVersions(*parsed, *updates::parseVersion(veltrin::shell::appVersion())) > 0;
    execv(newer ? installed->c_str() : "/proc/self/exe", argv);
    return 1;
  }
  return status;
}
