#pragma once
// The updater facility the page drives (`updater:check`, `updater:download`,
// `updater:install`). Every transfer and file operation runs on one worker
// thread, in arrival order; answers come back on the main thread.
//
//   check     the manifest at the configured address → {version, notes, pubDate}
//             when it names a version above the running (and the installed) one, else null
//   download  the found package into the release root's downloads, kept only
//             if its signature verifies against the configured key
//   install   verifies the kept package again, unpacks it, switches `current`
#include "updates/fetch.hpp"

#include <veltrin/json.hpp>

#include <glib.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veltrin::shell {

struct UpdaterConfig {
  std::string endpoint;   // the manifest's address
  std::string publicKey;  // base64 of the minisign public key file
  updates::FetchSettings fetch;
  std::filesystem::path root;     // where versions are installed
  bool interruptInstall = false;  // tests: the process ends in the middle of unpacking
};

// The build's settings. Only the test executable may replace them (see
// BuildHooks in shell_app.hpp).
UpdaterConfig updaterConfigFromBuild();

class Updater {
public:
  using Done = std::function<void(std::expected<json::Value, std::string>)>;

  explicit Updater(UpdaterConfig config);
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  void run(std::string operation, Done done);

  // What the page is told before its scripts run: {endpoint, publicKey}.
  json::Value pageSettings() const;

  struct State;

private:
  std::unique_ptr<State> state_;
  GThreadPool* pool_ = nullptr;
};

}  // namespace veltrin::shell
