#include "app/scenes/OwnIsland.h"

#include <algorithm>

#include "app/kit/GoldText.h"
#include "app/kit/ScreenContext.h"
#include "app/kit/ScreenParams.h"
#include "app/layer/AwayDiaryPanel.h"
#include "app/layer/FeedingLayer.h"
#include "app/layer/PetInfoLayer.h"
#include "base/Clock.h"
#include "base/Console.h"
#include "core/Capture.h"
#include "core/ConfigTables.h"
#include "core/DataManager.h"
#include "core/GameState.h"
#include "core/HostBridge.h"
#include "core/PlayerActions.h"
#include "core/ScreenGeometry.h"
#include "core/ScreenRegistry.h"
#include "core/SyncManager.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/CompositeActions.h"
#include "engine/DialogStack.h"
#include "engine/Director.h"
#include "engine/MotionActions.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace mirelux {

namespace {
// The pet panels lie above the food choice, whichever opened first.
constexpr int PET_INFO_LAYER = 1;

// The way back from the shop and the map: a new own island, showing the state of then.
// The island that hands it over is gone by then; the context is not.
std::function<void()> backToOwnIsland(ScreenContext& context) {
  return [&context] { context.switchTo(OwnIsland::CLASS_NAME); };
}
}  // namespace

OwnIsland::OwnIsland(ScreenContext& context)
    : Scene(context.visibleSize()), ctx_(context), MusicData(context.musicData()) {
  setName(CLASS_NAME);
  BoxImgTable = {
      {1, "CatBox_normal.png"}, {2, "CatBox_high.png"}, {3, "CatBox_catfood.png"}, {4, "CatBox_dogfood.png"}};
  initUI();
  // Right from the first frame: the state of now (a pass like the settlement's own,
  // which credits what has happened by now once).
  refreshUI(ctx_.syncManager.syncFromFate(ctx_.syncManager.now()));
}

void OwnIsland::initUI() {
  root_ = ctx_.loadLayout(LAYOUT);
  addChild(root_);
  // In the layout's own points, as the dialogs are placed.
  dialogs_ = DialogStack::create(ctx_.resources());
  dialogs_->setContentSize(root_->contentSize());
  root_->addChild(dialogs_, DialogStack::Z);
  btnCatbox_ = &root_->require<Button>("btn_catbox");
  goldText_ = &root_->require<Text>("goldnum_text");
  showGold();
  installSwipe();
  startGulls();
  crabWalk();
  bindPlaces();
  registClickEvent();
  // The back key, and Escape on a desktop.
  setBackKeyHandler([this] { onBackKey(); });
}

// Android's back key closes what lies on top first (the newest pet information, then the
// food choice, as its cancel does) and otherwise leads to the main island, as the swipe does.
void OwnIsland::onBackKey() {
  if (!dialogs_->handleBack()) ctx_.switchTo("MainIsland");
}

// A watcher over the whole screen that consumes nothing: a finger moved more than 15
// points to the right leads to the main island, wherever it began.
void OwnIsland::installSwipe() {
  TouchWatcher w;
  w.began = [this](const Touch& t) { touchStartX_ = t.location.x; };
  w.ended = [this](const Touch& t) {
    if (t.location.x - touchStartX_ > SWIPE_POINTS) ctx_.switchTo("MainIsland");
  };
  addTouchWatcher(std::move(w));
}

void OwnIsland::startGulls() {
  struct Gull {
    const char *node, *sheet, *frames;
  };
  for (const Gull& g : {Gull{"sp_mew1", "mew.plist", "mew%d.png"}, Gull{"sp_mew2", "mew2.plist", "mew1_%d.png"}}) {
    ctx_.resources().addSpriteSheet(g.sheet);
    root_->require<Sprite>(g.node).runAction(RepeatForever::create(
        Animate::create(Animation::fromPattern(ctx_.resources(), g.frames, 1, 5, GULL_FRAME_SECONDS))));
  }
}

// Once, when the screen is built: 80 points to the left and back.
void OwnIsland::crabWalk() {
  root_->require<Sprite>("sp_crab").runAction(Sequence::create(
      {MoveBy::create(CRAB_LEG_SECONDS, {-CRAB_SHIFT, 0}), MoveBy::create(CRAB_LEG_SECONDS, {CRAB_SHIFT, 0})}));
}

void OwnIsland::bindPlaces() {
  for (int p = 1; p <= PLACES; ++p) {
    const std::string n = std::to_string(p);
    Sprite& pet = root_->require<Sprite>("sp_pos" + n);
    pet.setVisible(false);
    PosTable[static_cast<size_t>(p - 1)] = &pet;
    Button& place = root_->require<Button>("btn_pos" + n);
    place.setTag(p);
    place.addClickEventListener([this](Widget& w) { showPetInfoLayer(static_cast<Button&>(w)); });
  }
}

void OwnIsland::registClickEvent() {
  ScreenContext::onClick(*btnCatbox_, [this] { onCatbox(); });
  ScreenContext::onClick(root_->require<Button>("btn_map"), [this] { toMap(); });
  ScreenContext::onClick(root_->require<Button>("btn_book"), [this] { openPetBook(); });
  ScreenContext::onClick(root_->require<Button>("btn_diary"), [this] {
    ctx_.playButtonSound();
    AwayDiaryPanel::showWeek(ctx_);
  });
}

// The cat box makes no sound; with no food owned it leads straight to the shop.
void OwnIsland::onCatbox() {
  if (!ctx_.GM.FoodData.empty()) {
    Feeding();
    return;
  }
  ctx_.console.line(NO_FOOD_LINE);
  ctx_.switchTo("ShopScene", ScreenParams{backToOwnIsland(ctx_)}.toArgs());
}

void OwnIsland::toMap() {
  ctx_.playButtonSound();
  ctx_.switchTo("MapScene", ScreenParams{backToOwnIsland(ctx_)}.toArgs());
}

// The host's pet book gets every pet of the pets table with what the player has met; the
// island stays as it is underneath.
void OwnIsland::openPetBook() {
  ctx_.playButtonSound();
  const std::string list = ctx_.store.getPetList().dump();
  ctx_.bridge.openPetBooks(list, [&console = ctx_.console] { console.line("OwnIsland>>>>>pet book closed"); });
}

void OwnIsland::onExit() { ctx_.myGM.clearIf(CLASS_NAME, this); }

// ---------------------------------------------------------------- showing a state

void OwnIsland::showGold() { goldText_->setString(goldText(ctx_.GM.GoldCount)); }

void OwnIsland::refreshUI(const std::optional<StateSnapshot>& state) {
  showGold();
  if (!state) return;
  curState = state;
  if (state->catbox.state)
    loadTextureForCatbox(state->catbox.foodId);
  else
    FoodUseOutForCatbox();
  for (int p = 1; p <= PLACES; ++p) {
    const PlaceSnapshot& place = state->place(p);
    if (place.state)
      petComeToIsland(p, place.petId);
    else
      petLeaveFromIsland(p, place.petId);
  }
}

// A pet shows as its still picture at the first refresh that sees it and moves from the
// next one on; every later refresh starts its loop afresh.
void OwnIsland::petComeToIsland(int place, std::int64_t petId) {
  Sprite& sprite = *PosTable.at(static_cast<size_t>(place - 1));
  sprite.stopAllActions();
  const auto& pets = ctx_.tables.PetsTable;
  auto it = pets.find(petId);
  if (it == pets.end()) {
    ctx_.console.diag("OwnIsland: place " + std::to_string(place) + " holds pet " + std::to_string(petId) +
                      ", which the pets table does not know; the place is shown empty");
    sprite.setVisible(false);
    return;
  }
  const PetRecord& pet = it->second;
  if (!sprite.isVisible()) {
    sprite.setTexture(pet.petDesc);
    sprite.setVisible(true);
    return;
  }
  ctx_.resources().addSpriteSheet(pet.Plist);
  sprite.runAction(RepeatForever::create(Animate::create(Animation::fromPattern(
      ctx_.resources(), pet.framesName, 1, static_cast<int>(pet.petFrames), PET_FRAME_SECONDS))));
}

void OwnIsland::petLeaveFromIsland(int place, std::int64_t) {
  Sprite& sprite = *PosTable.at(static_cast<size_t>(place - 1));
  sprite.setVisible(false);
  sprite.stopAllActions();
}

void OwnIsland::loadTextureForCatbox(std::int64_t foodId) {
  auto it = BoxImgTable.find(foodId);
  const std::string& picture = it == BoxImgTable.end() ? std::string(OTHER_FOOD_BOX) : it->second;
  btnCatbox_->loadTextures(picture, picture);
}

void OwnIsland::FoodUseOutForCatbox() { btnCatbox_->loadTextures(EMPTY_BOX, EMPTY_BOX); }

// ---------------------------------------------------------------- the food choice

void OwnIsland::Feeding() {
  const auto& foods = ctx_.GM.FoodData;
  if (foods.empty() || feeding_) return;
  // The list may have been replaced since the last opening (a login hands over a new
  // game state): a position it no longer has starts again at the first food.
  if (curSel < 1 || curSel > static_cast<int>(foods.size())) curSel = 1;

  const Size layout = root_->contentSize();
  DialogStack::Options over;
  auto backdrop = Sprite::create(ctx_.resources(), BACKDROP);
  backdrop->setPosition(layout.width / 2, layout.height / 2);
  backdrop->setScale(BACKDROP_SCALE);
  over.backdrop = backdrop;
  // However it closes (cancel, confirm, the back key), the box answers again.
  over.onClosed = [this] {
    feeding_.reset();
    btnCatbox_->setEnabled(true);
  };

  btnCatbox_->setEnabled(false);

  feeding_ = std::make_shared<FeedingLayer>(ctx_.resources());
  feeding_->setPosition(layout.width / 2, layout.height / 2);
  feeding_->setScale(FEEDING_SCALE);
  dialogs_->push(feeding_, std::move(over));

  Node& dialog = feeding_->root();
  ScreenContext::onClick(dialog.require<Button>("btn_left"), [this] { pageFood(-1); });
  ScreenContext::onClick(dialog.require<Button>("btn_right"), [this] { pageFood(+1); });
  ScreenContext::onClick(dialog.require<Button>("btn_cancel"), [this] { closeFeeding(); });
  ScreenContext::onClick(dialog.require<Button>("btn_confirm"), [this] { confirmFeeding(); });
  showSelectedFood();
  const bool arrows = foods.size() > 1;
  dialog.require<Button>("btn_left").setVisible(arrows);
  dialog.require<Button>("btn_right").setVisible(arrows);
}

void OwnIsland::showSelectedFood() {
  const FoodEntry& food = ctx_.GM.FoodData.at(static_cast<size_t>(curSel - 1));
  const auto& things = ctx_.tables.ThingsTable;
  auto it = things.find(food.foodId);
  Sprite& icon = feeding_->root().require<Sprite>("food_icon");
  Sprite& name = feeding_->root().require<Sprite>("des_icon");
  // A food the things table does not know has no pictures: the plate stays empty
  // rather than show another food's.
  const bool known = it != things.end();
  icon.setVisible(known);
  name.setVisible(known);
  if (!known) {
    ctx_.console.diag("OwnIsland: the food " + std::to_string(food.foodId) +
                      " of the warehouse is not in the things table; its pictures cannot be shown");
    return;
  }
  icon.setTexture(it->second.thingsIcon);
  name.setTexture(it->second.thingsName);
}

// Right goes forward and wraps to the first; left goes back and wraps to the last.
void OwnIsland::pageFood(int step) {
  const int n = static_cast<int>(ctx_.GM.FoodData.size());
  if (n == 0) return;
  curSel = (curSel - 1 + step + n) % n + 1;
  showSelectedFood();
}

void OwnIsland::closeFeeding() {
  if (feeding_) dialogs_->remove(feeding_.get());
}

// One unit of the chosen food goes into the box (the core's put-food action: the unit
// leaves the warehouse, the timeline is drawn anew from this second, saved and logged);
// the box shows it at once, the places follow at the settlement's next tick.
void OwnIsland::confirmFeeding() {
  auto& foods = ctx_.GM.FoodData;
  if (curSel < 1 || curSel > static_cast<int>(foods.size())) {
    closeFeeding();
    return;
  }
  const size_t at = static_cast<size_t>(curSel - 1);
  const std::int64_t foodId = foods[at].foodId;
  closeFeeding();
  const auto used = ctx_.actions.putFood(foodId, at);
  if (!used) return;
  // On an island nobody visits yet the places stay empty for a while: say so, so the
  // player does not take it for a failure.
  if (!anyPetShown()) ctx_.bridge.showToast(PETS_COME_LATER);
  loadTextureForCatbox(foodId);
  if (used->removed) {
    if (foods.empty())
      curSel = 0;
    else if (curSel > static_cast<int>(foods.size()))
      curSel = 1;
  }
}

bool OwnIsland::anyPetShown() const {
  if (!curState) return false;
  for (int place = 1; place <= PLACES; ++place)
    if (curState->place(place).petId != 0) return true;
  return false;
}

// ---------------------------------------------------------------- pet information

void OwnIsland::showPetInfoLayer(Button& placeButton) {
  const int place = placeButton.tag();
  if (!curState || place < 1 || place > PLACES) return;
  const std::int64_t petId = curState->place(place).petId;
  if (petId == 0) return;
  const auto& pets = ctx_.tables.PetsTable;
  auto it = pets.find(petId);
  if (it == pets.end()) {
    ctx_.console.diag("OwnIsland: no information for pet " + std::to_string(petId) +
                      ", which the pets table does not know");
    return;
  }
  auto panel = std::make_shared<PetInfoLayer>(ctx_.resources());
  panel->root().require<Sprite>("sp_img").setTexture(it->second.petImage);
  panel->root().require<Sprite>("sp_text").setTexture(it->second.petText);
  const Size screen = ctx_.visibleSize();
  const PanelPlace where = petInfoPlace(screen.width, screen.height);
  panel->setPosition(where.x, where.y);
  PetInfoLayer* raw = panel.get();
  ScreenContext::onClick(panel->root().require<Button>("btn_return"), [this, raw] { dialogs_->remove(raw); });
  // No backdrop: the island around the panel stays in play.
  DialogStack::Options loose;
  loose.modal = false;
  loose.layer = PET_INFO_LAYER;
  loose.onClosed = [this, raw] { std::erase_if(petInfos_, [raw](const auto& p) { return p.get() == raw; }); };
  petInfos_.push_back(panel);
  dialogs_->push(panel, std::move(loose));
}

}  // namespace mirelux
