/*
 * Sets up a software renderer over a surface in memory and lends the director a text measurer and
 * an audio object. Both draw methods pass the canvas to the director and then present, so the
 * surface holds the finished pixels; screenshot draws a full frame first and encodes that surface.
 * The director must outlive this object, because the destructor still calls it.
 */
#include "backends/headless/HeadlessBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "backends/sdl/SdlCanvas.h"
#include "backends/sdl/SdlFonts.h"
#include "backends/sdl/SdlLibraries.h"
#include "engine/Director.h"
#include "engine/Resources.h"

namespace mirelux {

HeadlessBackend::HeadlessBackend(Director& director, const std::string& fontPath)
    : director_(director),
      libs_(std::make_unique<SdlLibraries>(false)),
      fonts_(fontPath.empty() ? std::make_unique<SdlFonts>() : std::make_unique<SdlFonts>(fontPath)),
      audio_(director.resources().searchPaths()) {
  Size px = director_.frameSize();
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, int(px.width), int(px.height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) throw PlatformError(std::string("no offscreen picture: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // A constructor that throws gets no destructor call, so the surface is freed here by hand.
    SDL_FreeSurface(surface_);
    throw PlatformError(std::string("no software renderer: ") + SDL_GetError());
  }
  canvas_ = std::make_unique<SdlCanvas>(renderer_, *fonts_, px, director_.visibleSize(), director_.errors(),
                                        director_.resources().pictureUse());
  fonts_->font(24);  // fails here, clearly, when the font is missing
  director_.resources().setTextMeasurer(fonts_.get());
  director_.setAudio(&audio_);
}

HeadlessBackend::~HeadlessBackend() {
  // The director holds plain pointers to audio_ and fonts_, so both are withdrawn before either
  // goes. The canvas then goes before its renderer, and the renderer before the surface it draws
  // on.
  director_.setAudio(nullptr);
  director_.resources().setTextMeasurer(nullptr);
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  fonts_.reset();
}

SDL_Surface* HeadlessBackend::drawFrame() {
  director_.draw(*canvas_);
  SDL_RenderPresent(renderer_);
  return surface_;
}

SDL_Surface* HeadlessBackend::drawChanges() {
  director_.drawChanges(*canvas_);
  SDL_RenderPresent(renderer_);
  return surface_;
}

void HeadlessBackend::screenshot(const std::filesystem::path& file) {
  drawFrame();
  const std::string name = file.string();
  SDL_RWops* out = SDL_RWFromFile(name.c_str(), "wb");
  if (!out) throw PlatformError("screenshot \"" + name + "\" cannot be saved: " + SDL_GetError());
  // The last bytes reach the disk only when the file is closed: a full disk shows there.
  bool saved = IMG_SavePNG_RW(surface_, out, 0) == 0;
  // The reason is copied before the close below, which could replace SDL's stored error text.
  std::string why = saved ? "" : IMG_GetError();
  if (SDL_RWclose(out) != 0 && saved) {
    saved = false;
    why = SDL_GetError();
  }
  if (saved) return;
  std::error_code ignored;
  // The error_code overload does not throw on a failed removal, so the original reason still gets
  // reported.
  std::filesystem::remove(file, ignored);  // no broken picture is left behind
  throw PlatformError("screenshot \"" + name + "\" cannot be saved: " + why);
}

}  // namespace mirelux
