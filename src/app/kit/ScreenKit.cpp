/*
 * Offers the shared screen actions as static functions that need no context object. Each call
 * looks up the global registry, the current director or the shared screen classes anew, so these
 * must be set up before the first use.
 */
#include "app/kit/ScreenKit.h"

#include "engine/Button.h"

#include "core/Registry.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneClasses.h"
#include "engine/Transition.h"

namespace mirelux {

std::shared_ptr<Node> ScreenKit::loadLayout(const std::string& fileName) {
  auto root = LayoutLoader::load(fileName);
  fitToScreen(*root);
  return root;
}

MusicSettings& ScreenKit::musicData() {
  Registry& r = reg();
  // Filled on first use and kept in the registry, so later calls return the same settings and
  // changes to them last.
  if (!r.MusicData) r.MusicData.emplace();
  return *r.MusicData;
}

void ScreenKit::playButtonSound() {
  if (musicData().sound) Director::current().audio().playEffect(BUTTON_SOUND);
}

void ScreenKit::playMusicIfOn() {
  if (musicData().music) Director::current().audio().playBackgroundMusic(MUSIC, true);
}

void ScreenKit::onClick(Button& button, std::function<void()> fn) {
  button.addClickEventListener([fn = std::move(fn)](Widget&) { fn(); });
}

std::shared_ptr<Scene> ScreenKit::switchTo(const std::string& className, const std::vector<std::any>& args) {
  ScenePtr next = SceneClasses::shared().create(className, args);
  // The new screen is entered in the registry before the director is told to replace the running
  // one, so a lookup by name during the switch already finds it.
  if (auto screen = std::dynamic_pointer_cast<RegisteredScreen>(next)) reg().myGM.set(className, screen);
  Director::current().replaceScene(next, Transition::fade(SWITCH_SECONDS));
  return next;
}

}  // namespace mirelux
