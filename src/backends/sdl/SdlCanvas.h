#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ErrorHandler.h"
#include "engine/PictureCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace mirelux {

class SdlFonts;

// The one drawing path of both backends: draws on an SDL renderer, the window's or a
// software renderer on an offscreen picture. Design points map onto the renderer's
// pixels by the frame's width (750 points across), y flipped. Pictures are scaled
// smoothly (linear filtering).
//
// A part of the frame can be drawn again over the frame before (beginArea/endArea), with
// the same pixels a whole draw gives there.
//
// A decoded picture is kept as a texture while a node on the stage shows it (`use`, the
// director's PictureUse), drawn or not: hidden, or outside the areas of a partial frame.
// Once no node on the stage shows it, it goes into a small cache of CACHE_BYTES, from
// which the least recently used are released first, so that leaving a screen gives its
// memory back and coming back to it soon costs no decoding. The textures of text lines
// are kept likewise in a cache of TEXT_BYTES, the least recently drawn released first.
class SdlCanvas : public Canvas {
 public:
  // `pixels`: the renderer's output size; `view`: the design area it shows. A picture
  // that cannot be decoded is reported to `errors`; `errors` and `use` are the
  // director's, which outlive the canvas.
  SdlCanvas(SDL_Renderer* renderer, SdlFonts& fonts, Size pixels, Size view, const ErrorReporter& errors,
            const PictureUse& use);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  Size viewSize() const override { return view_; }
  // Lets go of the pictures and text lines beyond the caches' bounds.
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
  bool drawsAreasTogether() const override { return areasOnScratch_; }
  void beginAreas(const std::vector<Rect>& world) override;
  void endAreas() override;

  // A box of the renderer's pixels (origin top left).
  struct Pixels {
    int x = 0, y = 0, w = 0, h = 0;
  };
  // What was drawn: nothing, some areas, or the whole frame.
  struct Drawn {
    bool whole = false;
    std::vector<Pixels> areas;
    bool empty() const { return !whole && areas.empty(); }
  };
  // What was drawn since the last call (the first call: the whole frame).
  Drawn takeDrawn();
  // Draws into a picture of its own that outlives the frame, for a renderer whose screen
  // does not keep what was drawn (a window's buffers after a present); showKeptFrame
  // then copies it whole to the renderer's screen.
  void keepFrame();
  void showKeptFrame();
  // Draws straight onto the renderer's screen instead (for a screen that keeps its
  // picture: a window whose back buffer is never swapped but put on the screen in parts),
  // or again into the kept frame. The next draw after a change must be whole.
  void drawOnScreen(bool onScreen);
  bool drawsOnScreen() const { return onScreen_; }

  static constexpr size_t CACHE_BYTES = PictureCache::BOUND;
  // The bound of the pictures no node on the stage shows; applied as the next frame begins.
  void setCacheBytes(size_t bytes) { cache_.setBound(bytes); }
  // Pictures held as textures now, and their pixel bytes.
  size_t loadedPictures() const { return textures_.size(); }
  size_t textureBytes() const { return cache_.bytes(); }
  // Whether the picture file at `path` is held as a texture now.
  bool holdsPicture(const std::string& path) const { return textures_.count(path) != 0; }
  static constexpr size_t TEXT_BYTES = 2u << 20;
  // Text lines held as textures now, and their pixel bytes.
  size_t textLines() const { return lines_.size(); }
  size_t textBytes() const { return textBytes_; }
  // Pictures decoded since the canvas was made (a picture decoded again counts again).
  size_t decodeCount() const { return decodes_; }

 private:
  struct TextLine {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    unsigned long lastDraw = 0;
  };
  struct Held {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // no see-through pixel: copied without blending
  };
  const Held* texture(const Picture& p);
  void releaseOldLines();
  const TextLine& textLine(const std::string& line, double fontSize);
  void drawTexture(SDL_Texture* tex, bool opaque, int texW, int texH, const Rect& src, const Affine& toWorld,
                   const Rect& local, Color modulate);
  Affine view() const;
  void applyClip();
  void target(SDL_Texture* texture);

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  const ErrorReporter& errors_;
  Size pixels_, view_;
  double scale_;
  std::map<std::string, Held> textures_;
  PictureCache cache_;  // which of textures_ to let go
  size_t decodes_ = 0;
  unsigned long drawSerial_ = 0;
  bool trimAsked_ = false;  // memory was freed since the C library was last asked to give it back
  std::map<std::pair<int, std::string>, TextLine> lines_;
  size_t textBytes_ = 0;
  std::vector<Rect> clips_;  // pixel rectangles
  SDL_Texture* offscreen_ = nullptr;
  SDL_Texture* kept_ = nullptr;     // the frame, when kept in a picture of its own
  bool keptShownAsIs_ = false;      // the window is the frame's size: copied without smoothing
  SDL_Texture* scratch_ = nullptr;  // where a software renderer draws an area
  // A software renderer scales a picture cut by a clip with other rounding than the
  // whole picture, so an area is drawn unclipped onto a scratch frame and only the area
  // is copied over; a GPU renderer cuts each pixel the same, so it draws the area in place.
  bool areasOnScratch_ = false;
  std::vector<Pixels> areas_;  // being drawn
  bool inAreas_ = false;
  Drawn drawn_{true, {}};  // since takeDrawn
  bool onScreen_ = false;
  SDL_Texture* drawTarget() const { return onScreen_ ? nullptr : kept_; }
};

}  // namespace mirelux
