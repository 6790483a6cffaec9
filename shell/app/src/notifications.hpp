#pragma once
// System notifications through the desktop's notification service (libnotify),
// with the sound named "IM".
#include <expected>
#include <string>

namespace veltrin::shell {

void initNotifications();
bool notificationsAvailable();
std::expected<void, std::string> showNotification(const std::string& title, const std::string& body);

}  // namespace veltrin::shell
