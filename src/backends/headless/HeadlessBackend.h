#pragma once
#include <filesystem>
#include <memory>

#include "engine/Audio.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace mirelux {

class Director;
class SdlCanvas;
class SdlFonts;
class SdlLibraries;

// The backend of a headless run: no window, no audio device. It measures texts with the
// real font (so layouts match the window's) and records the sounds asked for. It draws
// only when a screenshot is asked for, onto an offscreen software picture of the
// director's frame size, through the same canvas code as the window.
class HeadlessBackend {
 public:
  explicit HeadlessBackend(Director& director, const std::string& fontPath = "");
  ~HeadlessBackend();
  HeadlessBackend(const HeadlessBackend&) = delete;
  HeadlessBackend& operator=(const HeadlessBackend&) = delete;

  // Draws the stage as it stands and gives the picture (valid until the next draw).
  SDL_Surface* drawFrame();
  // Draws only what changed since the last drawChanges (Director::drawChanges) over the
  // picture, which keeps what was drawn; gives the picture.
  SDL_Surface* drawChanges();
  // Draws and saves a PNG. Throws PlatformError naming the file when it cannot.
  void screenshot(const std::filesystem::path& file);

  Audio& audio() { return audio_; }
  SdlCanvas& canvas() { return *canvas_; }

 private:
  Director& director_;
  std::unique_ptr<SdlLibraries> libs_;
  std::unique_ptr<SdlFonts> fonts_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  Audio audio_;  // over the director's search paths
};

}  // namespace mirelux
