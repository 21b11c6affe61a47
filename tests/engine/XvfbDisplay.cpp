/*
 * Starts an Xvfb server as a child process, learns its display number through a pipe and points
 * DISPLAY at it until the object is destroyed. It also reads the pixels of an SDL window back from
 * the X server. DISPLAY belongs to the whole process, so a window meant for this display has to be
 * opened after construction, and overlapping objects must end in reverse order.
 */
#include "engine/XvfbDisplay.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace mirelux::test {

XvfbDisplay::XvfbDisplay() {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("Xvfb: no pipe for its display number");
  // Xvfb picks a free display number and writes it to the descriptor it is given.
  std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"};
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay alive and unchanged until the
  // spawn call. The null after them ends the list.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps only the write end of the pipe, and its own output is thrown away.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end. Otherwise a server that dies early would never
  // bring end-of-file, and the read loop would sit out its full wait.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    pid_ = -1;
    throw std::runtime_error("Xvfb cannot be started (is the package xvfb installed?)");
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c = 0;
  // It answers within a second or two; ten seconds allow for a loaded machine.
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No destructor runs when a constructor throws, so the child is stopped and reaped here.
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    throw std::runtime_error("Xvfb started but named no display");
  }
  // A reply of "99" becomes the display name ":99".
  name_ = ":" + number;
  if (const char* d = std::getenv("DISPLAY")) {
    before_ = d;
    hadBefore_ = true;
  }
  setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
  if (hadBefore_)
    setenv("DISPLAY", before_.c_str(), 1);
  else
    unsetenv("DISPLAY");
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting after the signal reaps the child, so it does not stay behind as a zombie.
    waitpid(pid_, nullptr, 0);
  }
}

std::vector<std::uint32_t> XvfbDisplay::windowPixels(SDL_Window* window) {
  SDL_SysWMinfo wm;
  // SDL requires the version to be filled in before it is asked for the window's system data.
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11)
    throw std::runtime_error("not an X window");
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  XImage* image =
      XGetImage(wm.info.x11.display, wm.info.x11.window, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("the X window cannot be read");
  std::vector<std::uint32_t> out(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      out[size_t(y) * size_t(w) + size_t(x)] = std::uint32_t(XGetPixel(image, x, y)) | 0xff000000u;
  XDestroyImage(image);
  return out;
}

}  // namespace mirelux::test
