#include "backends/web/WebCanvas.h"

#include <cmath>
#include <sstream>

#include "backends/web/WebFonts.h"
#include "backends/web/WebPage.h"
#include "engine/ErrorHandler.h"

namespace mirelux {

WebCanvas::WebCanvas(WebFonts& fonts, Size pixels, Size view, const ErrorReporter& errors, const PictureUse& use)
    : fonts_(fonts),
      errors_(errors),
      use_(use),
      cache_(use),
      pixels_(pixels),
      view_(view),
      scale_(pixels.width / view.width) {}

void WebCanvas::frameBegins() {
  if (!started_ || use_.changes() != changesSeen_) {
    changesSeen_ = use_.changes();
    use_.forEachInUse([&](const std::string& path, std::size_t bytes) {
      if (cache_.holds(path)) return;
      mx_decode_picture(path.c_str());  // nothing when it is decoded or on its way
      cache_.used(path, bytes);
    });
  }
  if (!started_) {
    // The page decoded every picture before the start: it keeps those in use.
    started_ = true;
    std::string keep;
    use_.forEachInUse([&](const std::string& path, std::size_t) { keep += path + "\n"; });
    mx_keep_pictures(keep.c_str());
  }
  for (const std::string& path : cache_.frameBegins()) mx_release_picture(path.c_str());
}

Affine WebCanvas::toPixels(const Affine& toWorld) const {
  return Affine{scale_, 0, 0, -scale_, 0, pixels_.height} * toWorld;
}

Rect WebCanvas::pixelRect(const Rect& w) const {
  return {w.x * scale_, pixels_.height - (w.y + w.height) * scale_, w.width * scale_, w.height * scale_};
}

void WebCanvas::clear(Color c) { mx_clear(c.r, c.g, c.b, c.a); }

void WebCanvas::drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                            Color m) {
  const std::string path = picture.path.string();
  cache_.used(path, std::size_t(picture.width) * std::size_t(picture.height) * 4);
  const Affine M = toPixels(toWorld);
  int drawn = mx_draw_picture(path.c_str(), src.x, src.y, src.width, src.height, M.a, M.b, M.c, M.d, M.tx, M.ty,
                              local.x, local.y, local.width, local.height, m.r, m.g, m.b, m.a);
  // A picture that cannot be decoded is reported once and then left out.
  if (drawn < 0 && broken_.insert(path).second)
    errors_.report("picture \"" + picture.name + "\" cannot be decoded (" + path + ")", "drawing");
}

void WebCanvas::fillRect(const Affine& toWorld, const Rect& local, Color c) {
  const Affine M = toPixels(toWorld);
  mx_fill_rect(M.a, M.b, M.c, M.d, M.tx, M.ty, local.x, local.y, local.width, local.height, c.r, c.g, c.b, c.a);
}

void WebCanvas::drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                         std::uint8_t alpha) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  if (lines.empty()) return;
  // Laid out as the desktop lays it out: the lines' block centred in the box, each
  // line one line skip below the one before.
  const double skip = fonts_.lineSkip(style.fontSize);
  const double top = local.y + (local.height + skip * double(lines.size())) / 2;
  const Affine M = toPixels(toWorld);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const double w = fonts_.width(lines[i], style.fontSize);
    const double x = style.align == TextStyle::Align::Left    ? local.x
                     : style.align == TextStyle::Align::Right ? local.x + local.width - w
                                                              : local.x + (local.width - w) / 2;
    mx_draw_text(lines[i].c_str(), style.fontSize, M.a, M.b, M.c, M.d, M.tx, M.ty, x, top - double(i) * skip,
                 style.color.r, style.color.g, style.color.b, alpha);
  }
}

void WebCanvas::pushClip(const Rect& world) {
  const Rect px = pixelRect(world);
  mx_push_clip(px.x, px.y, px.width, px.height);
  ++clips_;
}

void WebCanvas::beginAreas(const std::vector<Rect>& world) {
  // The director gives areas on whole pixels: rounding only takes off what floating
  // point added, so that no edge pixel is half covered.
  const Rect px = pixelRect(world.front());
  mx_push_clip(std::round(px.x), std::round(px.y), std::round(px.width), std::round(px.height));
  ++clips_;
}

void WebCanvas::popClip() {
  if (clips_ == 0) return;
  --clips_;
  mx_pop_clip();
}

void WebCanvas::beginOffscreen() { mx_begin_offscreen(); }

void WebCanvas::endOffscreen() { mx_end_offscreen(); }

void WebCanvas::drawOffscreen(const std::vector<Piece>& pieces) {
  for (const auto& p : pieces) {
    const Rect f = pixelRect(p.from), t = pixelRect(p.to);
    mx_draw_offscreen(f.x, f.y, f.width, f.height, t.x, t.y, t.width, t.height, p.alpha);
  }
}

}  // namespace mirelux
