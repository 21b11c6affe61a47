#pragma once
#include <string>

#include "base/Console.h"
#include "core/Notifier.h"

namespace mirelux {

// Shows notices through the desktop's notification service (freedesktop, over D-Bus).
// Without a session bus or a notification daemon it says so once on the console and
// shows nothing: the game goes on.
class DesktopNotifier : public Notifier {
 public:
  DesktopNotifier(Console& console, std::string iconPath);
  ~DesktopNotifier() override;
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void show(const Notice& notice) override;

 private:
  void failOnce(const std::string& why);

  Console& console_;
  std::string iconPath_;
  bool ready_ = false;
  bool failed_ = false;
};

}  // namespace mirelux
