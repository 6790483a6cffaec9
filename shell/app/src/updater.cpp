/*
 * Runs the updater's check, download and install steps on a single-thread GLib pool and hands each
 * result back through the default main context. Updater::run wraps an operation name and callback
 * in a heap Job. work dispatches the Job to check, download or install against the shared State,
 * then deliver runs the callback on the main loop and frees the Job. State carries what one step
 * leaves for the next: check records the newer release in found, download stores the verified
 * package path in downloaded, and install needs both, so the steps must run in that order.
 */
#include "updater.hpp"

#include "app_version.hpp"
#include "updates/manifest.hpp"
#include "updates/minisign.hpp"
#include "updates/releases.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace veltrin::shell {
namespace fs = std::filesystem;
using namespace updates;

namespace {

// Caps handed to the fetches, 1 MiB for the manifest text and 256 MiB for the package; a larger
// body makes the transfer fail.
constexpr std::uint64_t maxManifestBytes = 1 << 20;
constexpr std::uint64_t maxPackageBytes = 256ull << 20;

}  // namespace

// Only the worker thread touches found and downloaded; config is never changed after construction,
// so pageSettings can read it on the main thread.
struct Updater::State {
  UpdaterConfig config;
  // Worker-thread state: the release the last check found, and its verified package.
  std::optional<Release> found;
  // Set only once the package's signature has verified, and cleared whenever found comes to name a
  // different release.
  std::optional<fs::path> downloaded;
};

namespace {

// One queued request: run allocates it, work fills in result on the pool thread, and deliver
// deletes it on the main thread.
struct Job {
  Updater::State* state;
  std::string operation;
  Updater::Done done;
  std::expected<json::Value, std::string> result;
};

// Takes ownership of the Job so it is freed once the callback returns; G_SOURCE_REMOVE makes the
// source fire only once.
gboolean deliver(gpointer data) {
  std::unique_ptr<Job> job(static_cast<Job*>(data));
  job->done(std::move(job->result));
  return G_SOURCE_REMOVE;
}

// The version a newer release must beat: the running one, or the installed
// one when an update is installed and waits for a restart.
Version baseline(const UpdaterConfig& config) {
  Version running = *parseVersion(appVersion());
  if (auto installed = currentVersion(config.root))
    if (auto version = parseVersion(*installed); version && compareVersions(*version, running) > 0) return *version;
  return running;
}

// Returns the release summary, or a null value when nothing newer exists. The key is parsed first,
// so a build without a usable key fails before any network access.
std::expected<json::Value, std::string> check(Updater::State& state) {
  auto key = parseKeyText(state.config.publicKey);
  if (!key) return std::unexpected(std::string("Updates are not configured in this build."));
  auto body = fetchText(state.config.endpoint, state.config.fetch, maxManifestBytes);
  if (!body) return std::unexpected(body.error());
  auto release = parseManifest(*body);
  if (!release) return std::unexpected(release.error());
  // parseManifest has already refused versions that do not parse, so this optional holds a value.
  // An equal or lower version yields null and leaves found untouched.
  if (compareVersions(*parseVersion(release->version), baseline(state.config)) <= 0) return json::Value();
  // A package downloaded for a release that differs in version, address or signature is dropped,
  // so install never pairs it with the new signature.
  if (!state.found || state.found->version != release->version || state.found->url != release->url ||
      state.found->signature != release->signature)
    state.downloaded.reset();
  state.found = *release;
  return json::Object{{"version", release->version}, {"notes", release->notes}, {"pubDate", release->pubDate}};
}

std::expected<json::Value, std::string> download(Updater::State& state) {
  if (!state.found) return std::unexpected(std::string("There is no update to download."));
  auto key = parseKeyText(state.config.publicKey);
  if (!key) return std::unexpected(std::string("Updates are not configured in this build."));
  const Release release = *state.found;
  const fs::path folder = state.config.root / "downloads";
  std::error_code error;
  // The downloads folder is emptied on every attempt, so it only ever holds the current package or
  // its partial file.
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (error) return std::unexpected(std::string("The update package cannot be saved."));
  state.downloaded.reset();
  // The body lands in a .part file and is renamed only after its signature verifies, so the
  // .tar.gz name exists only for verified packages.
  const fs::path partial = folder / (release.version + ".tar.gz.part");
  auto fetched = fetchToFile(release.url, partial, state.config.fetch, maxPackageBytes);
  if (!fetched) return std::unexpected(fetched.error());
  if (auto verified = verifyFile(*key, release.signature, partial); !verified) {
    fs::remove(partial, error);
    return std::unexpected(verified.error());
  }
  const fs::path kept = folder / (release.version + ".tar.gz");
  fs::rename(partial, kept, error);
  if (error) return std::unexpected(std::string("The update package cannot be saved."));
  state.downloaded = kept;
  return json::Value();
}

std::expected<json::Value, std::string> install(Updater::State& state) {
  if (!state.found || !state.downloaded) return std::unexpected(std::string("There is no downloaded update to install."));
  auto key = parseKeyText(state.config.publicKey);
  if (!key) return std::unexpected(std::string("Updates are not configured in this build."));
  // The kept file is checked again: nothing unverified is ever unpacked.
  if (auto verified = verifyFile(*key, state.found->signature, *state.downloaded); !verified)
    return std::unexpected(verified.error());
  // afterEntry is handed to installRelease; with interruptInstall set, calling it ends the process
  // at once with status 75 through _exit, skipping destructors and atexit handlers.
  std::function<void()> afterEntry;
  if (state.config.interruptInstall) afterEntry = [] { ::_exit(75); };
  auto installed = installRelease(state.config.root, state.found->version, *state.downloaded, UnpackLimits{}, afterEntry);
  if (!installed) return std::unexpected(installed.error());
  std::error_code error;
  // After a successful install the package and both markers are cleared, so a further install
  // fails until check and download run again.
  fs::remove(*state.downloaded, error);
  state.downloaded.reset();
  state.found.reset();
  return json::Value();
}

// Runs on the pool's single thread, so operations execute one at a time in push order. An unknown
// name becomes an error result rather than being dropped.
void work(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  Updater::State& state = *job->state;
  if (job->operation == "check") job->result = check(state);
  else if (job->operation == "download") job->result = download(state);
  else if (job->operation == "install") job->result = install(state);
  else job->result = std::unexpected("There is no updater operation " + job->operation + ".");
  // A null context means the default main context; ownership of the Job passes to deliver here.
  g_main_context_invoke(nullptr, deliver, job);
}

}  // namespace

UpdaterConfig updaterConfigFromBuild() {
  return UpdaterConfig{.endpoint = VELTRIN_UPDATE_ENDPOINT, .publicKey = VELTRIN_UPDATE_PUBLIC_KEY, .fetch = {},
                       .root = releaseRoot()};
}

// The pool has at most one thread, and exclusive TRUE creates it up front, which gives the
// in-order execution the steps rely on.
Updater::Updater(UpdaterConfig config)
    : state_(std::make_unique<State>(State{std::move(config), std::nullopt, std::nullopt})),
      pool_(g_thread_pool_new(work, nullptr, 1, TRUE, nullptr)) {
  initialiseFetching();
}

Updater::~Updater() {
  // immediate FALSE and wait TRUE mean queued jobs still run and this call blocks until they
  // finish, so no job outlives state_, which is destroyed after this body.
  if (pool_) g_thread_pool_free(pool_, FALSE, TRUE);
}

void Updater::run(std::string operation, Done done) {
  // The Job's result starts as a null value; work overwrites it.
  g_thread_pool_push(pool_, new Job{state_.get(), std::move(operation), std::move(done), json::Value()}, nullptr);
}

json::Value Updater::pageSettings() const {
  return json::Object{{"endpoint", state_->config.endpoint}, {"publicKey", state_->config.publicKey}};
}

}  // namespace veltrin::shell
