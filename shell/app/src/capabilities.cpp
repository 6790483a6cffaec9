#include "capabilities.hpp"

#include "shell_config.hpp"

#include <array>

namespace veltrin::shell {
namespace {

// The main window's grants. The global-shortcut facility is deliberately
// absent: the chord belongs to the shell alone.
constexpr std::array<std::string_view, 46> mainWindowGrants = {
    // events
    "event:emit", "event:emit_to", "event:listen", "event:unlisten",
    // window: read-only queries and the few changes the page needs, on itself
    "window:inner_size", "window:outer_size", "window:outer_position", "window:current_monitor",
    "window:is_visible", "window:is_minimized", "window:is_maximized", "window:is_focused",
    "window:title", "window:theme", "window:scale_factor",
    "window:show", "window:hide", "window:set_focus", "window:set_theme", "window:toggle_maximize",
    // application information
    "app:name", "app:version", "app:identifier",
    // notifications
    "notification:is_permission_granted", "notification:request_permission", "notification:notify",
    // process control, deep links, the link opener
    "process:restart", "deep-link:get_current", "opener:open_url",
    // updates: check, download and verify, install (the address and key are the shell's own)
    "updater:check", "updater:download", "updater:install",
    // paths, and files inside the folders of file_scope.hpp
    "path:app_data_dir", "path:download_dir",
    "fs:exists", "fs:stat", "fs:read_dir", "fs:mkdir", "fs:read_text_file", "fs:read_file",
    "fs:write_text_file", "fs:write_file", "fs:remove", "fs:rename", "fs:copy_file", "fs:truncate",
};

}  // namespace

bool isGranted(std::string_view window, std::string_view operation) {
  if (window != config::mainWindowLabel) return false;
  for (std::string_view granted : mainWindowGrants)
    if (granted == operation) return true;
  return false;
}

std::string notGrantedSentence(std::string_view operation) {
  return "The operation " + std::string(operation) + " is not allowed for this window.";
}

}  // namespace veltrin::shell
