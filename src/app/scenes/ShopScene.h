#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/kit/QuantityStepper.h"
#include "app/layer/DialogLayer.h"
#include "core/QuantityChoice.h"
#include "core/ScreenRegistry.h"
#include "core/SideData.h"
#include "engine/DialogStack.h"
#include "engine/Scene.h"

namespace mirelux {

class Button;
class DialogLayer;
class ListView;
class ScreenContext;
class ShopCell;
class Sprite;
class Text;

// The shop: every food of the things table in id order, with its price, and the
// player's gold. A cell's buy button opens the purchase dialog over a dimming backdrop;
// buying lowers the gold, adds the food, saves and logs the purchase, and a notice offers
// to go on shopping or to go to the warehouse. Created with an optional parameter record
// (ScreenParams) whose return action the close button runs; without one the close button
// leads to the main island. On Android the back key always leads to the main island.
class ShopScene : public Scene, public RegisteredScreen {
 public:
  static constexpr const char* CLASS_NAME = "ShopScene";
  static constexpr const char* LAYOUT = "ShopLayer.csb";
  static constexpr const char* BACKDROP = DialogLayer::BACKDROP;
  static constexpr const char* MUSIC_PREFERENCE = "music";
  static constexpr std::int64_t MOST_UNITS = 99;

  explicit ShopScene(ScreenContext& context, const std::vector<std::any>& args = {});

  // Shows GoldCount and saves the game state (after a purchase).
  void refreshGold();

  // The purchase dialog for a thing (opened by its cell's buy button), and the two
  // notices that can follow it.
  void Buying(std::int64_t thingId);
  void BuyGoldTip();
  void BuySuccess();

  bool hasCallBack() const { return static_cast<bool>(callBack); }
  // The cells by thing id.
  const std::map<std::int64_t, std::shared_ptr<ShopCell>>& cells() const { return cell; }
  // The open dialog layer (nullptr when none) and the quantity chosen in the purchase dialog.
  DialogLayer* openDialog() const;
  const QuantityChoice* quantity() const { return stepper_ ? &stepper_->choice() : nullptr; }

 private:
  void initUI();
  void registClickEvent();
  void refreshListView();
  void onClose();
  void onBackKey();

  // The three layers take turns on the screen's dialog stack, over one dimming backdrop.
  void openDialog(std::shared_ptr<DialogLayer> layer);
  void replaceDialog(std::shared_ptr<DialogLayer> layer);
  Node& dialogContent() const;
  void closeAll();
  void setShopEnabled(bool enabled);
  void buy();
  // The notice's mark of presents not yet seen in the warehouse.
  void markNewPresents(Node& notice) const;

  ScreenContext& ctx_;
  std::function<void()> callBack;
  MusicSettings& MusicData;
  std::shared_ptr<Node> root_;
  Text* goldText_ = nullptr;
  Button* btnClose_ = nullptr;
  ListView* shopList_ = nullptr;
  std::map<std::int64_t, std::shared_ptr<ShopCell>> cell;

  std::shared_ptr<DialogStack> dialogs_;
  std::int64_t thingId_ = 0;
  std::unique_ptr<QuantityStepper> stepper_;
};

}  // namespace mirelux
