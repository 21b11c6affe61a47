/*
 * Runs the stage frame by frame and draws it on request. Input and scene switches are only queued
 * when asked for; frame takes them up at fixed points, so handlers do not have the scene exchanged
 * under them. During a transition two scenes are on the stage, the outgoing one and the running
 * one, with the overlay above both. Drawing goes either straight to the canvas or through a
 * recorded list that is compared with the one before, and drawn then clears the change marks that
 * needsDraw reads.
 */
#include "engine/Director.h"

#include <chrono>
#include <cstdio>

#include "engine/Canvas.h"
#include "engine/DrawList.h"
#include "engine/ErrorHandler.h"
#include "engine/FrameDamage.h"

namespace mirelux {

namespace {
// Seconds from an arbitrary start that never run backwards; only differences between two calls
// mean anything.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes shared pointers, so that a node removed by another node's action stays alive until the
// round in advance is over.
void collectActionNodes(Node& n, std::vector<std::shared_ptr<Node>>& out) {
  if (n.numberOfRunningActions()) out.push_back(n.shared_from_this());
  for (auto& c : n.children()) collectActionNodes(*c, out);
}
}  // namespace

Director::Director(Size framePixels) : frame_(framePixels), overlay_(Node::create()) {
  if (frame_.width <= 0 || frame_.height <= 0) throw PlatformError("the frame size must be positive");
  // The width is always 750 points and the height follows the aspect: a frame of 1500 × 2668
  // pixels gives 750 × 1334.
  visible_ = {DESIGN_SIZE.width, DESIGN_SIZE.width * frame_.height / frame_.width};
  overlay_->setName("overlay");
  overlay_->setContentSize(visible_);
  overlay_->enterStage(errors_);
}

Director::~Director() {
  // Expires lifetime() before any screen is destroyed, so nodes that check it on their way out
  // leave the director alone.
  alive_.reset();
  // The screens go while the stage and the timers are still whole.
  pending_.reset();
  outgoing_.reset();
  running_.reset();
}

// Flips y, as pixels count from the top and design points from the bottom. In a frame of 1500 ×
// 2668 the scale is 2, so pixel (300, 668) becomes (150, 1000).
Vec2 Director::pixelToDesign(Vec2 p) const {
  double s = pixelsPerPoint();
  return {p.x / s, (frame_.height - p.y) / s};
}

void Director::replaceScene(ScenePtr scene, Transition t) {
  if (!scene) throw PlatformError("replaceScene: no scene given");
  // A second call before the switch is applied replaces the first; that earlier scene never enters
  // the stage.
  pending_ = std::make_pair(std::move(scene), t);
}

void Director::postTouch(TouchPhase phase, Vec2 at) { queue_.push_back({Event::Kind::Touch, phase, at}); }
void Director::postBackKey() { queue_.push_back({Event::Kind::Back, TouchPhase::Began, {}}); }
void Director::postEnterBackground() { queue_.push_back({Event::Kind::Background, TouchPhase::Began, {}}); }
void Director::postEnterForeground() { queue_.push_back({Event::Kind::Foreground, TouchPhase::Began, {}}); }

void Director::setAppStateHandlers(std::function<void()> background, std::function<void()> foreground) {
  onBackground_ = std::move(background);
  onForeground_ = std::move(foreground);
}

int Director::addFrameHook(std::function<void(double)> hook) {
  // Ids start at 1 and are not reused after a hook is removed.
  hooks_[++nextHook_] = std::move(hook);
  return nextHook_;
}

void Director::removeFrameHook(int id) { hooks_.erase(id); }

void Director::dispatch(const Event& e) {
  // Input runs game code that may change anything on the stage.
  drawAsked_ = true;
  switch (e.kind) {
    case Event::Kind::Touch: {
      // While screens change over, the stage takes no touches.
      if (inTransition() && e.phase == TouchPhase::Began) return;
      std::vector<Node*> roots{overlay_.get()};
      if (running_) roots.push_back(running_.get());
      if (e.phase == TouchPhase::Began)
        touches_.began(e.at, roots);
      else if (e.phase == TouchPhase::Moved)
        touches_.moved(e.at);
      else if (e.phase == TouchPhase::Ended)
        touches_.ended(e.at);
      else
        touches_.cancel();
      break;
    }
    case Event::Kind::Back: {
      if (inTransition()) return;
      std::vector<Node*> order;
      if (running_) collectInDrawOrder(*running_, order);
      collectInDrawOrder(*overlay_, order);
      // Gathered from the topmost node down before any is called, since a handler may change the
      // tree. The functions are copied, and a node that has gone or left the stage by its turn is
      // skipped.
      std::vector<std::pair<std::weak_ptr<Node>, std::function<void()>>> handlers;
      for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (!(*it)->backKeyHandler()) continue;
        handlers.emplace_back((*it)->weak_from_this(), (*it)->backKeyHandler());
        if ((*it)->takesBackKey()) break;  // nothing beneath hears it
      }
      for (auto& [node, h] : handlers)
        if (auto n = node.lock(); n && n->isRunning())
          errors_.guarded("the back key handler of \"" + n->name() + "\"", h);
      break;
    }
    case Event::Kind::Background:
      if (onBackground_) errors_.guarded("onEnterBackground", onBackground_);
      break;
    case Event::Kind::Foreground:
      if (onForeground_) errors_.guarded("onEnterForeground", onForeground_);
      break;
  }
}

// Works on a list collected beforehand, because actions may add or remove nodes; one that has left
// the stage meanwhile is skipped.
void Director::advance(double dt) {
  actionNodes_.clear();
  collectActionNodes(*overlay_, actionNodes_);
  if (running_) collectActionNodes(*running_, actionNodes_);
  if (outgoing_) collectActionNodes(*outgoing_, actionNodes_);
  actionsRunning_ = false;
  for (auto& n : actionNodes_)
    if (n->isRunning()) {
      n->updateActions(dt);
      // Also set in the frame in which a node's last action ends, so isIdle can turn true one
      // frame later at the earliest.
      actionsRunning_ = true;
    }
  actionNodes_.clear();
  if (outgoing_) {
    transitionTime_ += dt;
    // The slack absorbs rounding in the summed steps: ten steps of 0.1 add up to slightly less
    // than 1, which would otherwise cost an extra frame.
    if (transitionTime_ >= transition_.duration - 1e-9) finishTransition();
  }
}

void Director::finishTransition() {
  if (!outgoing_) return;
  // outgoing_ is emptied before the callbacks run, so they already find inTransition() false.
  ScenePtr old = std::move(outgoing_);
  outgoing_.reset();
  drawAsked_ = true;
  old->exitStage();
  if (running_) errors_.guarded("onEnterTransitionDidFinish", [&] { running_->onEnterTransitionDidFinish(); });
}

void Director::applyPending() {
  if (!pending_) return;
  ScenePtr next = std::move(pending_->first);
  Transition t = pending_->second;
  // Cleared before any scene callback, so a replaceScene called from one is kept for the next
  // frame.
  pending_.reset();
  // A switch during a transition ends that transition at once, so no more than two scenes are on
  // the stage.
  if (outgoing_) finishTransition();
  touches_.cancel();
  drawAsked_ = true;
  ScenePtr old = running_;
  running_ = next;
  // The first scene, or a switch without a transition: the old scene leaves before the new one
  // enters.
  if (!old || t.immediate()) {
    if (old) {
      errors_.guarded("onExitTransitionDidStart", [&] { old->onExitTransitionDidStart(); });
      old->exitStage();
    }
    next->enterStage(errors_);
    errors_.guarded("onEnterTransitionDidFinish", [&] { next->onEnterTransitionDidFinish(); });
    return;
  }
  // Otherwise the old scene stays on the stage until finishTransition takes it off.
  outgoing_ = old;
  transition_ = t;
  transitionTime_ = 0;
  errors_.guarded("onExitTransitionDidStart", [&] { old->onExitTransitionDidStart(); });
  next->enterStage(errors_);
}

void Director::frame(double dt) {
  if (dt < 0) dt = 0;
  // Taken out of the queue first: input posted by a handler waits for the next frame.
  auto events = std::move(queue_);
  queue_.clear();
  for (auto& e : events) dispatch(e);
  scheduler_.update(dt);
  if (!hooks_.empty()) {
    // Hooks may add or remove hooks while they run. The copy keeps the loop valid, so a hook
    // removed during this round still runs once more.
    auto hooks = hooks_;
    for (auto& entry : hooks) errors_.guarded("a frame hook", [&] { entry.second(dt); });
  }
  advance(dt);
  applyPending();
  elapsed_ += dt;
}

bool Director::needsDraw() const {
  if (drawAsked_ || outgoing_ || overlay_->hasChanged() || (running_ && running_->hasChanged())) return true;
  // Moves of less than a pixel are drawn once the motion has stopped.
  return !actionsRunning_ && (overlay_->isSettling() || (running_ && running_->isSettling()));
}

// Looks only at work for frame; a draw may still be due, which needsDraw tells.
bool Director::isIdle() const { return queue_.empty() && !pending_ && !outgoing_ && !actionsRunning_; }

void Director::setFrameRateShown(bool shown) {
  if (shown == showFps_) return;
  showFps_ = shown;
  fpsText_.clear();
  fpsWindowStart_ = -1;
  drawAsked_ = true;
}

// Averages over windows of at least a second: 60 draws in 1 s with 0.072 s of work give "60 fps
// 1.2 ms". The very first call fills the text at once, with 0 fps because no time has passed yet.
void Director::updateFrameRate(double work) {
  double now = steadySeconds();
  if (fpsWindowStart_ < 0) fpsWindowStart_ = now;
  ++fpsDraws_;
  fpsWork_ += work;
  double span = now - fpsWindowStart_;
  if (span < 1 && !fpsText_.empty()) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.0f fps  %.1f ms", span > 0 ? fpsDraws_ / span : 0.0, fpsWork_ * 1000 / fpsDraws_);
  fpsText_ = text;
  fpsWindowStart_ = now;
  fpsDraws_ = 0;
  fpsWork_ = 0;
}

void Director::drawStage(Canvas& canvas) {
  overlay_->setPixelsPerPoint(pixelsPerPoint());
  if (running_) running_->setPixelsPerPoint(pixelsPerPoint());
  if (outgoing_) outgoing_->setPixelsPerPoint(pixelsPerPoint());
  canvas.clear(Color::black());
  Affine id;
  if (outgoing_ && running_) {
    // The share of the transition that has passed; a duration of zero counts as complete and
    // avoids the division.
    double p = transition_.duration > 0 ? transitionTime_ / transition_.duration : 1;
    drawTransition(canvas, transition_, p, *outgoing_, *running_);
  } else if (running_) {
    running_->visit(canvas, id, 255);
  }
  overlay_->visit(canvas, id, 255);
  if (showFps_) {
    // What the draws before this one took.
    updateFrameRate(lastWork_);
    TextStyle style;
    style.fontSize = 22;
    style.align = TextStyle::Align::Left;
    style.color = Color::white();
    Size view = canvas.viewSize();
    canvas.fillRect(id, {0, view.height - 34, 230, 34}, {0, 0, 0, 140});
    canvas.drawText(fpsText_, style, id, {8, view.height - 34, 222, 34}, 255);
  }
}

void Director::drawn() {
  ++draws_;
  drawAsked_ = wholeAsked_ = false;
  overlay_->clearChanged();
  if (running_) running_->clearChanged();
  if (outgoing_) outgoing_->clearChanged();
}

void Director::draw(Canvas& canvas) {
  double began = steadySeconds();
  canvas.frameBegins();
  drawStage(canvas);
  // The canvas no longer shows what a later drawChanges would compare with.
  kept_.reset();
  keptOn_ = nullptr;
  lastDrawnShare_ = 1;
  lastWork_ = steadySeconds() - began;
  drawn();
}

// The stage is recorded into a list first, and only the areas that differ from the kept list are
// replayed. This relies on the canvas still holding the picture of the last call, hence the checks
// for another canvas, another view size or a whole draw asked for.
void Director::drawChanges(Canvas& canvas) {
  double began = steadySeconds();
  canvas.frameBegins();
  auto frame = std::make_unique<DrawList>(canvas.viewSize());
  drawStage(*frame);
  if (!damage_ || keptOn_ != &canvas) damage_ = std::make_unique<FrameDamage>(canvas.viewSize(), pixelsPerPoint());
  if (!kept_ || keptOn_ != &canvas || wholeAsked_ || kept_->viewSize() != frame->viewSize()) {
    frame->replay(canvas);
    lastDrawnShare_ = 1;
  } else {
    auto areas = damage_->between(*kept_, *frame);
    // When the whole frame differs, a plain replay does the job without any areas.
    if (damage_->lastShare() >= 1) {
      frame->replay(canvas);
    } else {
      frame->replayAreas(canvas, areas);
    }
    lastDrawnShare_ = damage_->lastShare();
  }
  // This frame becomes what the next one is compared with.
  kept_ = std::move(frame);
  keptOn_ = &canvas;
  lastWork_ = steadySeconds() - began;
  drawn();
}

}  // namespace mirelux
