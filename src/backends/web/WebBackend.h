#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace mirelux {

class Audio;
class Director;
class WebAudio;
class WebCanvas;
class WebFonts;

// The browser backend: the page's canvas drawn on every animation frame through the web
// canvas, Web Audio, the first finger (or the mouse) as the touch, Escape and the back
// gesture as the back key, the page hidden and shown as going to the background and
// coming back. One exists while the game runs.
//
// For the page's tests it answers where a visible node is and what a text node shows
// (mirelux_web_node, mirelux_web_text), so a test taps the real canvas where a player
// would, and which pictures the stage lacks (mirelux_web_pictures).
//
// Pictures are decoded by the browser as they come into use (WebCanvas): a frame that
// draws one still on its way is shown once it is there, and the game waits meanwhile, so
// the first frame shows the first screen whole and a switch's fade runs whole.
class WebBackend {
 public:
  // Sizes the canvas to the window (portrait, letterboxed, at the screen's pixel
  // density) and gives its size in pixels: the director's frame.
  static Size setUpCanvas();

  explicit WebBackend(Director& director);
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // Starts the frame loop on the browser's animation frames; returns at once.
  void run();
  // One frame: update by dt seconds, then draw.
  void frame(double dt);
  Audio& audio();
  // The page decoded a picture asked for (or found it cannot be).
  void pictureArrived(const std::string& path, bool ok);
  // The longest a drawn frame waits for its pictures before it is shown without them.
  static constexpr double PICTURE_WAIT_SECONDS = 1.0;

  static WebBackend* current() { return current_; }
  Director& director() { return director_; }
  // Where the first visible node of that name is, in the canvas's CSS pixels from its
  // top left, as "x y"; empty when none shows, or while screens change over.
  std::string nodeCentre(const std::string& name) const;
  // The text a visible text node of that name shows, or empty.
  std::string nodeText(const std::string& name) const;
  // Draws the stage now, whether or not it changed (for the page's bench).
  void drawNow();
  // The work of the recent frames (update and draw, in ms): "median p95 frames drawn".
  std::string frameTimes() const;
  // As JSON: how many pictures shown frames left out, the longest a frame waited for its
  // pictures (seconds), and the pictures in use that are not decoded, each "PATH: why"
  // ({"leftOut": 0, "longestWait": 0.05, "missing": []} when all is there).
  std::string picturesReport() const;

 private:
  static inline WebBackend* current_ = nullptr;
  Director& director_;
  std::unique_ptr<WebFonts> fonts_;
  std::unique_ptr<WebCanvas> canvas_;
  std::unique_ptr<WebAudio> audio_;
  double last_ = 0;
  double waitingSince_ = 0;  // seconds, when the frame not yet shown was drawn
  double longestWait_ = 0;
  static constexpr std::size_t KEPT_FRAMES = 240;
  std::vector<double> work_;  // ms per frame, the last KEPT_FRAMES
  std::size_t nextWork_ = 0;
  unsigned long drawn_ = 0;
};

}  // namespace mirelux
