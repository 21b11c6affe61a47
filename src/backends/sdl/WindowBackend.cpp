#include "backends/sdl/WindowBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "backends/sdl/MixerAudio.h"
#include "backends/sdl/NoDisplayError.h"
#include "backends/sdl/SdlCanvas.h"
#include "backends/sdl/SdlFonts.h"
#include "backends/sdl/SdlLibraries.h"
#include "backends/sdl/SubBufferPresenter.h"
#include "engine/Director.h"
#include "engine/ErrorHandler.h"
#include "engine/Resources.h"

namespace mirelux {

namespace {
// Shows and hides the frame-rate readout, as in many desktop games.
constexpr SDL_Keycode FRAME_RATE_KEY = SDLK_F3;

bool named(const char* variable) {
  const char* v = std::getenv(variable);
  return v && *v;
}

// SDL would otherwise fall back to a driver that draws nowhere, and the game would run
// unseen.
std::unique_ptr<SdlLibraries> openVideo() {
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER")) throw NoDisplayError();
  return std::make_unique<SdlLibraries>(true);
}

std::unique_ptr<SdlFonts> openFonts(const std::string& path) {
  return path.empty() ? std::make_unique<SdlFonts>() : std::make_unique<SdlFonts>(path);
}
}  // namespace

WindowBackend::WindowBackend(Director& director, Options options)
    : director_(director), options_(std::move(options)), libs_(openVideo()), fonts_(openFonts(options_.fontPath)) {
  Size px = director_.frameSize();
  // The window opens at the frame's size, made smaller when the display is too low for
  // it; the picture keeps the frame's pixels and is scaled to the window.
  int w = int(px.width), h = int(px.height);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && h > usable.h * 9 / 10) {
    double f = usable.h * 0.9 / h;
    w = std::max(1, int(w * f));
    h = std::max(1, int(h * f));
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE);
  if (!window_) throw PlatformError(std::string("no window: ") + SDL_GetError());
  // Never narrower than a small phone, so the picture stays readable.
  SDL_SetWindowMinimumSize(window_, 225, 400);
  renderer_ = SDL_CreateRenderer(window_, -1,
                                 SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    SDL_DestroyWindow(window_);
    throw PlatformError(std::string("no renderer for the window: ") + SDL_GetError());
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The game draws in the frame's pixels; SDL scales them to the window and maps the
  // mouse back.
  SDL_RenderSetLogicalSize(renderer_, int(px.width), int(px.height));
  canvas_ = std::make_unique<SdlCanvas>(renderer_, *fonts_, px, director_.visibleSize(), director_.errors(),
                                        director_.resources().pictureUse());
  // The window's buffers lose their picture at a present: the frame is kept apart, so
  // that a draw needs to redraw only what changed.
  canvas_->keepFrame();
  if (options_.presentInParts) parts_ = std::make_unique<SubBufferPresenter>(window_, renderer_);
  fonts_->font(24);
  director_.resources().setTextMeasurer(fonts_.get());
  audio_ = std::make_unique<MixerAudio>(director_.resources().searchPaths());
  director_.setAudio(audio_.get());
}

WindowBackend::~WindowBackend() {
  director_.setAudio(nullptr);
  director_.resources().setTextMeasurer(nullptr);
  audio_.reset();
  parts_.reset();
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  fonts_.reset();
}

Audio& WindowBackend::audio() { return *audio_; }

Canvas& WindowBackend::canvas() { return *canvas_; }

std::string WindowBackend::rendererName() const {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
}

bool WindowBackend::presentsInParts() const { return parts_ && parts_->available(); }

std::vector<std::uint32_t> WindowBackend::shownPixels() {
  // Between draws the renderer's target is where the frame is drawn: the kept frame, or
  // the window's back buffer whose changed areas each present puts on the screen.
  Size px = director_.frameSize();
  std::vector<std::uint32_t> out(size_t(px.width) * size_t(px.height));
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), int(px.width) * 4) != 0)
    throw PlatformError(std::string("the window's frame cannot be read back: ") + SDL_GetError());
  return out;
}

void WindowBackend::setIcon(const std::string& pngPath) {
  SDL_Surface* icon = IMG_Load(pngPath.c_str());
  if (!icon) {
    director_.errors().report("window icon \"" + pngPath + "\" cannot be read: " + IMG_GetError(), "the window");
    return;
  }
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void WindowBackend::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT) {
        mouseDown_ = true;
        director_.postTouch(Director::TouchPhase::Began,
                            director_.pixelToDesign({double(e.button.x), double(e.button.y)}));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_)
        director_.postTouch(Director::TouchPhase::Moved,
                            director_.pixelToDesign({double(e.motion.x), double(e.motion.y)}));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        director_.postTouch(Director::TouchPhase::Ended,
                            director_.pixelToDesign({double(e.button.x), double(e.button.y)}));
      }
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
        director_.postBackKey();
      if (!e.key.repeat && e.key.keysym.sym == FRAME_RATE_KEY)
        director_.setFrameRateShown(!director_.isFrameRateShown());
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      director_.postEnterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      director_.postEnterForeground();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        director_.markChanged();
      if (e.window.event == SDL_WINDOWEVENT_RESIZED) keepAspect(e.window.data1, e.window.data2);
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimised_) {
        minimised_ = true;
        director_.postEnterBackground();
      } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) &&
                 minimised_) {
        minimised_ = false;
        director_.postEnterForeground();
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The kept frame's pixels are gone: draw it whole.
      director_.markChanged();
      break;
    default:
      break;
  }
}

void WindowBackend::keepAspect(int width, int height) {
  // The window follows the width the user gave it; its height keeps the frame's ratio.
  Size px = director_.frameSize();
  int wanted = int(std::lround(width * px.height / px.width));
  if (std::abs(wanted - height) > 1) SDL_SetWindowSize(window_, width, wanted);
  director_.markChanged();
}

void WindowBackend::frame(double dt) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (closed_) return;
  director_.frame(dt);
  // A still screen is not drawn again: the last picture stays in the window.
  chooseWhereToDraw();
  if (director_.needsDraw()) {
    director_.drawChanges(*canvas_);
    present();
  }
}

void WindowBackend::present() {
  // A draw that found nothing changed presents nothing. Drawn straight on the window's
  // back buffer, which is then never swapped, only what changed goes to the screen;
  // drawn on the kept frame, all of it is copied and presented.
  SdlCanvas::Drawn drawn = canvas_->takeDrawn();
  if (drawn.empty()) return;
  if (canvas_->drawsOnScreen()) {
    Size px = director_.frameSize();
    parts_->present(drawn.whole ? std::vector<SdlCanvas::Pixels>{{0, 0, int(px.width), int(px.height)}} : drawn.areas);
    return;
  }
  canvas_->showKeptFrame();
  SDL_RenderPresent(renderer_);
}

void WindowBackend::chooseWhereToDraw() {
  // Straight on the screen only while it shows the frame's pixels one for one; scaled,
  // through the kept frame. (The renderer's output size would be the kept frame's while
  // that is its target: the window's own is asked.)
  bool onScreen = presentsInParts();
  if (onScreen) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    Size px = director_.frameSize();
    onScreen = w == int(px.width) && h == int(px.height);
  }
  if (onScreen == canvas_->drawsOnScreen()) return;
  canvas_->drawOnScreen(onScreen);
  director_.markChanged();
}

void WindowBackend::waitWhileIdle() {
  if (!director_.isIdle() || director_.needsDraw()) return;
  // Sleep until the next timer is due or an event comes, but wake now and then for the
  // frame hooks (the server client's completions).
  double wait = std::min(director_.secondsToNextTimer() / std::max(options_.timeScale, 1e-6), MAX_IDLE_WAIT);
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, std::max(1, int(wait * 1000)))) handle(e);
}

void WindowBackend::run() {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  while (!closed_ && !director_.hasEnded()) {
    auto now = clock::now();
    double real = std::chrono::duration<double>(now - last).count();
    last = now;
    // A stall (a dragged window, a debugger) must not fling the game far ahead.
    real = std::min(real, 0.25);
    frame(real * options_.timeScale);
    if (closed_ || director_.hasEnded()) break;
    if (director_.isIdle() && !director_.needsDraw()) {
      waitWhileIdle();
      continue;
    }
    auto spent = std::chrono::duration<double>(clock::now() - now).count();
    if (spent < 1.0 / 60) SDL_Delay(Uint32((1.0 / 60 - spent) * 1000));
  }
}

}  // namespace mirelux
