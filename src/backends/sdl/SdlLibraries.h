#pragma once

namespace mirelux {

// Keeps SDL, SDL_image and SDL_ttf initialised while any backend lives. `video` asks for
// the video subsystem too (the window backend); the headless one draws without it.
class SdlLibraries {
 public:
  explicit SdlLibraries(bool video);
  ~SdlLibraries();
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;

 private:
  bool video_;
};

}  // namespace mirelux
