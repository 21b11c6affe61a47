#include "app/scenes/PackageScene.h"

#include <string>

#include "app/kit/GoldText.h"
#include "app/kit/PresentsSeen.h"
#include "app/kit/QuantityStepper.h"
#include "app/kit/ScreenContext.h"
#include "app/layer/SellTipLayer.h"
#include "app/layer/UseTipLayer.h"
#include "app/scenes/ItemCell.h"
#include "app/scenes/PresentCell.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/Capture.h"
#include "core/ConfigTables.h"
#include "core/DataManager.h"
#include "core/GameState.h"
#include "core/HostBridge.h"
#include "core/PlayerActions.h"
#include "core/Trade.h"
#include "engine/Button.h"
#include "engine/DialogStack.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

// Spent entries go first; the removal reaches the state file with the next save.
PackageScene::PackageScene(ScreenContext& context)
    : Scene(context.visibleSize()), ctx_(context), MusicData(context.musicData()) {
  setName(CLASS_NAME);
  Trade::dropSpentEntries(ctx_.GM);
  initUI();
}

void PackageScene::initUI() {
  setBackKeyHandler([this] { onBackKey(); });

  root_ = ctx_.loadLayout(LAYOUT);
  addChild(root_);
  dialogs_ = DialogStack::create(ctx_.resources());
  dialogs_->setContentSize(contentSize());
  addChild(dialogs_, DialogStack::Z);

  goldText_ = &root_->require<Text>("goldnum_text");
  goldText_->setString(goldText(ctx_.GM.GoldCount));
  btnClose_ = &root_->require<Button>("btn_close");
  btnThing_ = &root_->require<Button>("btn_thing");
  btnPresent_ = &root_->require<Button>("btn_present");
  itemList_ = &root_->require<ListView>("item_list");
  spTip_ = &root_->require<Sprite>("sp_tip");
  spNewPresent_ = &root_->require<Sprite>("sp_newpresent");
  btnThing_->setEnabled(false);
  btnPresent_->setEnabled(true);

  registClickEvent();
  refreshListView();
}

void PackageScene::registClickEvent() {
  ScreenContext::onClick(*btnClose_, [this] {
    ctx_.playButtonSound();
    onClose();
  });
  ScreenContext::onClick(*btnPresent_, [this] {
    ctx_.playButtonSound();
    showPresents();
  });
  ScreenContext::onClick(*btnThing_, [this] {
    ctx_.playButtonSound();
    showThings();
  });
}

void PackageScene::showPresents() {
  btnPresent_->setEnabled(false);
  btnThing_->setEnabled(true);
  btnThing_->setScaleY(TAB_INACTIVE);
  btnPresent_->setScaleY(PRESENT_ACTIVE);
  refreshPresentListView();
}

void PackageScene::showThings() {
  btnThing_->setEnabled(false);
  btnPresent_->setEnabled(true);
  btnThing_->setScaleY(THING_ACTIVE);
  btnPresent_->setScaleY(TAB_INACTIVE);
  refreshListView();
}

void PackageScene::onClose() {
  ctx_.switchTo("MainIsland");
  if (MusicData.music) ctx_.audio().rewindBackgroundMusic();
}

// Android's back key leaves for the main island at once, dialog or not; on a desktop,
// Escape closes an open dialog first and otherwise closes the warehouse as its button does.
void PackageScene::onBackKey() {
  if (ctx_.isAndroid()) {
    ctx_.switchTo("MainIsland");
  } else if (!dialogs_->handleBack()) {
    onClose();
  }
}

void PackageScene::clearList() {
  itemList_->removeAllItems();
  itemcell.clear();
  presentcell.clear();
}

void PackageScene::showEmptyTip(bool empty, const char* picture) {
  if (empty) spTip_->setTexture(picture);
  spTip_->setVisible(empty);
}

// FoodData itself is kept in id order, so the saved state and the own island's food
// choice see the order shown here.
void PackageScene::refreshListView() {
  tab_ = Tab::Things;
  clearList();
  GameState& gm = ctx_.GM;
  spNewPresent_->setVisible(ctx_.presentsSeen().anyNew(gm));
  showEmptyTip(gm.FoodData.empty(), NO_THINGS);
  Trade::sortFoodData(gm);
  for (size_t i = 0; i < gm.FoodData.size(); ++i) {
    if (ctx_.tables.ThingsTable.count(gm.FoodData[i].foodId) == 0) {
      ctx_.console.diag("warehouse: FoodData entry " + std::to_string(i + 1) + " is food " +
                        std::to_string(gm.FoodData[i].foodId) +
                        ", which the things table does not know; it is not listed");
      continue;
    }
    auto c = std::make_shared<ItemCell>(ctx_, i);
    itemList_->pushBackCustomItem(c);
    itemcell.push_back(c);
    ScreenContext::onClick(c->useButton(), [this, i] {
      ctx_.playButtonSound();
      openDialog(std::make_shared<UseTipLayer>(ctx_));
      Using(i);
    });
  }
}

void PackageScene::refreshPresentListView() {
  tab_ = Tab::Presents;
  clearList();
  GameState& gm = ctx_.GM;
  // The list shows every present the settlement has credited by now.
  ctx_.presentsSeen().look(gm);
  spNewPresent_->setVisible(false);
  showEmptyTip(gm.GiftsData.empty(), NO_PRESENTS);
  Trade::sortGiftsData(gm);
  for (size_t i = 0; i < gm.GiftsData.size(); ++i) {
    if (ctx_.tables.GiftsTable.count(gm.GiftsData[i].giftId) == 0) {
      ctx_.console.diag("warehouse: GiftsData entry " + std::to_string(i + 1) + " is gift " +
                        std::to_string(gm.GiftsData[i].giftId) +
                        ", which the gifts table does not know; it is not listed");
      continue;
    }
    auto c = std::make_shared<PresentCell>(ctx_, i);
    itemList_->pushBackCustomItem(c);
    presentcell.push_back(c);
    ScreenContext::onClick(c->sellButton(), [this, i, cell = std::weak_ptr<PresentCell>(c)] {
      ctx_.playButtonSound();
      openDialog(std::make_shared<SellTipLayer>(ctx_));
      saleCell_ = cell.lock();
      Selling(i);
    });
  }
}

// ---------------------------------------------------------------- dialogs

// Over the dimming backdrop, with the tabs still live beneath it. However the dialog
// closes (its buttons, the back key), the list and the close button answer again.
void PackageScene::openDialog(std::shared_ptr<DialogLayer> layer) {
  closeDialog();
  DialogStack::Options over = DialogLayer::overBackdrop(ctx_);
  over.liveBeneath = {btnThing_, btnPresent_};
  over.onClosed = [this] {
    saleCell_.reset();
    stepper_.reset();
    setListEnabled(true);
  };
  dialogs_->push(std::move(layer), std::move(over));
  setListEnabled(false);
}

DialogLayer* PackageScene::openDialog() const { return dynamic_cast<DialogLayer*>(dialogs_->top()); }

void PackageScene::closeDialog() { dialogs_->clear(); }

void PackageScene::setListEnabled(bool enabled) {
  itemList_->setEnabled(enabled);
  btnClose_->setEnabled(enabled);
}

void PackageScene::rebuildActiveTab() {
  if (tab_ == Tab::Things)
    refreshListView();
  else
    refreshPresentListView();
}

// ---------------------------------------------------------------- use-food dialog

void PackageScene::Using(size_t index) {
  if (index >= ctx_.GM.FoodData.size()) {
    ctx_.console.diag("warehouse: FoodData has no entry at position " + std::to_string(index + 1) + "; nothing to use");
    closeDialog();
    rebuildActiveTab();
    return;
  }
  const FoodEntry entry = ctx_.GM.FoodData.at(index);
  const ThingRecord& thing = ctx_.tables.ThingsTable.at(entry.foodId);
  entryId_ = entry.foodId;
  entryIndex_ = index;
  Node& tip = openDialog()->content();
  tip.require<ImageView>("itembg_tip").loadTexture(thing.thingsTip);
  tip.require<ImageView>("item_icon").loadTexture(thing.thingsIcon);
  tip.require<Text>("num_text").setString(std::to_string(entry.foodNum));
  ScreenContext::onClick(tip.require<Button>("btn_cancel"), [this] {
    ctx_.playButtonSound();
    closeDialog();
  });
  ScreenContext::onClick(tip.require<Button>("btn_confirm"), [this] {
    ctx_.playButtonSound();
    confirmUse();
  });
}

// One unit into the cat box (the core's put-food action: the unit leaves FoodData, the
// timeline is drawn anew from now, saved and logged), then on to the own island.
void PackageScene::confirmUse() {
  const auto used = ctx_.actions.putFood(entryId_, entryIndex_);
  closeDialog();
  rebuildActiveTab();
  if (used) ctx_.switchTo("OwnIsland");
}

// ---------------------------------------------------------------- gift sale dialog

void PackageScene::Selling(size_t index) {
  if (index >= ctx_.GM.GiftsData.size()) {
    ctx_.console.diag("warehouse: GiftsData has no entry at position " + std::to_string(index + 1) +
                      "; nothing to sell");
    closeDialog();
    rebuildActiveTab();
    return;
  }
  const GiftEntry entry = ctx_.GM.GiftsData.at(index);
  const GiftRecord& gift = ctx_.tables.GiftsTable.at(entry.giftId);
  entryId_ = entry.giftId;
  entryIndex_ = index;
  // The bound is the count the cell shows, even if a pet has brought more meanwhile.
  const std::int64_t shown = saleCell_ ? saleCell_->shownCount() : entry.giftNum;
  Node& tip = openDialog()->content();
  tip.require<ImageView>("itembg_tip").loadTexture(gift.giftTip);
  tip.require<ImageView>("item_icon").loadTexture(gift.giftIcon);
  tip.require<Text>("num_text").setString(std::to_string(shown));
  // Max: every one the cell shows.
  stepper_ = std::make_unique<QuantityStepper>(ctx_.director.scheduler(), tip, "total_text",
                                               QuantityChoice(gift.giftPrice, shown), [shown] { return shown; });
  ScreenContext::onClick(tip.require<Button>("btn_closetip"), [this] {
    ctx_.playButtonSound();
    closeDialog();
  });
  ScreenContext::onClick(tip.require<Button>("btn_sell"), [this] {
    ctx_.playButtonSound();
    sell(false);
  });
  ScreenContext::onClick(tip.require<Button>("btn_sellout"), [this] {
    ctx_.playButtonSound();
    sell(true);
  });
}

// The sale works on the count at the moment of the press (a pet may have raised it
// since the dialog opened); the core's sale action applies, saves and logs it.
void PackageScene::sell(bool all) {
  if (!stepper_) return;
  const QuantityChoice choice = stepper_->choice();
  const auto sold = ctx_.actions.sellGift(
      entryId_, entryIndex_, all ? std::nullopt : std::optional<std::int64_t>(choice.count()), choice.unitPrice());
  if (!sold) {
    closeDialog();
    rebuildActiveTab();
    return;
  }
  // Only a cell still listed shows the rest; a list rebuilt since the dialog opened is
  // rebuilt again below.
  bool cellListed = false;
  for (const auto& c : presentcell) cellListed = cellListed || c == saleCell_;
  if (cellListed && !sold->removed) saleCell_->showCount(sold->giftAfter);
  goldText_->setString(goldText(ctx_.GM.GoldCount));
  closeDialog();
  if (tab_ == Tab::Presents && (sold->removed || !cellListed)) refreshPresentListView();
  // The gold a sale earns is told as the day's reward is ("+30 gold").
  if (sold->goldAfter > sold->goldBefore)
    ctx_.bridge.showToast(DataManager::rewardNotice(sold->goldAfter - sold->goldBefore));
}

}  // namespace mirelux
