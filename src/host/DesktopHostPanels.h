#pragma once
#include <functional>
#include <memory>
#include <string>

#include "host/DesktopHostUi.h"

namespace mirelux {

class Director;
class Node;

// The desktop host's own screens drawn with our engine on the director's overlay, above
// whatever screen the game shows and across its screen switches. Each screen dims and
// covers the whole stage and takes every touch (it is modal) until its close button
// ("host_btn_close") or the back key is pressed (the key reaches only the top screen,
// nothing beneath); its `closed` callback then runs. Toasts show for 2 s
// over everything and take no touches.
class DesktopHostPanels : public DesktopHostUi {
 public:
  static constexpr double TOAST_SECONDS = 2.0;
  static constexpr const char* CLOSE_BUTTON = "host_btn_close";
  static constexpr const char* LOGIN_BUTTON = "host_btn_login";
  static constexpr const char* TOAST = "host_toast";

  explicit DesktopHostPanels(Director& director);
  ~DesktopHostPanels() override;

  void showLogin(std::function<void()> logIn, std::function<void()> closed) override;
  void showProfile(const Profile& profile, std::function<void()> closed) override;
  void showPetBook(const std::string& petListJson, std::function<void()> closed) override;
  void showPanel(Panel panel, std::function<void()> closed) override;
  void showToast(const std::string& message) override;

  // The screens open now (the top one last), by name ("host_login", "host_profile",
  // "host_petbook", "host_community", "host_visitors", "host_mail", "host_about").
  std::vector<std::string> openScreens() const;

 private:
  // A modal screen with a board picture in the middle and a close button on its corner;
  // gives the board to fill.
  Node& openScreen(const std::string& name, const std::string& boardPicture, std::function<void()> closed);
  void close(Node& screen, const std::function<void()>& then);

  Director& director_;
  std::weak_ptr<const void> directorAlive_;
  std::shared_ptr<Node> layer_;
};

}  // namespace mirelux
