#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/Canvas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace mirelux {

class SdlFonts;

// The one drawing path of both backends: draws on an SDL renderer, the window's or a
// software renderer on an offscreen picture. Design points map onto the renderer's
// pixels by the frame's width (750 points across), y flipped.
class SdlCanvas : public Canvas {
 public:
  // `pixels`: the renderer's output size; `view`: the design area it shows.
  SdlCanvas(SDL_Renderer* renderer, SdlFonts& fonts, Size pixels, Size view);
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

  // Pictures decoded so far (they stay loaded while the canvas lives).
  size_t loadedPictures() const { return textures_.size(); }

 private:
  struct TextLine {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  SDL_Texture* texture(const Picture& p);
  const TextLine& textLine(const std::string& line, double fontSize);
  void drawTexture(SDL_Texture* tex, int texW, int texH, const Rect& src, const Affine& toWorld, const Rect& local,
                   Color modulate);
  Affine view() const;
  void applyClip();

  SDL_Renderer* renderer_;
  SdlFonts& fonts_;
  Size pixels_, view_;
  double scale_;
  std::map<std::string, SDL_Texture*> textures_;
  std::map<SDL_Texture*, bool> opaque_;  // pictures without a see-through pixel
  std::map<std::pair<int, std::string>, TextLine> lines_;
  std::vector<Rect> clips_;  // pixel rectangles
  SDL_Texture* offscreen_ = nullptr;
};

}  // namespace mirelux
