/*
 * Counts its users in `users`: the first starts the libraries and the last stops them, while each
 * object that wants video takes and returns that subsystem itself.
 */
#include "backends/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/PlatformError.h"

namespace mirelux {

namespace {
int users = 0;
}

SdlLibraries::SdlLibraries(bool video) : video_(video) {
  if (users++ == 0) {
    if (SDL_Init(0) != 0) throw PlatformError(std::string("SDL cannot start: ") + SDL_GetError());
    if (TTF_Init() != 0) throw PlatformError(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG);
  }
  if (video_ && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // Copied before the quits below can clear it. A throwing constructor gets no destructor call,
    // so the count is given back here.
    std::string why = SDL_GetError();
    if (--users == 0) {
      IMG_Quit();
      TTF_Quit();
      SDL_Quit();
    }
    throw PlatformError("no window can be opened (SDL video: " + why + ")");
  }
}

SdlLibraries::~SdlLibraries() {
  if (video_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    video_ = false;
  }
  if (users > 0 && --users == 0) {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
}

}  // namespace mirelux
