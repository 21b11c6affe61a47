#include "backends/sdl/SubBufferPresenter.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace mirelux {

SubBufferPresenter::SubBufferPresenter(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != "opengl") return;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window_, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  Display* display = wm.info.x11.display;
  // GLX's functions through SDL's loader: the game links no OpenGL library of its own.
  auto extensions = reinterpret_cast<const char* (*)(Display*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  auto drawable = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto copy = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(
      SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  if (!extensions || !drawable || !copy) return;
  const char* list = extensions(display, DefaultScreen(display));
  if (!list) return;
  // A whole word of the list: a longer name that begins the same is another extension.
  const std::string words = " " + std::string(list) + " ";
  if (words.find(" GLX_MESA_copy_sub_buffer ") == std::string::npos) return;
  // A context made through EGL has no GLX drawable.
  SDL_RenderFlush(renderer_);
  if (drawable() == 0) return;
  display_ = display;
  drawable_ = drawable;
  copy_ = copy;
#endif
}

void SubBufferPresenter::present(const std::vector<SdlCanvas::Pixels>& areas) {
  if (!copy_) return;
  // SDL queues what it draws; the copies must find it in the back buffer.
  SDL_RenderFlush(renderer_);
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  const unsigned long drawable = drawable_();
  for (const SdlCanvas::Pixels& a : areas) {
    const int x0 = std::max(a.x, 0), y0 = std::max(a.y, 0);
    const int x1 = std::min(a.x + a.w, w), y1 = std::min(a.y + a.h, h);
    // GLX counts rows from the bottom.
    if (x1 > x0 && y1 > y0) copy_(display_, drawable, x0, h - y1, x1 - x0, y1 - y0);
  }
}

}  // namespace mirelux
