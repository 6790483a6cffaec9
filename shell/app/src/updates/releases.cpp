/*
 * Installs versions of the application under a root folder and finds the one `current` names.
 * installRelease clears leftovers of earlier installs that were cut short and unpacks into a fresh
 * `.staging-` folder. It checks and flushes that folder, renames it to the version's name, then
 * renames a new relative link over `current`. currentVersion accepts only the `versions/<name>`
 * link that installRelease writes, and currentExecutable also checks the executable through that
 * link.
 */
#include "releases.hpp"

#include <glib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace veltrin::shell::updates {
namespace fs = std::filesystem;
namespace {

// Every refusal reads as one sentence: refuse("no staging folder can be made") gives "The update
// cannot be installed: no staging folder can be made."
std::unexpected<std::string> refuse(std::string why) {
  return std::unexpected("The update cannot be installed: " + std::move(why) + ".");
}

// fsync on the folder's own descriptor flushes its entries, so a rename or new entry inside it
// lasts after a crash; false when the folder cannot be opened or flushed.
bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Leftovers of installs that were cut short: staging folders and unused links.
void removeLeftovers(const fs::path& root) {
  // Errors are collected and ignored: a missing folder yields no entries, and a leftover that
  // cannot be removed stays.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root / "versions", error))
    if (entry.path().filename().string().starts_with(".staging-")) fs::remove_all(entry.path(), error);
  for (const auto& entry : fs::directory_iterator(root, error))
    if (entry.path().filename().string().starts_with(".current-")) fs::remove(entry.path(), error);
}

std::optional<fs::path> makeStaging(const fs::path& versions) {
  // mkdtemp replaces the six X in place and creates the folder with mode 0700 under a name no
  // other call receives.
  std::string pattern = (versions / ".staging-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return std::nullopt;
  return fs::path(pattern);
}

}  // namespace

fs::path releaseRoot() {
  return fs::path(g_get_user_data_dir()) / "veltrin";
}

std::optional<std::string> currentVersion(const fs::path& root) {
  std::error_code error;
  // Only a relative target of the form `versions/<name>` counts: `versions/2.3.1` gives "2.3.1",
  // while a missing link, a non-link or an absolute target gives nullopt.
  const fs::path target = fs::read_symlink(root / "current", error);
  if (error || target.parent_path() != "versions") return std::nullopt;
  return target.filename().string();
}

std::optional<fs::path> currentExecutable(const fs::path& root) {
  if (!currentVersion(root)) return std::nullopt;
  const fs::path executable = root / "current" / executableName;
  // Checked through the link, so a broken target or a file without execute permission counts as no
  // installed version.
  if (::access(executable.c_str(), X_OK) != 0) return std::nullopt;
  return executable;
}

std::expected<void, std::string> installRelease(const fs::path& root, const std::string& version,
                                                const fs::path& archive, const UnpackLimits& limits,
                                                const std::function<void()>& afterEntry) {
  std::error_code error;
  const fs::path versions = root / "versions";
  fs::create_directories(versions, error);
  if (error) return refuse("the folder " + versions.string() + " cannot be made");
  // Runs before the new staging folder exists, so it removes only leftovers of earlier installs.
  removeLeftovers(root);

  auto staging = makeStaging(versions);
  if (!staging) return refuse("no staging folder can be made");
  ::chmod(staging->c_str(), 0755);
  auto unpacked = unpackConfined(archive, *staging, limits, afterEntry);
  if (!unpacked) {
    fs::remove_all(*staging, error);
    return std::unexpected(unpacked.error());
  }
  const fs::path executable = *staging / executableName;
  struct stat info {};
  // lstat does not follow links, so a link carrying the executable's name is refused; the entry
  // must be a regular file that its owner may execute.
  if (::lstat(executable.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !(info.st_mode & S_IXUSR)) {
    fs::remove_all(*staging, error);
    return refuse("the package carries no executable");
  }
  if (!syncFolder(*staging)) {
    fs::remove_all(*staging, error);
    return refuse("the unpacked files cannot be flushed");
  }

  // A folder of this version left by an earlier install that never switched
  // is not in use (a running or starting version is never installed again).
  const fs::path target = versions / version;
  // Checked before target is removed, so the folder that `current` points at is never deleted.
  if (currentVersion(root) == version) {
    fs::remove_all(*staging, error);
    return refuse("this version is already installed");
  }
  fs::remove_all(target, error);
  fs::rename(*staging, target, error);
  if (error || !syncFolder(versions)) {
    fs::remove_all(*staging, error);
    return refuse("the version folder cannot be put in place");
  }

  // mkstemp only reserves a unique name. The file is removed and the link is made in its place,
  // because symlink cannot replace an existing entry, while rename replaces `current` in one step.
  std::string link = (root / ".current-XXXXXX").string();
  const int fd = ::mkstemp(link.data());
  if (fd < 0) return refuse("the switch cannot be prepared");
  ::close(fd);
  ::unlink(link.c_str());
  // A relative target, the form that currentVersion accepts.
  if (::symlink((fs::path("versions") / version).c_str(), link.c_str()) != 0)
    return refuse("the switch cannot be prepared");
  if (::rename(link.c_str(), (root / "current").c_str()) != 0) {
    ::unlink(link.c_str());
    return refuse("the switch cannot be made");
  }
  // By this point `current` already names the new version, even when the flush fails.
  if (!syncFolder(root)) return refuse("the switch cannot be flushed");
  return {};
}

}  // namespace veltrin::shell::updates
