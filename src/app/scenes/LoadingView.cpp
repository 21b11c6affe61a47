#include "app/scenes/LoadingView.h"

#include <string>
#include <utility>

#include "app/kit/ScreenContext.h"
#include "app/layer/AwayDiaryPanel.h"
#include "core/DataManager.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/CompositeActions.h"
#include "engine/Director.h"
#include "engine/LoadingBar.h"
#include "engine/Resources.h"
#include "engine/SceneClasses.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Transition.h"

namespace mirelux {

LoadingView::LoadingView(ScreenContext& context)
    : Scene(context.visibleSize()),
      ctx_(context),
      director_(&context.director),
      directorAlive_(context.director.lifetime()) {
  setName(CLASS_NAME);
  // 1. The game state, the sound settings, the first-start flags and the event log are
  //    ready from here on, and the settlement's timer runs.
  ctx_.store.initGameState();

  // 2. The layout, stretched over the screen.
  auto root = ctx_.loadLayout(LAYOUT);
  addChild(root);
  bar_ = &root->require<LoadingBar>("LoadingBar");
  text_ = &root->require<Text>("text_loading");
  auto& cat = root->require<Sprite>("Sp_cat");

  // 3. The bar starts empty; 4. it steps every 0.05 s.
  bar_->setPercent(0);
  timer_ = ctx_.director.scheduler().scheduleRepeating(LoadingProgress::STEP_SECONDS, [this] { step(); });
  timerRunning_ = true;

  // 5. The cat walks on the spot for as long as the screen lasts.
  ctx_.resources().addSpriteSheet(CAT_SHEET);
  cat.runAction(RepeatForever::create(
      Animate::create(Animation::fromPattern(ctx_.resources(), CAT_FRAMES, 1, CAT_FRAME_COUNT, CAT_FRAME_SECONDS))));

  // 6. The quiet login: the host shows nothing when no player is logged in; a state it
  //    hands back replaces the game state, whenever it arrives.
  ctx_.store.login(2);
}

LoadingView::~LoadingView() {
  // Only while the director that runs the timer is still there; the context may be gone
  // by then, so the director is reached through the pointer kept at the start.
  if (timerRunning_ && !directorAlive_.expired()) director_->scheduler().cancel(timer_);
}

void LoadingView::step() {
  // After the first frame, so that it shows at once: the main island is made with the
  // game state open and its pictures are held while the bar fills.
  if (!island_ && !progress_.full()) {
    island_ = ctx_.classes.create("MainIsland");
    islandPictures_ = PictureHold(island_);
  }
  const int value = progress_.step();
  text_->setString(std::to_string(value) + "%");
  bar_->setPercent(value);
  if (progress_.full()) {
    // The music setting decides about the meow, not the sound setting.
    if (ctx_.musicData().music) ctx_.audio().playEffect(FULL_SOUND);
    ctx_.director.scheduler().cancel(timer_);
    timerRunning_ = false;
    // The first main island is not stored in the screen registry.
    ctx_.director.replaceScene(std::move(island_), Transition::tiledFadeBottomLeft(HANDOVER_SECONDS));
    // Back after a while: who came meanwhile, over the island as it appears.
    AwayDiaryPanel::showIfAway(ctx_);
  }
}

// The island is on the stage by now: its stage count keeps its pictures.
void LoadingView::onExit() { islandPictures_.release(); }

}  // namespace mirelux
