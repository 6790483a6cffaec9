/*
 * Wraps libnotify: initialisation under the product name, an availability check, and showing one
 * notification with a sound hint and the app name.
 */
#include "notifications.hpp"

#include "shell_config.hpp"

#include <libnotify/notify.h>

namespace veltrin::shell {

void initNotifications() {
  // Initialises only once, so repeated calls are harmless.
  if (!notify_is_initted()) notify_init(std::string(config::productName).c_str());
}

// Linux desktops ask no permission for notifications: they are available
// whenever the library is set up.
bool notificationsAvailable() {
  return notify_is_initted();
}

std::expected<void, std::string> showNotification(const std::string& title, const std::string& body) {
  if (!notificationsAvailable()) return std::unexpected(std::string("Notifications are not available."));
  NotifyNotification* notification = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  // Asks the notification server for the configured sound by name.
  notify_notification_set_hint(notification, "sound-name",
                               g_variant_new_string(std::string(config::notificationSound).c_str()));
  notify_notification_set_app_name(notification, std::string(config::productName).c_str());
  GError* error = nullptr;
  const bool shown = notify_notification_show(notification, &error);
  // The reference is dropped whether or not showing succeeded; the error detail is freed and
  // replaced by a fixed message.
  g_object_unref(notification);
  if (!shown) {
    if (error) g_error_free(error);
    return std::unexpected(std::string("The notification could not be shown."));
  }
  return {};
}

}  // namespace veltrin::shell
