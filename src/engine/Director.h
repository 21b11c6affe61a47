#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/DesignSize.h"
#include "engine/ErrorHandler.h"
#include "engine/FrameScheduler.h"
#include "engine/Geometry.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "engine/Transition.h"

namespace mirelux {

class Canvas;
class DrawList;
class FrameDamage;

// The frame loop and the stage. The program that runs the game owns its director and
// hands it down to whatever needs it; nothing reaches it through a global.
//
// Each frame (`frame(dt)`), in this order:
//   1. the queued input is dispatched: touches, the back key, background/foreground;
//   2. the timers run (`scheduler`);
//   3. the frame hooks run (the game pumps its HTTP completions there);
//   4. the actions of every node on the stage advance, and a running transition;
//   5. a pending screen switch is applied (never in the middle of a handler).
// Drawing (`draw`) is separate: the window draws only when something changed
// (`needsDraw`: a property set, a picture loaded, a node added or removed, a transition
// running, an input event), and sleeps while the stage is idle; a headless run draws
// only for a screenshot. Every callback runs inside one of these steps; anything one throws goes
// to the director's error reporter (`errors`) and the frame goes on.
//
// Coordinates: the design canvas is 750 points wide; its visible height follows the
// screen's aspect (1334 for a 750 × 1334 frame). Origin at the lower left.
class Director {
 public:
  static constexpr Size DESIGN_SIZE = mirelux::DESIGN_SIZE;
  enum class TouchPhase { Began, Moved, Ended, Cancelled };

  // `framePixels`: the screen (window or offscreen picture) in pixels.
  explicit Director(Size framePixels = DESIGN_SIZE);
  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  // Expires when the director starts to go: a node that may outlive its director (a
  // screen kept by the game, the host's panels) checks it before it touches the
  // director's timers or stage.
  std::weak_ptr<const void> lifetime() const { return alive_; }

  // Screens. replaceScene takes effect at the end of the current (or next) frame.
  void runWithScene(ScenePtr scene) { replaceScene(std::move(scene), Transition::none()); }
  void replaceScene(ScenePtr scene, Transition t = Transition::none());
  // The scene showing, or coming in during a transition (nullptr before the first).
  Scene* runningScene() const { return running_.get(); }
  ScenePtr runningScenePtr() const { return running_; }
  Scene* outgoingScene() const { return outgoing_.get(); }
  bool inTransition() const { return outgoing_ != nullptr; }
  bool hasPendingScene() const { return pending_.has_value(); }
  // Drawn above the screen and asked first for touches, across screen switches (the
  // desktop host's panels live here). It always counts as on the stage.
  Node& overlay() { return *overlay_; }

  // Size.
  Size frameSize() const { return frame_; }
  Size visibleSize() const { return visible_; }
  double pixelsPerPoint() const { return frame_.width / DESIGN_SIZE.width; }
  // A pixel of the frame (origin top left) in design points.
  Vec2 pixelToDesign(Vec2 pixel) const;

  FrameScheduler& scheduler() { return scheduler_; }
  // Where everything that escapes a callback of this director is reported; its owner
  // installs the handler (`errors().setHandler(…)`).
  ErrorReporter& errors() { return errors_; }
  // The pictures, sprite sheets, search paths and text measure of this director's
  // screens: the nodes it shows are made with it (Sprite::create(director.resources(), …)).
  Resources& resources() { return resources_; }
  const Resources& resources() const { return resources_; }
  Audio& audio() { return *audio_; }
  // The backend's audio (the director's own silent recorder is used until then).
  void setAudio(Audio* a) { audio_ = a ? a : &silent_; }

  // The system the game runs on: "android" makes the screens take their Android variant.
  void setPlatformName(std::string name) { platform_ = std::move(name); }
  bool isAndroid() const { return platform_ == "android"; }

  // Input, queued for the next frame.
  void postTouch(TouchPhase phase, Vec2 designPoint);
  void postBackKey();
  void postEnterBackground();
  void postEnterForeground();
  // Who hears going to the background and coming back (the application base).
  void setAppStateHandlers(std::function<void()> background, std::function<void()> foreground);

  int addFrameHook(std::function<void(double dt)> hook);
  void removeFrameHook(int id);

  // One frame of dt seconds, without drawing.
  void frame(double dt);
  // Draws the stage as it stands, whole (and clears the change marks).
  void draw(Canvas& canvas);
  // Draws the stage onto a canvas that keeps its picture from one draw to the next (the
  // window's kept frame, the page's canvas, the headless picture): only the areas where
  // this frame differs from the one drawn before on the same canvas are drawn again, and
  // they end up exactly as a whole draw would leave them. The first draw, a draw after
  // `markChanged` or `draw`, and a transition's frames are drawn whole.
  void drawChanges(Canvas& canvas);
  // The share of the frame's pixels the last draw drew (1 for a whole draw).
  double lastDrawnShare() const { return lastDrawnShare_; }
  // Whether the picture on the screen is out of date.
  bool needsDraw() const;
  // Asks for a draw although no node changed (the window was uncovered or resized).
  void markChanged() { drawAsked_ = wholeAsked_ = true; }
  // Nothing to advance: no queued input, no running action, no transition or pending
  // screen switch. An idle loop may sleep until the next timer or input.
  bool isIdle() const;
  // Seconds until the next timer is due (a large value when none is set).
  double secondsToNextTimer() const { return scheduler_.secondsToNextDue(); }
  unsigned long drawCount() const { return draws_; }

  // A readout of the frame rate and the time a frame takes, drawn at the top left.
  void setFrameRateShown(bool shown);
  bool isFrameRateShown() const { return showFps_; }
  // The readout's text ("60 fps  1.2 ms"), updated once a second while shown.
  const std::string& frameRateText() const { return fpsText_; }
  double elapsed() const { return elapsed_; }

  // Asks the loop that runs the director to stop after this frame.
  void end() { ended_ = true; }
  bool hasEnded() const { return ended_; }

  TouchDispatcher& touches() { return touches_; }

 private:
  struct Event {
    enum class Kind { Touch, Back, Background, Foreground } kind;
    TouchPhase phase = TouchPhase::Began;
    Vec2 at;
  };
  void dispatch(const Event& e);
  void advance(double dt);
  void applyPending();
  void finishTransition();
  void updateFrameRate(double workSeconds);
  void drawStage(Canvas& canvas);
  void drawn();

  std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
  ErrorReporter errors_;
  Size frame_, visible_;
  ScenePtr running_, outgoing_;
  std::optional<std::pair<ScenePtr, Transition>> pending_;
  Transition transition_;
  double transitionTime_ = 0;
  std::shared_ptr<Node> overlay_;
  FrameScheduler scheduler_{errors_};
  Resources resources_;
  Audio silent_{resources_.searchPaths()};
  Audio* audio_ = &silent_;
  std::string platform_ = "desktop";
  std::vector<Event> queue_;
  TouchDispatcher touches_{errors_};
  std::function<void()> onBackground_, onForeground_;
  std::map<int, std::function<void(double)>> hooks_;
  int nextHook_ = 0;
  double elapsed_ = 0;
  bool ended_ = false;
  bool drawAsked_ = true;
  bool actionsRunning_ = false;
  unsigned long draws_ = 0;
  bool wholeAsked_ = true;
  std::unique_ptr<DrawList> kept_;  // the last frame drawn by drawChanges, and where
  const Canvas* keptOn_ = nullptr;
  std::unique_ptr<FrameDamage> damage_;
  double lastDrawnShare_ = 1;
  double lastWork_ = 0;
  std::vector<std::shared_ptr<Node>> actionNodes_;
  bool showFps_ = false;
  std::string fpsText_;
  double fpsWindowStart_ = -1;  // steady seconds
  int fpsDraws_ = 0;
  double fpsWork_ = 0;
};

}  // namespace mirelux
