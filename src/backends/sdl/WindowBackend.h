#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace mirelux {

class Audio;
class Canvas;
class Director;
class MixerAudio;
class SdlCanvas;
class SdlFonts;
class SdlLibraries;
class SubBufferPresenter;

// The window backend: a resizable portrait window of the director's frame size (for
// example 450 × 800; smaller when the display is too low for it), with SDL_mixer audio.
// It draws through the shared canvas only when the stage changed, and then only where
// it changed: into a frame kept apart that each present copies to the window, or, on X11
// with Mesa's OpenGL while the window is the frame's size, straight into the window's
// back buffer, of which only the changed areas go to the screen; while
// nothing moves it sleeps until the next event or timer (waking at least every
// MAX_IDLE_WAIT). The mouse is the finger, Escape (or the system back button) is the
// back key, F3 shows and hides the frame-rate readout,
// minimising and restoring the window send the game to the background and back, and
// closing the window ends the run as the system would. A resized window keeps the
// picture's proportions: its height follows the width it was given.
// Without a display to open a window on, construction throws NoDisplayError.
class WindowBackend {
 public:
  struct Options {
    std::string title = "Mirelux";
    double timeScale = 1.0;  // game seconds per real second (frame time)
    std::string fontPath;    // default: the game's typeface found through fontconfig
    // A draw that changed only some areas puts only those on the screen, where the
    // window's driver can (SubBufferPresenter); otherwise every draw presents whole.
    bool presentInParts = true;
  };
  WindowBackend(Director& director, Options options);
  ~WindowBackend();
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;

  // The frame loop; returns when the window is closed or the director ends.
  void run();
  // One frame: events, update, draw (the loop calls this; exposed for the first-frame
  // measurement).
  void frame(double dt);
  // Shows a picture file (PNG) as the window's icon; a picture that cannot be read is
  // reported and left out.
  void setIcon(const std::string& pngPath);
  // Sleeps while the stage is idle (the loop calls this; exposed for the still-screen
  // measurement).
  void waitWhileIdle();
  Audio& audio();
  // The canvas the window draws on (a whole draw of the stage can be asked of it), the
  // renderer SDL gave the window ("opengl", "opengles2", "software"), and the frame the
  // window shows, read back in the frame's pixels (ARGB, rows from the top).
  Canvas& canvas();
  std::string rendererName() const;
  std::vector<std::uint32_t> shownPixels();
  // Whether a draw that changed some areas puts only those on the screen.
  bool presentsInParts() const;
  static constexpr double MAX_IDLE_WAIT = 0.1;

 private:
  void handle(const SDL_Event& e);
  void keepAspect(int width, int height);
  void present();
  void chooseWhereToDraw();

  Director& director_;
  Options options_;
  std::unique_ptr<SdlLibraries> libs_;
  std::unique_ptr<SdlFonts> fonts_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlCanvas> canvas_;
  std::unique_ptr<SubBufferPresenter> parts_;
  std::unique_ptr<MixerAudio> audio_;
  bool mouseDown_ = false;
  bool minimised_ = false;
  bool closed_ = false;
};

}  // namespace mirelux
