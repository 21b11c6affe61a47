#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Console.h"
#include "host/DesktopNotifier.h"

namespace mirelux {
namespace {

// With no session bus the notices go nowhere, the console says so once, and the game goes on.
TEST(DesktopNotifier, WithoutANotificationServiceSaysSoOnceAndCarriesOn) {
  const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const std::string saved = old ? old : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/mirelux-test-bus", 1);
  CapturingConsole console;
  {
    DesktopNotifier notifier(console, "mirelux");
    notifier.show({0, NoticeKind::NewPet, 16, "A new pet came: Goldie"});
    notifier.show({0, NoticeKind::FoodRunsOut, 0, "Your food runs out in 10 minutes"});
  }
  if (old)
    setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
  else
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ASSERT_EQ(console.diags.size(), 1u);
  EXPECT_NE(console.diags[0].find("notification service is not available"), std::string::npos) << console.diags[0];
}

}  // namespace
}  // namespace mirelux
