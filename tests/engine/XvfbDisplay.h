#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace mirelux::test {

// A virtual X display of its own for a test: Xvfb started on a free display number
// (which it picks and tells), with one 1280 × 1024 screen, stopped when this goes.
// While it lives, DISPLAY names it; the DISPLAY before comes back after.
class XvfbDisplay {
 public:
  // Throws std::runtime_error naming what failed when the server does not start.
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;
  const std::string& name() const { return name_; }
  // What a window on this display shows, read from the X server (ARGB, rows from the
  // top, alpha set). Throws std::runtime_error when it is not an X window or cannot be read.
  static std::vector<std::uint32_t> windowPixels(SDL_Window* window);

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string before_;
  bool hadBefore_ = false;
};

}  // namespace mirelux::test
