/*
 * Binds a screen to the services it uses, taken once from the registry and the director, and adds
 * the actions screens share. Most members are references to objects owned elsewhere; the context
 * itself owns just the record of presents seen. Audio, resources and sizes are asked of the
 * director at each call, and the sound and music switches are read at each playback, so a change
 * takes effect at the next one.
 */
#include "app/kit/ScreenContext.h"

#include "app/kit/PresentsSeen.h"
#include "core/Registry.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/PlatformError.h"
#include "engine/SceneClasses.h"
#include "engine/Transition.h"

namespace mirelux {

namespace {
// Turns a registry slot into a plain reference. An empty slot throws with the name of the part, so
// a context is never built over a null service.
template <class T>
T& filled(const std::unique_ptr<T>& part, const char* name) {
  if (!part) throw PlatformError(std::string("the screens need the registry filled first: it has no ") + name);
  return *part;
}
}  // namespace

ScreenContext::ScreenContext(Registry& r, Director& director, SceneClasses& classes)
    : director(director),
      classes(classes),
      GM(r.GM),
      tables(r.tables),
      store(filled(r.dataManager, "store")),
      actions(filled(r.actions, "player actions")),
      capture(filled(r.capture, "timeline generator")),
      syncManager(filled(r.syncManager, "settlement")),
      analyse(filled(r.analyse, "analysis generator")),
      awayWatch(filled(r.awayWatch, "away watch")),
      bridge(r.bridge),
      myGM(r.myGM),
      d(r.d),
      clock(r.clock()),
      console(r.console()),
      music_(r.MusicData),
      presentsSeen_(std::make_unique<PresentsSeen>(r.services.storage, r.console())) {}

// Defined here because destroying the unique_ptr needs the complete PresentsSeen, which the header
// only declares.
ScreenContext::~ScreenContext() = default;

Audio& ScreenContext::audio() const { return director.audio(); }
Resources& ScreenContext::resources() const { return director.resources(); }
Size ScreenContext::visibleSize() const { return director.visibleSize(); }
bool ScreenContext::isAndroid() const { return director.isAndroid(); }

std::shared_ptr<Node> ScreenContext::loadLayout(const std::string& fileName) const {
  auto root = LayoutLoader::load(resources(), fileName);
  fitToScreen(*root, visibleSize());
  return root;
}

MusicSettings& ScreenContext::musicData() const {
  // music_ refers to the registry's own optional, so the settings made here are seen by everyone
  // who reads them there.
  if (!music_) music_.emplace();
  return *music_;
}

void ScreenContext::playButtonSound() const {
  if (musicData().sound) audio().playEffect(BUTTON_SOUND);
}

void ScreenContext::playMusicIfOn() const {
  if (musicData().music) audio().playBackgroundMusic(MUSIC, true);
}

void ScreenContext::onClick(Button& button, std::function<void()> fn) {
  button.addClickEventListener([fn = std::move(fn)](Widget&) { fn(); });
}

std::shared_ptr<Scene> ScreenContext::switchTo(const std::string& className, const std::vector<std::any>& args) const {
  // Created first: if this throws, the registry entry and the running screen stay as they were.
  ScenePtr next = classes.create(className, args);
  // A scene that is not a RegisteredScreen is still shown, but gets no entry under its name.
  if (auto screen = std::dynamic_pointer_cast<RegisteredScreen>(next)) myGM.set(className, screen);
  director.replaceScene(next, Transition::fade(SWITCH_SECONDS));
  return next;
}

}  // namespace mirelux
