#pragma once
#include <vector>

#include "backends/sdl/SdlCanvas.h"

struct SDL_Renderer;
struct SDL_Window;

namespace mirelux {

// Puts parts of a window's OpenGL picture on the screen without swapping its buffers,
// where the driver offers it (an X11 window whose OpenGL comes through GLX with
// GLX_MESA_copy_sub_buffer: Mesa's drivers, the processor's llvmpipe among them). A draw
// that changed a few small areas then shows only those instead of the whole window.
// Elsewhere (EGL, Wayland, other drivers) it is not available and the window presents
// whole.
class SubBufferPresenter {
 public:
  // After the renderer's OpenGL context was made (SDL_CreateRenderer).
  SubBufferPresenter(SDL_Window* window, SDL_Renderer* renderer);
  bool available() const { return copy_ != nullptr; }
  // Puts the areas (window pixels, origin top left) of the window's back buffer on the
  // screen; what the renderer was asked to draw is drawn first.
  void present(const std::vector<SdlCanvas::Pixels>& areas);

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  void* display_ = nullptr;
  unsigned long (*drawable_)() = nullptr;
  void (*copy_)(void*, unsigned long, int, int, int, int) = nullptr;
};

}  // namespace mirelux
