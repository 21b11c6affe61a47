#pragma once
#include <functional>
#include <string>

namespace mirelux {

// The desktop host's own screens, drawn above the game's screen and modal while shown.
// Each `closed` callback runs when the player closes that screen.
class DesktopHostUi {
 public:
  struct Profile {
    std::string player;
    long long gold = 0;
    int petsMet = 0;
    int petsTotal = 0;
  };
  enum class Panel { Community, Visitors, Mail, About };

  virtual ~DesktopHostUi() = default;
  // The login panel: `logIn` when the log-in button is pressed, `closed` when it is shut
  // without logging in.
  virtual void showLogin(std::function<void()> logIn, std::function<void()> closed) = 0;
  virtual void showProfile(const Profile& profile, std::function<void()> closed) = 0;
  virtual void showPetBook(const std::string& petListJson, std::function<void()> closed) = 0;
  virtual void showPanel(Panel panel, std::function<void()> closed) = 0;
  virtual void showToast(const std::string& message) = 0;
};

}  // namespace mirelux
