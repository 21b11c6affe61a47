/*
 * Opens fonts on demand and uses them to measure and render text, with fallback faces for
 * characters the first one lacks. runs() splits a line into stretches of one face, and both
 * measure() and renderLine() build on it, so the two agree on which face each character gets.
 * Opened fonts are kept by face and pixel size until the destructor, so SDL_ttf must stay
 * initialised for as long as the object lives.
 */
#include "backends/sdl/SdlFonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <sstream>

#include "engine/PlatformError.h"

namespace mirelux {

namespace {
int pixels(double size) { return std::max(1, int(std::lround(size))); }

// The next character of a UTF-8 text and its length in bytes; a broken byte counts as
// one character of its own (drawn as whatever the font shows for it).
std::pair<char32_t, size_t> nextChar(const std::string& s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length, and the mask at c keeps its payload. For E2 82 AC
  // the length is 3 and c goes from 2 to 0x82 to 0x20AC.
  size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  // A character cut off by the end of the text also counts as a single broken byte, so the caller
  // always advances by at least one.
  if (i + len > s.size()) return {b, 1};
  char32_t c = len == 1 ? b : b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) return {b, 1};
    c = (c << 6) | (cb & 0x3F);
  }
  return {c, len};
}
}  // namespace

SdlFonts::SdlFonts() : SdlFonts(FontFinder::gameFaces()) {}

SdlFonts::SdlFonts(const std::string& path) : SdlFonts(std::vector<FontFinder::Face>{{path, path, 0}}) {}

SdlFonts::SdlFonts(std::vector<FontFinder::Face> faces) : faces_(std::move(faces)) {
  if (faces_.empty()) throw PlatformError("no font given for the game's texts");
}

SdlFonts::~SdlFonts() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

TTF_Font* SdlFonts::face(size_t i, int px) {
  auto key = std::make_pair(i, px);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  const auto& f = faces_[i];
  TTF_Font* font = TTF_OpenFontIndex(f.file.c_str(), px, f.index);
  // Thrown before anything is stored, so fonts_ never holds a null font.
  if (!font) throw PlatformError("font \"" + f.family + "\" (" + f.file + ") cannot be opened: " + TTF_GetError());
  fonts_[key] = font;
  return font;
}

TTF_Font* SdlFonts::font(double size) { return face(0, pixels(size)); }

bool SdlFonts::hasGlyph(char32_t c) {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (TTF_GlyphIsProvided32(face(i, 24), Uint32(c))) return true;
  return false;
}

std::vector<SdlFonts::Run> SdlFonts::runs(const std::string& line, int px) {
  std::vector<Run> out;
  for (size_t i = 0; i < line.size();) {
    auto [c, len] = nextChar(line, i);
    // The first face stands in when none has the character. Later faces are opened only when the
    // earlier ones lack it.
    TTF_Font* chosen = face(0, px);
    for (size_t k = 0; k < faces_.size(); ++k)
      if (TTF_GlyphIsProvided32(face(k, px), Uint32(c))) {
        chosen = face(k, px);
        break;
      }
    if (out.empty() || out.back().font != chosen) out.push_back({chosen, ""});
    out.back().text.append(line, i, len);
    i += len;
  }
  return out;
}

Size SdlFonts::measure(const std::string& text, double fontSize) {
  int px = pixels(fontSize);
  std::istringstream in(text);
  std::string line;
  int lines = 0, widest = 0;
  while (std::getline(in, line)) {
    ++lines;
    int total = 0;
    for (auto& run : runs(line, px)) {
      int w = 0, h = 0;
      if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) total += w;
    }
    widest = std::max(widest, total);
  }
  // getline does not report the empty line after a final line break: "a\n" counts as two lines,
  // and an empty text as one.
  if (!text.empty() && text.back() == '\n') ++lines;
  lines = std::max(lines, 1);
  return {double(widest), double(lines * TTF_FontLineSkip(font(fontSize)))};
}

SDL_Surface* SdlFonts::renderLine(const std::string& line, double fontSize) {
  if (line.empty()) return nullptr;
  int px = pixels(fontSize);
  auto parts = runs(line, px);
  if (parts.size() == 1) return TTF_RenderUTF8_Blended(parts[0].font, line.c_str(), SDL_Color{255, 255, 255, 255});
  // Runs of several faces share one baseline.
  std::vector<SDL_Surface*> pieces;
  int width = 0, ascent = 0, descent = 0;
  for (auto& run : parts) {
    SDL_Surface* s = TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    pieces.push_back(s);
    if (!s) continue;
    width += s->w;
    ascent = std::max(ascent, TTF_FontAscent(run.font));
    // With ascents of 20 and 24 and heights of 26 and 30, the result is 24 + 6 = 30 high, and the
    // first piece is placed 4 lower to meet the baseline.
    descent = std::max(descent, s->h - TTF_FontAscent(run.font));
  }
  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  int x = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    SDL_Surface* s = pieces[i];
    if (!s) continue;
    if (out) {
      // Copies alpha as it is instead of blending the glyphs onto the transparent surface.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect to{x, ascent - TTF_FontAscent(parts[i].font), s->w, s->h};
      SDL_BlitSurface(s, nullptr, out, &to);
    }
    x += s->w;
    // Pieces are freed even when no joined surface could be made.
    SDL_FreeSurface(s);
  }
  return out;
}

}  // namespace mirelux
