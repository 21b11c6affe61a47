#include "backends/web/WebBackend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>

#include "backends/web/WebAudio.h"
#include "backends/web/WebCanvas.h"
#include "backends/web/WebFonts.h"
#include "backends/web/WebPage.h"
#include "engine/Director.h"
#include "engine/Resources.h"
#include "engine/StageSearch.h"
#include "engine/Text.h"

namespace mirelux {

namespace {

void onTouch(int phase, double x, double y) {
  WebBackend* b = WebBackend::current();
  if (!b) return;
  static constexpr Director::TouchPhase PHASES[] = {Director::TouchPhase::Began, Director::TouchPhase::Moved,
                                                    Director::TouchPhase::Ended, Director::TouchPhase::Cancelled};
  b->director().postTouch(PHASES[std::clamp(phase, 0, 3)], b->director().pixelToDesign({x, y}));
}

void onBack() {
  if (WebBackend* b = WebBackend::current()) b->director().postBackKey();
}

void onPictureArrived(const char* path, int ok) {
  if (WebBackend* b = WebBackend::current()) b->pictureArrived(path, ok != 0);
}

void onVisibility(int hidden) {
  WebBackend* b = WebBackend::current();
  if (!b) return;
  if (hidden)
    b->director().postEnterBackground();
  else
    b->director().postEnterForeground();
}

void frameCallback(void* backend) {
  auto* b = static_cast<WebBackend*>(backend);
  b->frame(0);
}

}  // namespace

Size WebBackend::setUpCanvas() {
  int sizes[2] = {0, 0};
  mx_canvas_setup(sizes);
  return {double(sizes[0]), double(sizes[1])};
}

WebBackend::WebBackend(Director& director)
    : director_(director),
      fonts_(std::make_unique<WebFonts>()),
      canvas_(std::make_unique<WebCanvas>(*fonts_, director.frameSize(), director.visibleSize(), director.errors(),
                                          director.resources().pictureUse())),
      audio_(std::make_unique<WebAudio>(director.resources().searchPaths())) {
  director_.resources().setTextMeasurer(fonts_.get());
  director_.setAudio(audio_.get());
  current_ = this;
  mx_input_setup(onTouch, onBack, onVisibility);
  mx_pictures_setup(onPictureArrived);
}

WebBackend::~WebBackend() {
  emscripten_cancel_main_loop();
  current_ = nullptr;
  director_.setAudio(nullptr);
  director_.resources().setTextMeasurer(nullptr);
}

Audio& WebBackend::audio() { return *audio_; }

void WebBackend::pictureArrived(const std::string& path, bool ok) {
  // A frame shown without it is drawn again.
  if (canvas_->pictureArrived(path, ok)) director_.markChanged();
}

void WebBackend::frame(double) {
  const double now = emscripten_get_now() / 1000.0;
  if (canvas_->hasFrame()) {
    // A frame drawn while some of its pictures were on their way is shown once they are
    // there (or after PICTURE_WAIT_SECONDS, with what is there); the game waits
    // meanwhile, and the wait does not count as time played.
    if (!canvas_->ready() && now - waitingSince_ < PICTURE_WAIT_SECONDS) return;
    longestWait_ = std::max(longestWait_, now - waitingSince_);
    canvas_->present();
    last_ = now;
    return;
  }
  // A tab left in the background must not fling the game far ahead when it comes back.
  const double dt = last_ == 0 ? 0 : std::min(now - last_, 0.25);
  last_ = now;
  if (director_.hasEnded()) {
    emscripten_cancel_main_loop();
    return;
  }
  director_.frame(dt);
  // A still screen is not drawn again, and a moving one only where it changed: the
  // canvas keeps its picture.
  if (director_.needsDraw()) {
    director_.drawChanges(*canvas_);
    ++drawn_;
    if (canvas_->ready())
      canvas_->present();
    else
      waitingSince_ = now;
  }
  const double ms = emscripten_get_now() - now * 1000.0;
  if (work_.size() < KEPT_FRAMES)
    work_.push_back(ms);
  else
    work_[nextWork_] = ms;
  nextWork_ = (nextWork_ + 1) % KEPT_FRAMES;
}

void WebBackend::drawNow() {
  director_.draw(*canvas_);
  canvas_->present();
}

std::string WebBackend::picturesReport() const {
  // {"leftOut": N, "longestWait": S, "missing": ["PATH: why", …]}; the paths are the
  // game's own files.
  char wait[32];
  std::snprintf(wait, sizeof wait, "%.3f", longestWait_);
  std::string text = "{\"leftOut\":" + std::to_string(canvas_->pictures().leftOutCount()) + ",\"longestWait\":" + wait +
                     ",\"missing\":[";
  bool first = true;
  for (const auto& [path, state] : canvas_->pictures().missingInUse()) {
    text += std::string(first ? "" : ",") + "\"" + path + ": " + describe(state) + "\"";
    first = false;
  }
  return text + "]}";
}

std::string WebBackend::frameTimes() const {
  if (work_.empty()) return "";
  std::vector<double> sorted = work_;
  std::sort(sorted.begin(), sorted.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.3f %.3f %lu", sorted[sorted.size() / 2], sorted[sorted.size() * 95 / 100],
                drawn_);
  return text;
}

void WebBackend::run() { emscripten_set_main_loop_arg(frameCallback, this, 0, 0); }

std::string WebBackend::nodeCentre(const std::string& name) const {
  // While screens change over the stage takes no touches: nothing is there to tap yet;
  // nor while the frame that shows it waits for its pictures.
  if (director_.inTransition() || director_.hasPendingScene() || canvas_->hasFrame()) return "";
  Node* n = findVisibleOnStage(director_, name);
  if (!n) return "";
  const Vec2 design = n->worldCentre();
  const double s = director_.pixelsPerPoint();
  const double dpr = emscripten_get_device_pixel_ratio();
  char text[64];
  std::snprintf(text, sizeof text, "%.1f %.1f", design.x * s / dpr,
                (director_.frameSize().height - design.y * s) / dpr);
  return text;
}

std::string WebBackend::nodeText(const std::string& name) const {
  auto* t = dynamic_cast<Text*>(findVisibleOnStage(director_, name));
  return t ? t->getString() : "";
}

}  // namespace mirelux

extern "C" {

// For the page's tests (see WebBackend.h). The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* mirelux_web_node(const char* name) {
  static std::string answer;
  mirelux::WebBackend* b = mirelux::WebBackend::current();
  answer = b ? b->nodeCentre(name) : "";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void mirelux_web_draw_now() {
  if (mirelux::WebBackend* b = mirelux::WebBackend::current()) b->drawNow();
}

EMSCRIPTEN_KEEPALIVE const char* mirelux_web_frame_times() {
  static std::string answer;
  mirelux::WebBackend* b = mirelux::WebBackend::current();
  answer = b ? b->frameTimes() : "";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mirelux_web_pictures() {
  static std::string answer;
  mirelux::WebBackend* b = mirelux::WebBackend::current();
  answer = b ? b->picturesReport() : "";
  return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* mirelux_web_text(const char* name) {
  static std::string answer;
  mirelux::WebBackend* b = mirelux::WebBackend::current();
  answer = b ? b->nodeText(name) : "";
  return answer.c_str();
}
}
