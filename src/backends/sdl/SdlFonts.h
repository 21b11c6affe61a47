#pragma once
#include <map>
#include <string>
#include <vector>

#include "backends/sdl/FontFinder.h"
#include "engine/TextMeasurer.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace mirelux {

// The text fonts at each size asked for: the game's typeface first, then the fallbacks,
// each character drawn with the first face that has it (so a CJK text in a Latin
// typeface still shows). Measures texts the way the canvas draws them: lines split at
// '\n', one line skip (the first face's) per line.
class SdlFonts : public TextMeasurer {
 public:
  // The game's faces, found through fontconfig (FontFinder::gameFaces).
  SdlFonts();
  // One font file as is (the first face of a collection).
  explicit SdlFonts(const std::string& path);
  explicit SdlFonts(std::vector<FontFinder::Face> faces);
  ~SdlFonts() override;
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  // The first face at a size in whole points (at least 1). Throws PlatformError naming
  // the file when it cannot be opened.
  TTF_Font* font(double size);
  Size measure(const std::string& text, double fontSize) override;
  // Whether some face draws this character (rather than a placeholder box).
  bool hasGlyph(char32_t c);
  // One line drawn white on transparent, each run of characters in its own face; the
  // caller frees the surface. nullptr for an empty line or when nothing can be drawn.
  SDL_Surface* renderLine(const std::string& line, double fontSize);
  const std::vector<FontFinder::Face>& faces() const { return faces_; }

 private:
  struct Run {
    TTF_Font* font;
    std::string text;
  };
  TTF_Font* face(size_t i, int px);
  std::vector<Run> runs(const std::string& line, int px);

  std::vector<FontFinder::Face> faces_;
  std::map<std::pair<size_t, int>, TTF_Font*> fonts_;
};

}  // namespace mirelux
