#include "backends/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <sstream>

#include "engine/PlatformError.h"

namespace mirelux {

SdlFonts::SdlFonts(std::string path) : path_(std::move(path)) {}

SdlFonts::~SdlFonts() {
  for (auto& [s, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* SdlFonts::font(double size) {
  int px = std::max(1, int(std::lround(size)));
  auto it = fonts_.find(px);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(path_.c_str(), px, 0);
  if (!f) throw PlatformError("font \"" + path_ + "\" cannot be opened: " + TTF_GetError());
  fonts_[px] = f;
  return f;
}

bool SdlFonts::hasGlyph(char32_t c) { return TTF_GlyphIsProvided32(font(24), Uint32(c)) != 0; }

Size SdlFonts::measure(const std::string& text, double fontSize) {
  TTF_Font* f = font(fontSize);
  std::istringstream in(text);
  std::string line;
  int lines = 0, widest = 0;
  while (std::getline(in, line)) {
    ++lines;
    int w = 0, h = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  if (!text.empty() && text.back() == '\n') ++lines;
  lines = std::max(lines, 1);
  return {double(widest), double(lines * TTF_FontLineSkip(f))};
}

}  // namespace mirelux
