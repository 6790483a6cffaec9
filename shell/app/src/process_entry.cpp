#include "process_entry.hpp"
#include "app_version.hpp"
#include "updates/manifest.hpp"
#include "updates/releases.hpp"

#include <glib.h>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace veltrin::shell {

int runShellProcess(int argc, char** argv, std::chrono::steady_clock::time_point start, BuildHooks hooks) {
  // Present with any valid Unicode value, the empty one included.
  const char* perfValue = std::getenv("VELTRIN_PERF");
  const bool perf = perfValue != nullptr && g_utf8_validate(perfValue, -1, nullptr);

  // A closed standard output must not end the process when the cold-start
  // line is written.
  std::signal(SIGPIPE, SIG_IGN);

  int status = 0;
  bool restart = false;
  {
    ShellApp app({start, boxChord(), perf}, std::move(hooks));
    status = app.run(argc, argv);
    restart = app.restartRequested();
  }
  if (restart) {
    // The old instance has let go of the application id, so the new one
    // becomes the first instance again. A newer installed version starts
    // through `current`, so a restart after an update runs the new version
    // (and never an older one that happens to be installed).
    const auto root = updates::releaseRoot();
    const auto installed = updates::currentExecutable(root);
    const auto installedVersion = updates::currentVersion(root);
    const auto parsed = installedVersion ? updates::parseVersion(*installedVersion) : std::nullopt;
    const bool newer = installed && parsed &&
                       updates::compareVersions(*parsed, *updates::parseVersion(appVersion())) > 0;
    execv(newer ? installed->c_str() : "/proc/self/exe", argv);
    return 1;
  }
  return status;
}

}  // namespace veltrin::shell
