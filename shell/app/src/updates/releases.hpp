#pragma once
// The installed application on this machine: one folder per version under
// `<root>/versions`, and `<root>/current`, a relative link to the version that
// starts. An install unpacks into a hidden staging folder, renames it to its
// version's name, and then renames a new link over `current`; each step is
// one rename, so an install cut short anywhere leaves `current` (and the
// running version) as it was, and a start runs one whole version.
#include "archive.hpp"

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace veltrin::shell::updates {

inline constexpr std::string_view executableName = "veltrin";

// `$XDG_DATA_HOME/veltrin`: beside, not inside, the data folder the page may
// reach through the file operations.
std::filesystem::path releaseRoot();

// The executable `current` starts, when there is an installed version.
std::optional<std::filesystem::path> currentExecutable(const std::filesystem::path& root);

// The version `current` names, when there is one.
std::optional<std::string> currentVersion(const std::filesystem::path& root);

// Unpacks `archive` as `version` and switches `current` to it. The package
// must carry the executable at its top.
std::expected<void, std::string> installRelease(const std::filesystem::path& root, const std::string& version,
                                                const std::filesystem::path& archive, const UnpackLimits& limits,
                                                const std::function<void()>& afterEntry = {});

}  // namespace veltrin::shell::updates
