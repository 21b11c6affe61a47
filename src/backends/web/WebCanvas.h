#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ErrorHandler.h"
#include "engine/PictureCache.h"

namespace mirelux {

class WebFonts;

// The engine's canvas on the page's 2D canvas: pictures decoded by the browser, text
// drawn by the browser in the game's typeface. Design points map onto the canvas's
// pixels by its width (750 points across), y flipped, as on the desktop.
//
// The page decodes every picture before the game starts. From the first frame on, the
// browser keeps decoded the pictures the nodes on the stage show (`use`), hidden ones
// too, which it decodes as they come onto the stage, and of the others at most
// PictureCache::BOUND bytes, the least recently used let go first. The browser decodes
// while the game goes on: a picture drawn before it is there is left out of that frame,
// and its arrival asks for the frame again (the page's backend hears it).
class WebCanvas : public Canvas {
 public:
  // A picture that cannot be decoded is reported to `errors`; `errors` and `use` are the
  // director's, which outlive the canvas.
  WebCanvas(WebFonts& fonts, Size pixels, Size view, const ErrorReporter& errors, const PictureUse& use);

  Size viewSize() const override { return view_; }
  // Asks for the pictures that came into use and lets go of those beyond the cache.
  void frameBegins() override;
  void clear(Color c) override;
  void drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                   Color modulate) override;
  void fillRect(const Affine& toWorld, const Rect& local, Color c) override;
  void drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                std::uint8_t alpha) override;
  void pushClip(const Rect& world) override;
  void popClip() override;
  void beginOffscreen() override;
  void endOffscreen() override;
  void drawOffscreen(const std::vector<Piece>& pieces) override;
  // An area is a clip on whole pixels of the page's canvas, which keeps its picture.
  void beginAreas(const std::vector<Rect>& world) override;
  void endAreas() override { popClip(); }

 private:
  Affine toPixels(const Affine& toWorld) const;
  Rect pixelRect(const Rect& world) const;

  WebFonts& fonts_;
  const ErrorReporter& errors_;
  const PictureUse& use_;
  PictureCache cache_;
  bool started_ = false;
  unsigned long changesSeen_ = 0;  // of use_, when the pictures in use were last asked for
  Size pixels_, view_;
  double scale_;
  std::set<std::string> broken_;  // pictures reported as not decodable
  int clips_ = 0;
};

}  // namespace mirelux
