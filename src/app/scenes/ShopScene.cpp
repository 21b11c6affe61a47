#include "app/scenes/ShopScene.h"

#include <string>

#include "app/kit/GoldText.h"
#include "app/kit/PresentsSeen.h"
#include "app/kit/QuantityStepper.h"
#include "app/kit/ScreenContext.h"
#include "app/kit/ScreenParams.h"
#include "app/layer/BuyGoldTipLayer.h"
#include "app/layer/BuySuccessLayer.h"
#include "app/layer/BuyTipLayer.h"
#include "app/scenes/PackageScene.h"
#include "app/scenes/ShopCell.h"
#include "base/Clock.h"
#include "core/ConfigTables.h"
#include "core/DataManager.h"
#include "core/GameState.h"
#include "core/PlayerActions.h"
#include "core/Preferences.h"
#include "core/Trade.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

ShopScene::ShopScene(ScreenContext& context, const std::vector<std::any>& args)
    : Scene(context.visibleSize()), ctx_(context), MusicData(context.musicData()) {
  setName(CLASS_NAME);
  const ScreenParams params = ScreenParams::fromArgs(args, CLASS_NAME);
  initUI();
  callBack = params.callBack;
}

void ShopScene::initUI() {
  setBackKeyHandler([this] { onBackKey(); });

  root_ = ctx_.loadLayout(LAYOUT);
  addChild(root_);
  dialogs_ = DialogStack::create(ctx_.resources());
  dialogs_->setContentSize(contentSize());
  addChild(dialogs_, DialogStack::Z);

  goldText_ = &root_->require<Text>("goldnum_text");
  goldText_->setString(goldText(ctx_.GM.GoldCount));
  btnClose_ = &root_->require<Button>("btn_close");
  shopList_ = &root_->require<ListView>("shop_list");
  registClickEvent();
  refreshListView();
}

void ShopScene::registClickEvent() {
  ScreenContext::onClick(*btnClose_, [this] {
    ctx_.playButtonSound();
    onClose();
  });
}

// Things 1, 2, 3, … as long as the table has the id: the list stops at the first gap.
void ShopScene::refreshListView() {
  const auto& things = ctx_.tables.ThingsTable;
  for (std::int64_t id = 1; things.count(id) != 0; ++id) {
    auto c = std::make_shared<ShopCell>(ctx_, id);
    shopList_->pushBackCustomItem(c);
    cell[id] = c;
    ScreenContext::onClick(c->buyButton(), [this, id] {
      ctx_.playButtonSound();
      openDialog(std::make_shared<BuyTipLayer>(ctx_));
      setShopEnabled(false);
      Buying(id);
    });
  }
}

void ShopScene::refreshGold() { goldText_->setString(goldText(ctx_.GM.GoldCount)); }

void ShopScene::onClose() {
  if (callBack) {
    callBack();
    return;
  }
  ctx_.switchTo("MainIsland");
  // The preference store's "music" key (false when absent) asks for the sea music from
  // its start.
  Preferences* d = ctx_.d;
  if (d && d->getBool(MUSIC_PREFERENCE).value_or(false)) ctx_.audio().rewindBackgroundMusic();
}

// Android's back key always leads to the main island, dialog or not; on a desktop,
// Escape closes an open dialog first and otherwise closes the shop as its button does.
void ShopScene::onBackKey() {
  if (ctx_.isAndroid()) {
    ctx_.switchTo("MainIsland");
  } else if (!dialogs_->empty()) {
    closeAll();
  } else {
    onClose();
  }
}

// ---------------------------------------------------------------- dialogs

void ShopScene::openDialog(std::shared_ptr<DialogLayer> layer) {
  dialogs_->clear();
  dialogs_->push(std::move(layer), DialogLayer::overBackdrop(ctx_));
}

// A notice takes the dialog's place; the backdrop stays.
void ShopScene::replaceDialog(std::shared_ptr<DialogLayer> layer) {
  dialogs_->replaceTop(std::move(layer), DialogLayer::overBackdrop(ctx_));
}

DialogLayer* ShopScene::openDialog() const { return dynamic_cast<DialogLayer*>(dialogs_->top()); }

Node& ShopScene::dialogContent() const { return openDialog()->content(); }

void ShopScene::closeAll() {
  dialogs_->clear();
  stepper_.reset();
  setShopEnabled(true);
}

void ShopScene::setShopEnabled(bool enabled) {
  shopList_->setEnabled(enabled);
  btnClose_->setEnabled(enabled);
}

void ShopScene::Buying(std::int64_t thingId) {
  const ThingRecord& thing = ctx_.tables.ThingsTable.at(thingId);
  thingId_ = thingId;
  Node& tip = dialogContent();
  tip.require<ImageView>("itembg_tip").loadTexture(thing.thingsTip);
  tip.require<ImageView>("item_icon").loadTexture(thing.thingsIcon);
  // Max: as many as the gold pays for, within 1 … 99.
  const QuantityChoice choice(thing.thingsPrice, MOST_UNITS);
  stepper_ = std::make_unique<QuantityStepper>(ctx_.director.scheduler(), tip, "allprice_text", choice,
                                               [this, choice] { return choice.affordable(ctx_.GM.GoldCount); });
  ScreenContext::onClick(tip.require<Button>("btn_nobuy"), [this] {
    ctx_.playButtonSound();
    closeAll();
  });
  ScreenContext::onClick(tip.require<Button>("btn_buy"), [this] {
    ctx_.playButtonSound();
    buy();
  });
}

// The purchase is one action of the core (applied, saved, logged); the shop shows it.
void ShopScene::buy() {
  if (!stepper_) return;
  const QuantityChoice choice = stepper_->choice();
  const auto bought = ctx_.actions.buyFood(thingId_, choice.count(), choice.total());
  stepper_.reset();
  if (!bought) {
    replaceDialog(std::make_shared<BuyGoldTipLayer>(ctx_));
    BuyGoldTip();
    return;
  }
  refreshGold();
  replaceDialog(std::make_shared<BuySuccessLayer>(ctx_));
  BuySuccess();
}

// Both notices lead to the warehouse: marked, as the main island's is, while presents
// wait there that its presents list has not shown.
void ShopScene::markNewPresents(Node& notice) const {
  notice.require<Sprite>("sp_newpresent").setVisible(ctx_.presentsSeen().anyNew(ctx_.GM));
}

void ShopScene::BuyGoldTip() {
  markNewPresents(dialogContent());
  ScreenContext::onClick(dialogContent().require<Button>("btn_ok"), [this] {
    ctx_.playButtonSound();
    closeAll();
  });
  // The way to more gold: the warehouse's presents, ready to sell.
  ScreenContext::onClick(dialogContent().require<Button>("btn_gosell"), [this] {
    ctx_.playButtonSound();
    if (auto* warehouse = dynamic_cast<PackageScene*>(ctx_.switchTo("PackageScene").get())) warehouse->showPresents();
  });
}

void ShopScene::BuySuccess() {
  Node& notice = dialogContent();
  markNewPresents(notice);
  ScreenContext::onClick(notice.require<Button>("btn_stillbuy"), [this] {
    ctx_.playButtonSound();
    closeAll();
  });
  // Silent: the warehouse comes at once.
  ScreenContext::onClick(notice.require<Button>("btn_gock"), [this] { ctx_.switchTo("PackageScene"); });
}

}  // namespace mirelux
