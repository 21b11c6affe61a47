/*
 * Draws the stage with an SDL renderer, turning design points (y up) into pixels (y down) with
 * view(). Draws go to the kept frame or the screen, as drawTarget() chooses, or for a time to a
 * scratch or offscreen picture; target() switches between them and sets the clip again. Pictures
 * and text lines become textures on first use, and frameBegins() must run before each frame's
 * draws, since it advances the serial by which lines age and releases what the caches no longer
 * hold. drawn_ gathers what changed until takeDrawn() hands it over.
 */
#include "backends/sdl/SdlCanvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "backends/sdl/SdlFonts.h"
#include "engine/ErrorHandler.h"
#include "engine/PlatformError.h"

namespace mirelux {

namespace {
constexpr size_t MAX_TEXT_LINES = 512;  // text lines kept, however small

SDL_Rect sdlRect(const auto& p) { return {p.x, p.y, p.w, p.h}; }

SDL_FPoint fp(Vec2 v) { return {float(v.x), float(v.y)}; }

// Whether every pixel of a picture is fully opaque: such pictures are copied without
// blending, which the software renderer does much faster (a full-screen background).
bool isOpaque(SDL_Surface* s) {
  // A palette can hold see-through entries although its format has no alpha channel, so such
  // pictures are examined pixel by pixel too.
  if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format) && !s->format->palette) return true;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // When the conversion fails the picture counts as see-through: blending it is slower but gives
  // the right pixels.
  if (!c) return false;
  bool opaque = true;
  for (int y = 0; y < c->h && opaque; ++y) {
    const Uint8* row = static_cast<const Uint8*>(c->pixels) + y * c->pitch;
    for (int x = 0; x < c->w; ++x)
      if (row[x * 4 + 3] != 255) {
        opaque = false;
        break;
      }
  }
  SDL_FreeSurface(c);
  return opaque;
}
}  // namespace

SdlCanvas::SdlCanvas(SDL_Renderer* renderer, SdlFonts& fonts, Size pixels, Size view, const ErrorReporter& errors,
                     const PictureUse& use)
    : renderer_(renderer),
      fonts_(fonts),
      errors_(errors),
      pixels_(pixels),
      view_(view),
      scale_(pixels.width / view.width),
      cache_(use) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  // A renderer that cannot describe itself is treated like the software one, and draws areas by
  // way of the scratch frame.
  areasOnScratch_ = SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) == "software";
}

// The textures belong to the renderer, so the canvas must be destroyed before it.
SdlCanvas::~SdlCanvas() {
  for (auto& [p, h] : textures_)
    if (h.texture) SDL_DestroyTexture(h.texture);
  for (auto& [k, l] : lines_) SDL_DestroyTexture(l.texture);
  if (offscreen_) SDL_DestroyTexture(offscreen_);
  if (kept_) SDL_DestroyTexture(kept_);
  if (scratch_) SDL_DestroyTexture(scratch_);
}

// The clip in force depends on the target in SDL, so it is set again after each switch. A null
// texture means the renderer's own screen.
void SdlCanvas::target(SDL_Texture* texture) {
  SDL_SetRenderTarget(renderer_, texture);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  applyClip();
}

void SdlCanvas::keepFrame() {
  if (kept_) return;
  kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(pixels_.width),
                            int(pixels_.height));
  if (!kept_) throw PlatformError(std::string("no picture to keep the frame in: ") + SDL_GetError());
  // The frame is copied whole over whatever the screen holds, so its alpha must not mix with old
  // pixels.
  SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(kept_, SDL_ScaleModeLinear);
  target(kept_);
}

SdlCanvas::Drawn SdlCanvas::takeDrawn() {
  Drawn d = std::move(drawn_);
  // Moving empties the areas but leaves `whole` as it was, so the record is reset explicitly;
  // otherwise each later call would report a whole frame.
  drawn_ = {};
  return d;
}

void SdlCanvas::showKeptFrame() {
  if (!kept_ || onScreen_) return;
  SDL_SetRenderTarget(renderer_, nullptr);
  // Shown at its own size, each pixel is copied as it is, which costs a GPU renderer
  // drawing on the processor much less than smoothing; scaled, it is smoothed.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const bool sameSize = w == int(pixels_.width) && h == int(pixels_.height);
  if (sameSize != keptShownAsIs_) {
    SDL_SetTextureScaleMode(kept_, sameSize ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    keptShownAsIs_ = sameSize;
  }
  // The copy must cover the whole screen, so no clip may be left on it. Afterwards the kept frame
  // becomes the target again, with its clip.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
  target(kept_);
}

void SdlCanvas::drawOnScreen(bool onScreen) {
  onScreen_ = onScreen;
  // The new target may still hold an older picture, so everything counts as changed.
  drawn_ = {true, {}};
  target(drawTarget());
}

void SdlCanvas::beginAreas(const std::vector<Rect>& world) {
  // The director gives areas on whole pixels: rounding only takes off what floating
  // point added.
  areas_.clear();
  // With a scale of 2 and a frame 2668 pixels high, the area x 10, y 20, 100 by 50 points becomes
  // x 20, y 2668 - 70 * 2 = 2528, 200 by 100 pixels.
  for (const Rect& w : world)
    areas_.push_back({int(std::lround(w.x * scale_)), int(std::lround(pixels_.height - (w.y + w.height) * scale_)),
                      int(std::lround(w.width * scale_)), int(std::lround(w.height * scale_))});
  inAreas_ = true;
  // Once the whole frame is recorded, single areas add nothing to it.
  if (!drawn_.whole) drawn_.areas.insert(drawn_.areas.end(), areas_.begin(), areas_.end());
  if (areasOnScratch_) {
    if (!scratch_) {
      scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(pixels_.width),
                                   int(pixels_.height));
      if (!scratch_) throw PlatformError(std::string("no scratch picture for a redrawn area: ") + SDL_GetError());
      SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_NONE);
    }
    target(scratch_);
  } else {
    // In place, applyClip() cuts to the first area only, so areas must then come one at a time;
    // drawsAreasTogether() returns false to say so.
    applyClip();
  }
}

void SdlCanvas::endAreas() {
  // Cleared first, so that the clip set by target() and applyClip() below no longer counts the
  // area. Clips pushed while drawing the areas must be popped by now, or they would cut the copy
  // from the scratch frame.
  inAreas_ = false;
  if (areasOnScratch_ && scratch_) {
    target(drawTarget());
    for (const Pixels& a : areas_) {
      const SDL_Rect r = sdlRect(a);
      SDL_RenderCopy(renderer_, scratch_, &r, &r);
    }
  }
  areas_.clear();
  applyClip();
}

// Scales, flips y and moves the origin to the top left: with a scale of 2 and a height of 2668,
// the point (10, 20) lands on pixel (20, 2628).
Affine SdlCanvas::view() const { return {scale_, 0, 0, -scale_, 0, pixels_.height}; }

void SdlCanvas::frameBegins() {
  ++drawSerial_;
  for (const std::string& key : cache_.frameBegins()) {
    // The result is used without a check, which relies on texture() entering each key in textures_
    // and cache_ together.
    auto it = textures_.find(key);
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textures_.erase(it);
    trimAsked_ = true;
  }
  releaseOldLines();
  // The C library keeps freed memory for later by default: the textures let go, and the
  // decoded files copied into textures. Give it back, so that a screen left behind does
  // not stay in the process's memory.
  if (trimAsked_) {
    malloc_trim(0);
    trimAsked_ = false;
  }
}

void SdlCanvas::releaseOldLines() {
  if (textBytes_ <= TEXT_BYTES && lines_.size() <= MAX_TEXT_LINES) return;
  // Least recently drawn first; the lines of the frame before stay, so that a frame with
  // more text than the bound does not make its lines again each time.
  std::vector<std::pair<unsigned long, std::map<std::pair<int, std::string>, TextLine>::iterator>> old;
  // The serial has already advanced for the new frame: at serial 10, a line last drawn at 9 stays
  // and one last drawn at 8 may go. Erasing from a map leaves the other collected iterators valid.
  for (auto it = lines_.begin(); it != lines_.end(); ++it)
    if (it->second.lastDraw + 1 < drawSerial_) old.emplace_back(it->second.lastDraw, it);
  std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [when, it] : old) {
    if (textBytes_ <= TEXT_BYTES && lines_.size() <= MAX_TEXT_LINES) break;
    textBytes_ -= size_t(it->second.width) * size_t(it->second.height) * 4;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    lines_.erase(it);
  }
}

void SdlCanvas::clear(Color c) {
  if (inAreas_) {
    // Only the areas.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // SDL_RenderClear ignores the clip and would wipe the frame around the areas, so each is
    // filled instead. Blending is off, so that a see-through colour replaces the old pixels as a
    // clear does.
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    for (const Pixels& a : areas_) {
      const SDL_Rect r = sdlRect(a);
      SDL_RenderFillRect(renderer_, &r);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return;
  }
  drawn_ = {true, {}};
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

const SdlCanvas::Held* SdlCanvas::texture(const Picture& p) {
  std::string key = p.path.string();
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    // Each use is passed on, also for a picture that failed to decode, so that the cache knows of
    // every entry.
    cache_.used(key, 0);
    return &it->second;
  }
  // A picture that cannot be decoded is reported once and then left out, so the game
  // goes on drawing everything else.
  Held& h = textures_[key];
  ++decodes_;
  trimAsked_ = true;
  SDL_Surface* s = IMG_Load(key.c_str());
  if (!s) {
    errors_.report("picture \"" + p.name + "\" cannot be decoded (" + key + "): " + IMG_GetError(), "drawing");
    cache_.used(key, 0);
    return &h;
  }
  h.opaque = isOpaque(s);
  const size_t bytes = size_t(s->w) * size_t(s->h) * 4;
  h.texture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  cache_.used(key, h.texture ? bytes : 0);
  if (!h.texture) {
    errors_.report("picture \"" + p.name + "\" cannot be made a texture: " + SDL_GetError(), "drawing");
    return &h;
  }
  SDL_SetTextureBlendMode(h.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(h.texture, SDL_ScaleModeLinear);
  return &h;
}

void SdlCanvas::drawTexture(SDL_Texture* tex, bool opaque, int texW, int texH, const Rect& src, const Affine& toWorld,
                            const Rect& local, Color m) {
  // Maps local points straight to pixels. Local y points up, so the picture's top edge is at
  // local.y + local.height; the corners are named as they look before any mirroring.
  Affine M = view() * toWorld;
  Vec2 tl = M.apply({local.x, local.y + local.height}), tr = M.apply({local.x + local.width, local.y + local.height});
  Vec2 br = M.apply({local.x + local.width, local.y}), bl = M.apply({local.x, local.y});
  if (M.axisAligned()) {
    SDL_Rect s{int(std::lround(src.x)), int(std::lround(src.y)), int(std::lround(src.width)),
               int(std::lround(src.height))};
    if (s.w <= 0 || s.h <= 0) return;
    int flip = SDL_FLIP_NONE;
    // Corners that changed sides mean a mirrored transform. SDL needs a positive size, so the box
    // is built from the smaller coordinates and the mirroring passed as a flip: corners at x 0 and
    // -200 give a box from -200, 200 wide, flipped horizontally.
    if (tl.x > br.x) flip |= SDL_FLIP_HORIZONTAL;
    if (tl.y > br.y) flip |= SDL_FLIP_VERTICAL;
    SDL_FRect d{float(std::min(tl.x, br.x)), float(std::min(tl.y, br.y)), float(std::abs(br.x - tl.x)),
                float(std::abs(br.y - tl.y))};
    SDL_SetTextureColorMod(tex, m.r, m.g, m.b);
    SDL_SetTextureAlphaMod(tex, m.a);
    // Copying without blending is right only if neither the picture nor the tint lets anything
    // through. The mode is set at each draw because the same texture may be drawn faded next time.
    SDL_SetTextureBlendMode(tex, m.a == 255 && opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, tex, &s, &d, 0, nullptr, SDL_RendererFlip(flip));
    return;
  }
  // On this path the tint travels in the vertices, so the texture's own modulation, perhaps left
  // by an earlier draw, is made neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Geometry takes texture positions as fractions of its size: a source starting at 50 in a
  // picture 200 wide gives 0.25. src must therefore be in the same units as texW and texH.
  float u0 = float(src.x / texW), v0 = float(src.y / texH);
  float u1 = float((src.x + src.width) / texW), v1 = float((src.y + src.height) / texH);
  SDL_Color c{m.r, m.g, m.b, m.a};
  SDL_Vertex v[4] = {{fp(tl), c, {u0, v0}}, {fp(tr), c, {u1, v0}}, {fp(br), c, {u1, v1}}, {fp(bl), c, {u0, v1}}};
  // Two triangles sharing the diagonal from top left to bottom right make up the quadrilateral.
  const int idx[6] = {0, 1, 2, 2, 3, 0};
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void SdlCanvas::drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                            Color modulate) {
  const Held* h = texture(picture);
  if (h->texture) drawTexture(h->texture, h->opaque, picture.width, picture.height, src, toWorld, local, modulate);
}

void SdlCanvas::fillRect(const Affine& toWorld, const Rect& local, Color c) {
  Affine M = view() * toWorld;
  Vec2 tl = M.apply({local.x, local.y + local.height}), tr = M.apply({local.x + local.width, local.y + local.height});
  Vec2 br = M.apply({local.x + local.width, local.y}), bl = M.apply({local.x, local.y});
  // Upright boxes are filled directly, with a positive size even when mirrored; rotated or skewed
  // ones need the triangles below.
  if (M.axisAligned()) {
    SDL_FRect d{float(std::min(tl.x, br.x)), float(std::min(tl.y, br.y)), float(std::abs(br.x - tl.x)),
                float(std::abs(br.y - tl.y))};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &d);
    return;
  }
  SDL_Color col{c.r, c.g, c.b, c.a};
  SDL_Vertex v[4] = {{fp(tl), col, {0, 0}}, {fp(tr), col, {0, 0}}, {fp(br), col, {0, 0}}, {fp(bl), col, {0, 0}}};
  const int idx[6] = {0, 1, 2, 2, 3, 0};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, idx, 6);
}

const SdlCanvas::TextLine& SdlCanvas::textLine(const std::string& line, double fontSize) {
  // The size is rounded as SdlFonts rounds it, so 24.2 and 23.9 share one texture. Colour is not
  // in the key: lines are rendered white and tinted when drawn.
  auto key = std::make_pair(int(std::lround(fontSize)), line);
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastDraw = drawSerial_;
    return it->second;
  }
  TextLine tl;
  tl.lastDraw = drawSerial_;
  SDL_Surface* s = fonts_.renderLine(line, fontSize);
  if (s) {
    tl.texture = SDL_CreateTextureFromSurface(renderer_, s);
    tl.width = s->w;
    tl.height = s->h;
    SDL_FreeSurface(s);
    if (tl.texture) {
      SDL_SetTextureBlendMode(tl.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(tl.texture, SDL_ScaleModeLinear);
    } else {
      // A failed line is kept with no size, so it is not rendered again while it stays, and
      // releaseOldLines() subtracts exactly the bytes added here.
      tl.width = tl.height = 0;
    }
  }
  textBytes_ += size_t(tl.width) * size_t(tl.height) * 4;
  return lines_[key] = tl;
}

void SdlCanvas::drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                         std::uint8_t alpha) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (lines.empty()) return;
  double skip = TTF_FontLineSkip(fonts_.font(style.fontSize));
  double total = skip * double(lines.size());
  // Centres the block of lines vertically, y up: in a box 100 high, two lines with a skip of 30
  // start at local.y + 80 and end at local.y + 20, leaving 20 on both sides.
  double top = local.y + (local.height + total) / 2;
  Color m{style.color.r, style.color.g, style.color.b, alpha};
  for (size_t i = 0; i < lines.size(); ++i) {
    // An empty line draws nothing but still takes its skip, since positions follow from i.
    if (lines[i].empty()) continue;
    const TextLine& tl = textLine(lines[i], style.fontSize);
    if (!tl.texture) continue;
    double w = tl.width, h = tl.height;
    double x = style.align == TextStyle::Align::Left    ? local.x
               : style.align == TextStyle::Align::Right ? local.x + local.width - w
                                                        : local.x + (local.width - w) / 2;
    double yTop = top - double(i) * skip;
    // One texture pixel counts as one local unit, so text is enlarged along with the view. The box
    // is given by its lower edge, hence yTop - h.
    drawTexture(tl.texture, false, tl.width, tl.height, {0, 0, w, h}, toWorld, {x, yTop - h, w, h}, m);
  }
}

void SdlCanvas::applyClip() {
  // An area drawn in place cuts every clip (in whole pixels, as the clip would cut alone).
  const bool areaClips = inAreas_ && !areasOnScratch_ && !areas_.empty();
  const SDL_Rect area = areaClips ? sdlRect(areas_.front()) : SDL_Rect{};
  // With no clip pushed, only the area limits drawing; null turns clipping off.
  if (clips_.empty()) {
    SDL_RenderSetClipRect(renderer_, areaClips ? &area : nullptr);
    return;
  }
  const Rect& c = clips_.back();
  SDL_Rect r{int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.width)), int(std::ceil(c.height))};
  SDL_Rect cut;
  if (areaClips) r = SDL_IntersectRect(&r, &area, &cut) ? cut : SDL_Rect{0, 0, 0, 0};
  if (r.w <= 0 || r.h <= 0) r = {-2, -2, 1, 1};  // nothing shows: a pixel outside the frame
  SDL_RenderSetClipRect(renderer_, &r);
}

void SdlCanvas::pushClip(const Rect& w) {
  Rect px{w.x * scale_, pixels_.height - (w.y + w.height) * scale_, w.width * scale_, w.height * scale_};
  // Each entry is already cut by the one around it, so applyClip() needs only the last and
  // popClip() brings back the outer clip by removing one.
  if (!clips_.empty()) px = px.intersect(clips_.back());
  clips_.push_back(px);
  applyClip();
}

void SdlCanvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

void SdlCanvas::beginOffscreen() {
  if (!offscreen_) {
    offscreen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, int(pixels_.width),
                                   int(pixels_.height));
    if (!offscreen_) throw PlatformError(std::string("no offscreen picture for the transition: ") + SDL_GetError());
    SDL_SetTextureBlendMode(offscreen_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(offscreen_, SDL_ScaleModeLinear);
  }
  // Set without target(), so clips already pushed are not applied here. The picture is reused and
  // not cleared, so it holds the last transition's pixels until the caller clears it.
  SDL_SetRenderTarget(renderer_, offscreen_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Goes back to the frame or screen, not to the scratch frame, so the offscreen picture must be
// made outside beginAreas() and endAreas().
void SdlCanvas::endOffscreen() { target(drawTarget()); }

void SdlCanvas::drawOffscreen(const std::vector<Piece>& pieces) {
  if (!offscreen_) return;
  auto toPx = [&](const Rect& w) {
    return SDL_FRect{float(w.x * scale_), float(pixels_.height - (w.y + w.height) * scale_), float(w.width * scale_),
                     float(w.height * scale_)};
  };
  for (auto& p : pieces) {
    SDL_FRect f = toPx(p.from), t = toPx(p.to);
    // SDL takes the source in whole pixels but the destination in fractions, so a moving piece can
    // slide smoothly while its source is rounded.
    SDL_Rect s{int(std::lround(f.x)), int(std::lround(f.y)), int(std::lround(f.w)), int(std::lround(f.h))};
    SDL_SetTextureAlphaMod(offscreen_, p.alpha);
    SDL_RenderCopyF(renderer_, offscreen_, &s, &t);
  }
}

}  // namespace mirelux
