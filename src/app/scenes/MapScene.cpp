#include "app/scenes/MapScene.h"

#include "app/kit/ScreenContext.h"
#include "app/kit/ScreenParams.h"
#include "core/DataManager.h"
#include "engine/Button.h"

namespace mirelux {

MapScene::MapScene(ScreenContext& context, const std::vector<std::any>& args)
    : Scene(context.visibleSize()), ctx_(context), MusicData(context.musicData()) {
  setName(CLASS_NAME);
  // The sea music starts again on every entry (also when it is playing already).
  ctx_.playMusicIfOn();
  callBack = ScreenParams::fromArgs(args, CLASS_NAME).callBack;
  // The back key, and Escape on a desktop.
  setBackKeyHandler([this] { onBackKey(); });

  auto root = ctx_.loadLayout(LAYOUT);
  addChild(root);
  // Each island answers as its label does.
  for (const char* name : {"btn_main", "btn_mainisland"})
    ScreenContext::onClick(root->require<Button>(name), [this] {
      ctx_.playButtonSound();
      ctx_.switchTo("MainIsland");
    });
  for (const char* name : {"btn_own", "btn_ownisland"})
    ScreenContext::onClick(root->require<Button>(name), [this] {
      ctx_.playButtonSound();
      if (ctx_.store.isUserLogin() == 1)
        ctx_.switchTo("OwnIsland");
      else
        ctx_.store.login(0);
    });
}

// Each press acts at once: back along the return action, or to the main island.
void MapScene::onBackKey() {
  if (callBack)
    callBack();
  else
    ctx_.switchTo("MainIsland");
}

}  // namespace mirelux
