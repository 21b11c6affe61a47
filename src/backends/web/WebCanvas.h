#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backends/web/PagePictures.h"
#include "engine/Canvas.h"
#include "engine/ErrorHandler.h"

namespace mirelux {

class WebFonts;

// The engine's canvas on the page's 2D canvas: pictures decoded by the browser, text
// drawn by the browser in the game's typeface. Design points map onto the canvas's
// pixels by its width (750 points across), y flipped, as on the desktop.
//
// The browser decodes a picture when it comes into use or is drawn (PagePictures), while
// the game goes on. So that no frame is shown without its pictures, a draw only gathers
// its calls: the backend shows the frame (`present`) once every picture it draws is
// there (`ready`), as the desktop shows its frame once it has decoded them. A frame shown
// without a picture still on its way (the backend waited long enough) is drawn again
// when the picture arrives.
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

  // Whether drawn frames wait to be shown, and whether all their pictures are there.
  bool hasFrame() const { return !calls_.empty(); }
  bool ready() const;
  // Shows the frames drawn since the last time, in order, with what is there.
  void present();
  // The page's word on a picture asked for: true when a shown frame needs drawing again.
  bool pictureArrived(const std::string& path, bool ok);
  const PagePictures& pictures() const { return pictures_; }

 private:
  Affine toPixels(const Affine& toWorld) const;
  Rect pixelRect(const Rect& world) const;

  WebFonts& fonts_;
  const ErrorReporter& errors_;
  PagePictures pictures_;
  std::vector<std::function<void()>> calls_;  // of the page, for the frames not yet shown
  std::vector<std::string> waitingFor_;       // pictures they draw that were on their way
  Size pixels_, view_;
  double scale_;
  std::set<std::string> broken_;  // pictures reported as not decodable
  int clips_ = 0;
};

}  // namespace mirelux
