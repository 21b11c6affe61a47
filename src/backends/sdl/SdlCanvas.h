#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/ErrorHandler.h"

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
// Decoded pictures are kept as textures while the stage draws them. A texture that the
// last drawn frame did not use goes into a small cache of CACHE_BYTES (the least
// recently drawn are released first), so that leaving a screen gives its memory back
// and coming back to it soon costs no decoding.
class SdlCanvas : public Canvas {
 public:
  // `pixels`: the renderer's output size; `view`: the design area it shows.
  // A picture that cannot be decoded is reported to `errors` (the director's), which outlives the canvas.
  SdlCanvas(SDL_Renderer* renderer, SdlFonts& fonts, Size pixels, Size view, const ErrorReporter& errors);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  Size viewSize() const override { return view_; }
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

  // Draws into a picture of its own that outlives the frame, for a renderer whose screen
  // does not keep what was drawn (a window's buffers after a present); showKeptFrame
  // then copies it to the renderer's screen.
  void keepFrame();
  void showKeptFrame();

  static constexpr size_t CACHE_BYTES = 4u << 20;  // about one full-screen background
  void setCacheBytes(size_t bytes) { cacheBytes_ = bytes; }
  // Pictures held as textures now, and their pixel bytes.
  size_t loadedPictures() const { return textures_.size(); }
  size_t textureBytes() const { return textureBytes_; }
  // Pictures decoded since the canvas was made (a picture decoded again counts again).
  size_t decodeCount() const { return decodes_; }

 private:
  struct TextLine {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  struct Held {
    SDL_Texture* texture = nullptr;
    bool opaque = false;  // no see-through pixel: copied without blending
    size_t bytes = 0;
    unsigned long lastDraw = 0;
  };
  const Held* texture(const Picture& p);
  void releaseUnused();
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
  size_t textureBytes_ = 0;
  size_t cacheBytes_ = CACHE_BYTES;
  size_t decodes_ = 0;
  unsigned long drawSerial_ = 0;
  std::map<std::pair<int, std::string>, TextLine> lines_;
  std::vector<Rect> clips_;  // pixel rectangles
  SDL_Texture* offscreen_ = nullptr;
  SDL_Texture* kept_ = nullptr;     // the frame, when kept in a picture of its own
  bool keptShownAsIs_ = false;      // the window is the frame's size: copied without smoothing
  SDL_Texture* scratch_ = nullptr;  // where a software renderer draws an area
  // A software renderer scales a picture cut by a clip with other rounding than the
  // whole picture, so an area is drawn unclipped onto a scratch frame and only the area
  // is copied over; a GPU renderer cuts each pixel the same, so it draws the area in place.
  bool areasOnScratch_ = false;
  struct Pixels {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Pixels> areas_;  // being drawn
  bool inAreas_ = false;
};

}  // namespace mirelux
