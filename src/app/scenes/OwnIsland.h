#pragma once
#include <any>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ScreenRegistry.h"
#include "core/SideData.h"
#include "core/StateSnapshot.h"
#include "engine/Scene.h"

namespace mirelux {

class Button;
class DialogStack;
class FeedingLayer;
class PetInfoLayer;
class ScreenContext;
class Sprite;
class Text;

// The player's island: the cat box in the middle and five places around it. It shows
// what the settlement says about the box and the places (at creation, then at every
// tick of the settlement while it is registered as "OwnIsland" of myGM) and forwards the
// player's choices: the cat box opens the food choice (or, with no food owned, the shop
// with a way back here), a place with a pet opens its information, the book button the
// host's pet book, the map button the map; a swipe to the right leads to the main island.
class OwnIsland : public Scene, public RegisteredScreen {
 public:
  static constexpr const char* CLASS_NAME = "OwnIsland";
  static constexpr const char* LAYOUT = "OwnIsland.csb";
  static constexpr const char* NO_FOOD_LINE = "你没有宠物粮食。。。。。";
  static constexpr const char* EMPTY_BOX = "CatBox_empty.png";
  // Told when food goes into the box of an island no pet visits yet.
  static constexpr const char* PETS_COME_LATER = "Pets come by in a while: check back soon";
  // A food that has no box picture of its own still shows a box with food in it.
  static constexpr const char* OTHER_FOOD_BOX = "CatBox_normal.png";
  static constexpr const char* BACKDROP = "gray_bg.png";
  static constexpr double SWIPE_POINTS = 15;
  static constexpr double CRAB_SHIFT = 80;
  static constexpr double CRAB_LEG_SECONDS = 1.5;
  static constexpr double GULL_FRAME_SECONDS = 0.2;
  static constexpr double PET_FRAME_SECONDS = 0.6;
  static constexpr double BACKDROP_SCALE = 2;
  static constexpr double FEEDING_SCALE = 1.7;
  static constexpr int PLACES = 5;

  explicit OwnIsland(ScreenContext& context);

  // Shows a settled state; a missing record changes nothing.
  void refreshUI(const std::optional<StateSnapshot>& state) override;
  void petComeToIsland(int place, std::int64_t petId);
  void petLeaveFromIsland(int place, std::int64_t petId = 0);
  void loadTextureForCatbox(std::int64_t foodId);
  void FoodUseOutForCatbox();

  // The food choice dialog over the island (only while food is owned).
  void Feeding();
  // The information panel of the pet at the tapped place button's place, if any.
  void showPetInfoLayer(Button& placeButton);

  // Position (from 1) of the food shown in the food choice; 0 once the last food is gone.
  int curSelection() const { return curSel; }
  const std::optional<StateSnapshot>& shownState() const { return curState; }
  FeedingLayer* feedingLayer() const { return feeding_.get(); }
  const std::vector<std::shared_ptr<PetInfoLayer>>& petInfoLayers() const { return petInfos_; }

 protected:
  void onExit() override;

 private:
  void initUI();
  void installSwipe();
  void onBackKey();
  void startGulls();
  void crabWalk();
  void bindPlaces();
  void registClickEvent();
  // The player's gold in its pill, kept up at every refresh (sales elsewhere, rewards).
  void showGold();
  void onCatbox();
  void toMap();
  void openPetBook();

  // The food choice dialog.
  void showSelectedFood();
  void pageFood(int step);
  void closeFeeding();
  void confirmFeeding();
  bool anyPetShown() const;

  ScreenContext& ctx_;
  MusicSettings& MusicData;
  int curSel = 1;
  std::map<std::int64_t, std::string> BoxImgTable;
  std::array<Sprite*, PLACES> PosTable{};
  std::optional<StateSnapshot> curState;

  std::shared_ptr<Node> root_;
  Button* btnCatbox_ = nullptr;
  Text* goldText_ = nullptr;
  double touchStartX_ = 0;
  // The food choice opens on this stack, over the gray backdrop; the pet information
  // panels lie above it on a higher layer, with no backdrop, letting the touches around
  // them through.
  std::shared_ptr<DialogStack> dialogs_;
  std::shared_ptr<FeedingLayer> feeding_;
  std::vector<std::shared_ptr<PetInfoLayer>> petInfos_;
};

}  // namespace mirelux
