#pragma once
// How the page learns where the service runs. `./run --connected` starts the
// stand-in service and sets VELTRIN_SERVICE_URL (for example
// "http://127.0.0.1:8080"); the shell checks that it is a bare http(s)
// origin and places it before the page's scripts as
// `window.__veltrinShellConfig.serviceOrigin` (read by web/src/platform/config.ts).
// Unset means the local workspace.
#include <expected>
#include <optional>
#include <veltrin/json.hpp>

#include <string>

namespace veltrin::shell {

std::expected<std::optional<std::string>, std::string> serviceOriginFromEnvironment();

// The script that freezes the configuration into the page's window: the
// service origin and the updater's address and key ({endpoint, publicKey}).
std::string shellConfigScript(const std::optional<std::string>& serviceOrigin, const json::Value& updates);

}  // namespace veltrin::shell
