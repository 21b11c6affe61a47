#include "app/scenes/PackageScene.h"

#include <string>

#include "core/Capture.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/DataManager.h"
#include "core/PlayerActions.h"
#include "core/Registry.h"
#include "core/Trade.h"
#include "app/layer/SellTipLayer.h"
#include "app/layer/UseTipLayer.h"
#include "app/scenes/ItemCell.h"
#include "app/scenes/PresentCell.h"
#include "app/kit/ScreenKit.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {
constexpr int BACKDROP_Z = 10;
constexpr int DIALOG_Z = 11;

void diag(const std::string& text) { reg().console().diag(text); }
}  // namespace

// Spent entries go first; the removal reaches the state file with the next save.
PackageScene::PackageScene() : MusicData(ScreenKit::musicData()) {
  setName(CLASS_NAME);
  Trade::dropSpentEntries(reg().GM);
  initUI();
}

void PackageScene::initUI() {
  if (Director::current().isAndroid()) setBackKeyHandler([this] { onBackKey(); });

  root_ = ScreenKit::loadLayout(LAYOUT);
  addChild(root_);

  goldText_ = &root_->require<Text>("goldnum_text");
  goldText_->setString(std::to_string(reg().GM.GoldCount));
  btnClose_ = &root_->require<Button>("btn_close");
  btnThing_ = &root_->require<Button>("btn_thing");
  btnPresent_ = &root_->require<Button>("btn_present");
  itemList_ = &root_->require<ListView>("item_list");
  spTip_ = &root_->require<Sprite>("sp_tip");
  btnThing_->setEnabled(false);
  btnPresent_->setEnabled(true);

  registClickEvent();
  refreshListView();
}

void PackageScene::registClickEvent() {
  ScreenKit::onClick(*btnClose_, [this] {
    ScreenKit::playButtonSound();
    onClose();
  });
  ScreenKit::onClick(*btnPresent_, [this] {
    ScreenKit::playButtonSound();
    showPresents();
  });
  ScreenKit::onClick(*btnThing_, [this] {
    ScreenKit::playButtonSound();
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
  ScreenKit::switchTo("MainIsland");
  if (MusicData.music) Director::current().audio().rewindBackgroundMusic();
}

void PackageScene::onBackKey() { ScreenKit::switchTo("MainIsland"); }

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
  GameState& gm = reg().GM;
  showEmptyTip(gm.FoodData.empty(), NO_THINGS);
  Trade::sortFoodData(gm);
  for (size_t i = 0; i < gm.FoodData.size(); ++i) {
    if (reg().tables.ThingsTable.count(gm.FoodData[i].foodId) == 0) {
      diag("warehouse: FoodData entry " + std::to_string(i + 1) + " is food " + std::to_string(gm.FoodData[i].foodId) +
           ", which the things table does not know; it is not listed");
      continue;
    }
    auto c = std::make_shared<ItemCell>(i);
    itemList_->pushBackCustomItem(c);
    itemcell.push_back(c);
    ScreenKit::onClick(c->useButton(), [this, i] {
      ScreenKit::playButtonSound();
      openDialog(std::make_shared<UseTipLayer>());
      Using(i);
    });
  }
}

void PackageScene::refreshPresentListView() {
  tab_ = Tab::Presents;
  clearList();
  GameState& gm = reg().GM;
  showEmptyTip(gm.GiftsData.empty(), NO_PRESENTS);
  Trade::sortGiftsData(gm);
  for (size_t i = 0; i < gm.GiftsData.size(); ++i) {
    if (reg().tables.GiftsTable.count(gm.GiftsData[i].giftId) == 0) {
      diag("warehouse: GiftsData entry " + std::to_string(i + 1) + " is gift " + std::to_string(gm.GiftsData[i].giftId) +
           ", which the gifts table does not know; it is not listed");
      continue;
    }
    auto c = std::make_shared<PresentCell>(i);
    itemList_->pushBackCustomItem(c);
    presentcell.push_back(c);
    ScreenKit::onClick(c->sellButton(), [this, i, cell = std::weak_ptr<PresentCell>(c)] {
      ScreenKit::playButtonSound();
      openDialog(std::make_shared<SellTipLayer>());
      saleCell_ = cell.lock();
      Selling(i);
    });
  }
}

// ---------------------------------------------------------------- dialogs

void PackageScene::openDialog(std::shared_ptr<DialogLayer> layer) {
  closeDialog();
  backdrop_ = Sprite::create(BACKDROP);
  backdrop_->setScale(2);
  const Size screen = Director::current().visibleSize();
  backdrop_->setPosition(screen.width / 2, screen.height / 2);
  addChild(backdrop_, BACKDROP_Z);
  dialog_ = std::move(layer);
  addChild(dialog_, DIALOG_Z);
  setListEnabled(false);
}

void PackageScene::closeDialog() {
  if (dialog_) dialog_->removeFromParent();
  dialog_.reset();
  if (backdrop_) backdrop_->removeFromParent();
  backdrop_.reset();
  saleCell_.reset();
  quantity_.reset();
  setListEnabled(true);
}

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
  if (index >= reg().GM.FoodData.size()) {
    diag("warehouse: FoodData has no entry at position " + std::to_string(index + 1) + "; nothing to use");
    closeDialog();
    rebuildActiveTab();
    return;
  }
  const FoodEntry entry = reg().GM.FoodData.at(index);
  const ThingRecord& thing = reg().tables.ThingsTable.at(entry.foodId);
  entryId_ = entry.foodId;
  entryIndex_ = index;
  Node& tip = dialog_->content();
  tip.require<ImageView>("itembg_tip").loadTexture(thing.thingsTip);
  tip.require<ImageView>("item_icon").loadTexture(thing.thingsIcon);
  tip.require<Text>("num_text").setString(std::to_string(entry.foodNum));
  ScreenKit::onClick(tip.require<Button>("btn_cancel"), [this] {
    ScreenKit::playButtonSound();
    closeDialog();
  });
  ScreenKit::onClick(tip.require<Button>("btn_confirm"), [this] {
    ScreenKit::playButtonSound();
    confirmUse();
  });
}

// One unit into the cat box (the core's put-food action: the unit leaves FoodData, the
// timeline is drawn anew from now, saved and logged), then on to the own island.
void PackageScene::confirmUse() {
  const auto used = reg().actions->putFood(entryId_, entryIndex_);
  closeDialog();
  rebuildActiveTab();
  if (used) ScreenKit::switchTo("OwnIsland");
}

// ---------------------------------------------------------------- gift sale dialog

void PackageScene::Selling(size_t index) {
  if (index >= reg().GM.GiftsData.size()) {
    diag("warehouse: GiftsData has no entry at position " + std::to_string(index + 1) + "; nothing to sell");
    closeDialog();
    rebuildActiveTab();
    return;
  }
  const GiftEntry entry = reg().GM.GiftsData.at(index);
  const GiftRecord& gift = reg().tables.GiftsTable.at(entry.giftId);
  entryId_ = entry.giftId;
  entryIndex_ = index;
  // The bound is the count the cell shows, even if a pet has brought more meanwhile.
  const std::int64_t shown = saleCell_ ? saleCell_->shownCount() : entry.giftNum;
  quantity_.emplace(gift.giftPrice, shown);
  Node& tip = dialog_->content();
  tip.require<ImageView>("itembg_tip").loadTexture(gift.giftTip);
  tip.require<ImageView>("item_icon").loadTexture(gift.giftIcon);
  tip.require<Text>("num_text").setString(std::to_string(shown));
  showSaleQuantity();

  // The quantity buttons are silent.
  ScreenKit::onClick(tip.require<Button>("btn_add"), [this] {
    quantity_->add();
    showSaleQuantity();
  });
  ScreenKit::onClick(tip.require<Button>("btn_reduce"), [this] {
    quantity_->reduce();
    showSaleQuantity();
  });
  ScreenKit::onClick(tip.require<Button>("btn_closetip"), [this] {
    ScreenKit::playButtonSound();
    closeDialog();
  });
  ScreenKit::onClick(tip.require<Button>("btn_sell"), [this] {
    ScreenKit::playButtonSound();
    sell(false);
  });
  ScreenKit::onClick(tip.require<Button>("btn_sellout"), [this] {
    ScreenKit::playButtonSound();
    sell(true);
  });
}

void PackageScene::showSaleQuantity() {
  Node& tip = dialog_->content();
  tip.require<Text>("count_text").setString(std::to_string(quantity_->count()));
  tip.require<Text>("total_text").setString(std::to_string(quantity_->total()));
}

// The sale works on the count at the moment of the press (a pet may have raised it
// since the dialog opened); the core's sale action applies, saves and logs it.
void PackageScene::sell(bool all) {
  const auto sold = reg().actions->sellGift(entryId_, entryIndex_,
                                            all ? std::nullopt : std::optional<std::int64_t>(quantity_->count()),
                                            quantity_->unitPrice());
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
  goldText_->setString(std::to_string(reg().GM.GoldCount));
  closeDialog();
  if (tab_ == Tab::Presents && (sold->removed || !cellListed)) refreshPresentListView();
}

}  // namespace mirelux
