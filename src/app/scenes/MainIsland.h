#pragma once
#include <memory>
#include <optional>

#include "core/BackPressRule.h"
#include "core/ScreenRegistry.h"
#include "core/SideData.h"
#include "engine/Scene.h"

namespace mirelux {

class Button;
class ImageView;
class LeadLayer;
class Panel;
class Sprite;
class Text;
class Action;
class ScreenContext;

// The hub: buttons to the map (the airship), the shop, the warehouse, the player's zone
// and the host's community, visitor and mail screens; a swipe to the left leads to the
// own island. A settings corner holds the music and sound switches; the screen plays the
// sea music, animates the sea and the airship, shows the guide once per installation,
// and on Android takes its variant and the press-twice-to-quit back key.
class MainIsland : public Scene, public RegisteredScreen {
 public:
  static constexpr const char* CLASS_NAME = "MainIsland";
  static constexpr const char* LAYOUT = "MainIsland.csb";
  static constexpr const char* QUIT_TOAST = "再按一次退出程序";
  static constexpr double SWIPE_POINTS = 15;
  static constexpr double CORNER_SHIFT = 50;
  static constexpr double CORNER_FADE_SECONDS = 0.2;
  static constexpr double PAW_TURN_SECONDS = 0.3;
  static constexpr double NOTE_TURN_SECONDS = 3;
  static constexpr double AIRSHIP_LEG_SECONDS = 4;
  static constexpr double SEA_FRAME_SECONDS = 0.2;
  // How often the gold pill and the warehouse's mark catch up with the store.
  static constexpr double FOLLOW_SECONDS = 0.25;

  explicit MainIsland(ScreenContext& context);

  // True while this instance was created with the guide.
  bool isLead() const { return isLead_; }
  LeadLayer* leadLayer() const { return lead_.get(); }

  // Its first entry: the guide is marked as shown, or the music starts. A screen made
  // ahead of its entry (the loading screen's) does both only as it appears, and shows the
  // store's gold as it is then.
  void onEnter() override;

 private:
  void initUI();
  void initLeadLayer();
  void registClickEvent();
  void airshipRunAction();

  void installSwipe();
  void applyAndroidVariant();
  void initSettingsCorner();
  void startSea();
  void showSwitches();
  void toggleCorner();
  void toggleMusic();
  void toggleSound();
  void toggleNotices();
  bool noticesOn() const;
  void startNote();
  void onBackKey();
  // The gold in its pill and the mark of presents not yet seen on the warehouse, as the
  // store has them now (the day's reward, a pet's going, a login's state).
  void showGoldAndPresents();
  void followStore();
  void toOwnIsland();
  // The shop and the warehouse need a logged-in player.
  void toGatedScreen(const char* className);

  ScreenContext& ctx_;
  MusicSettings& MusicData;
  bool isLead_ = false;
  bool entered_ = false;
  bool android_ = false;
  std::shared_ptr<Node> root_;
  std::shared_ptr<LeadLayer> lead_;
  BackPressRule backPress_;
  double touchStartX_ = 0;

  Button* btnMap_ = nullptr;
  Panel* panel_ = nullptr;
  ImageView* bg_ = nullptr;
  Button* btnCommunity_ = nullptr;
  Button* btnZone_ = nullptr;
  Button* btnShop_ = nullptr;
  Button* btnVisitor_ = nullptr;
  Button* btnWarehouse_ = nullptr;
  Button* btnMail_ = nullptr;
  Sprite* spWater_ = nullptr;
  Button* btnCatfoot_ = nullptr;
  Button* btnMusicSwitch_ = nullptr;
  Button* btnSoundSwitch_ = nullptr;
  Button* btnNoticesSwitch_ = nullptr;
  Sprite* spBg_ = nullptr;
  Sprite* spNote_ = nullptr;
  Text* goldText_ = nullptr;
  Sprite* spNewPresent_ = nullptr;
  std::shared_ptr<Action> noteTurn_;
};

}  // namespace mirelux
