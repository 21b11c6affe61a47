/*
 * Sends game notices to the desktop through libnotify, connecting at the first notice; any failure
 * turns it off for the rest of its life.
 */
#include "host/DesktopNotifier.h"

#include <libnotify/notify.h>

namespace mirelux {

DesktopNotifier::DesktopNotifier(Console& console, std::string iconPath)
    : console_(console), iconPath_(std::move(iconPath)) {}

DesktopNotifier::~DesktopNotifier() {
  // Uninit pairs with an init that succeeded.
  if (ready_) notify_uninit();
}

void DesktopNotifier::failOnce(const std::string& why) {
  if (failed_) return;
  failed_ = true;
  console_.diag("notices: the desktop's notification service is not available (" + why + "); none are shown");
}

void DesktopNotifier::show(const Notice& notice) {
  if (failed_) return;
  if (!ready_) {
    if (!notify_init("Mirelux")) return failOnce("notify_init failed");
    ready_ = true;
  }
  NotifyNotification* n = notify_notification_new("Mirelux", notice.text.c_str(), iconPath_.c_str());
  GError* error = nullptr;
  if (!notify_notification_show(n, &error)) {
    // The message is copied into a string before the error is freed.
    failOnce(error ? error->message : "no answer");
    if (error) g_error_free(error);
  }
  // Drops our reference whether or not the notice was shown.
  g_object_unref(G_OBJECT(n));
}

}  // namespace mirelux
