/*
 * Answers the page's facility calls. `runFacility` splits an operation such as "window:show" at
 * its first colon. It hands window and fs operations to their helpers and answers the rest inline
 * from configuration, notifications, deep links, the opener and user folders. Results are JSON
 * values: queries return data, actions return null, and unknown operations return an error string.
 * `windowOperation` always acts on the calling page's own GTK window.
 */
#include "facilities.hpp"

#include "app_version.hpp"
#include "file_access.hpp"
#include "notifications.hpp"
#include "shell_config.hpp"
#include "website_opener.hpp"

namespace veltrin::shell {
namespace {

using Answer = std::expected<json::Value, std::string>;

// Gives an empty string when the argument is missing or not a string, so callers need no separate
// check.
std::string text(const json::Object& args, std::string_view name) {
  const json::Value* value = args.find(name);
  return value && value->asString() ? *value->asString() : std::string();
}

json::Value size(int width, int height) {
  return json::Object{{"width", width}, {"height", height}};
}

bool prefersDark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

// Queries are answered first and return at once; the action operations below fall through to a
// shared null answer.
Answer windowOperation(PageWindow& caller, std::string_view op, const json::Object& args) {
  GtkWindow* w = caller.window;
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(w));
  // An unrealized window has no GDK window yet, so its state counts as empty and it reports as not
  // minimized.
  const GdkWindowState state = native ? gdk_window_get_state(native) : GdkWindowState(0);
  if (op == "inner_size" || op == "outer_size") {
    int width = 0, height = 0;
    gtk_window_get_size(w, &width, &height);
    return size(width, height);
  }
  if (op == "outer_position") {
    int x = 0, y = 0;
    gtk_window_get_position(w, &x, &y);
    return json::Object{{"x", x}, {"y", y}};
  }
  if (op == "current_monitor") {
    // Without a GDK window the primary monitor stands in for the window's own monitor.
    GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(gdk_display_get_default(), native)
                                 : gdk_display_get_primary_monitor(gdk_display_get_default());
    // If no monitor can be found the answer is null rather than an error.
    if (!monitor) return json::Value();
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    const char* model = gdk_monitor_get_model(monitor);
    // The monitor model may be missing, in which case "name" is null.
    return json::Object{{"name", model ? json::Value(model) : json::Value()},
                        {"size", size(area.width, area.height)},
                        {"position", json::Object{{"x", area.x}, {"y", area.y}}},
                        {"scaleFactor", gdk_monitor_get_scale_factor(monitor)}};
  }
  if (op == "is_visible") return json::Value(static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(w))));
  if (op == "is_minimized") return json::Value((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (op == "is_maximized") return json::Value(static_cast<bool>(gtk_window_is_maximized(w)));
  if (op == "is_focused") return json::Value(static_cast<bool>(gtk_window_is_active(w)));
  if (op == "title") return json::Value(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
  if (op == "theme") return json::Value(prefersDark() ? "dark" : "light");
  if (op == "scale_factor") return json::Value(gtk_widget_get_scale_factor(GTK_WIDGET(w)));
  if (op == "show") gtk_widget_show(GTK_WIDGET(w));
  else if (op == "hide") gtk_widget_hide(GTK_WIDGET(w));
  else if (op == "set_focus") gtk_window_present_with_time(w, GDK_CURRENT_TIME);
  else if (op == "toggle_maximize") gtk_window_is_maximized(w) ? gtk_window_unmaximize(w) : gtk_window_maximize(w);
  else if (op == "set_theme") {
    // "dark", "light", or anything else (null) to follow the system again.
    const std::string theme = text(args, "theme");
    // Only the exact text "dark" sets the preference to true; every other value, including a
    // missing one, sets it to false.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", theme == "dark", nullptr);
  } else {
    return std::unexpected("There is no window operation " + std::string(op) + ".");
  }
  return json::Value();
}

std::string userFolder(const char* base, std::string_view child) {
  gchar* path = g_build_filename(base, std::string(child).c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

}  // namespace

Answer runFacility(ShellApp& app, PageWindow& caller, std::string_view operation, const json::Object& args) {
  // With no colon, `colon` is `npos` and `colon + 1` wraps to 0, so both `facility` and `op`
  // become the whole operation string.
  const std::size_t colon = operation.find(':');
  const std::string_view facility = operation.substr(0, colon);
  const std::string_view op = operation.substr(colon + 1);

  if (facility == "window") return windowOperation(caller, op, args);
  if (operation == "event:emit") {
    // Only the "ready" event has an effect here; other emitted events are accepted and ignored.
    if (text(args, "event") == "ready") app.pageReady();
    return json::Value();
  }
  // Listeners live in the page; the shell sends every event to the main window.
  if (facility == "event") return json::Value();
  if (operation == "app:name") return json::Value(config::productName);
  if (operation == "app:version") return json::Value(appVersion());
  if (operation == "app:identifier") return json::Value(config::bundleId);
  if (operation == "notification:is_permission_granted") return json::Value(notificationsAvailable());
  if (operation == "notification:request_permission")
    return json::Value(notificationsAvailable() ? "granted" : "denied");
  if (operation == "notification:notify") {
    auto shown = showNotification(text(args, "title"), text(args, "body"));
    if (!shown) return std::unexpected(shown.error());
    return json::Value();
  }
  if (operation == "process:restart") {
    app.restart();
    return json::Value();
  }
  if (operation == "deep-link:get_current") {
    json::Array addresses;
    // Each address is moved into a JSON array; an empty list gives an empty array.
    for (auto& address : app.takeLaunchDeepLinks()) addresses.emplace_back(std::move(address));
    return json::Value(std::move(addresses));
  }
  // `openAllowedLink` builds the answer itself, which can be an error when the address is refused.
  if (operation == "opener:open_url") return openAllowedLink(text(args, "url"));
  // Every fs operation goes to `runFileOperation` with only the part after the colon.
  if (facility == "fs") return runFileOperation(op, args);
  // Builds the application folder from the XDG data home and the bundle identifier.
  if (operation == "path:app_data_dir") return json::Value(userFolder(g_get_user_data_dir(), config::bundleId));
  if (operation == "path:download_dir") {
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    // Falls back to a Downloads folder in the home directory when no XDG download directory is
    // set.
    return json::Value(downloads ? std::string(downloads) : userFolder(g_get_home_dir(), "Downloads"));
  }
  return std::unexpected("There is no operation " + std::string(operation) + ".");
}

}  // namespace veltrin::shell
