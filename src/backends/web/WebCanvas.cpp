/*
 * Queues the engine's draw calls as closures holding page pixels and copied values, and runs them
 * on the page's canvas only when the backend presents. Drawing a picture also tells PagePictures
 * that it is in use and notes its path while it is still being decoded; those noted paths alone
 * decide whether the queue is ready. Presenting empties both lists, so frames drawn since the last
 * presentation are shown together, in order.
 */
#include "backends/web/WebCanvas.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "backends/web/WebFonts.h"
#include "backends/web/WebPage.h"
#include "engine/ErrorHandler.h"

namespace mirelux {

WebCanvas::WebCanvas(WebFonts& fonts, Size pixels, Size view, const ErrorReporter& errors, const PictureUse& use)
    : fonts_(fonts), errors_(errors), pictures_(use), pixels_(pixels), view_(view), scale_(pixels.width / view.width) {}

void WebCanvas::frameBegins() { pictures_.frameBegins(); }

bool WebCanvas::ready() const {
  // States are asked afresh on each call, so a picture that turns out broken stops holding the
  // frame back just as a decoded one does. With nothing noted the frame is ready at once.
  return std::none_of(waitingFor_.begin(), waitingFor_.end(),
                      [&](const std::string& path) { return pictures_.state(path) == PagePictures::State::OnItsWay; });
}

void WebCanvas::present() {
  // The queue is taken out before it runs, so a call that queued another would add to the next
  // frame instead of changing the vector being walked.
  auto calls = std::move(calls_);
  calls_.clear();
  waitingFor_.clear();
  for (auto& call : calls) call();
}

bool WebCanvas::pictureArrived(const std::string& path, bool ok) { return pictures_.arrived(path, ok); }

Affine WebCanvas::toPixels(const Affine& toWorld) const {
  // World y runs up and page y runs down, hence the negative scale and the shift by the height. At
  // scale 2 on a canvas 2000 pixels high, world (10, 100) lands on pixel (20, 1800).
  return Affine{scale_, 0, 0, -scale_, 0, pixels_.height} * toWorld;
}

Rect WebCanvas::pixelRect(const Rect& w) const {
  // A pixel rectangle starts at its top edge, which is y + height in the world: at scale 2 and
  // 2000 pixels high, y 100 with height 50 gives pixel y 1700 and height 100.
  return {w.x * scale_, pixels_.height - (w.y + w.height) * scale_, w.width * scale_, w.height * scale_};
}

void WebCanvas::clear(Color c) {
  calls_.push_back([c] { mx_clear(c.r, c.g, c.b, c.a); });
}

void WebCanvas::drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                            Color m) {
  const std::string path = picture.path.string();
  // The size is counted at four bytes a pixel, 20000 for a picture of 100 by 50.
  const auto state = pictures_.drawn(path, std::size_t(picture.width) * std::size_t(picture.height) * 4);
  if (state == PagePictures::State::Broken) {
    // A picture that cannot be decoded is reported once and then left out.
    if (broken_.insert(path).second)
      errors_.report("picture \"" + picture.name + "\" cannot be decoded (" + path + ")", "drawing");
    return;
  }
  // A picture already marked as left out of a shown frame is not waited for again; its draw is
  // still queued and succeeds if it is decoded by then.
  if (state == PagePictures::State::OnItsWay && !pictures_.wasLeftOut(path)) waitingFor_.push_back(path);
  const Affine M = toPixels(toWorld);
  calls_.push_back([this, path, src, M, local, m] {
    const int drawn = mx_draw_picture(path.c_str(), src.x, src.y, src.width, src.height, M.a, M.b, M.c, M.d, M.tx, M.ty,
                                      local.x, local.y, local.width, local.height, m.r, m.g, m.b, m.a);
    // The state is asked again because it may have changed since queueing: only a picture still on
    // its way can arrive later and call for a redraw, a broken one cannot.
    if (!drawn && pictures_.state(path) == PagePictures::State::OnItsWay) pictures_.leftOut(path);
  });
}

void WebCanvas::fillRect(const Affine& toWorld, const Rect& local, Color c) {
  const Affine M = toPixels(toWorld);
  calls_.push_back([M, local, c] {
    mx_fill_rect(M.a, M.b, M.c, M.d, M.tx, M.ty, local.x, local.y, local.width, local.height, c.r, c.g, c.b, c.a);
  });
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
  // With y upwards the first line starts half the block above the box's middle: a box at y 0 of
  // height 100 with two lines of skip 30 gives top 80, and the second line starts at 50.
  const double top = local.y + (local.height + skip * double(lines.size())) / 2;
  const Affine M = toPixels(toWorld);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const double w = fonts_.width(lines[i], style.fontSize);
    const double x = style.align == TextStyle::Align::Left    ? local.x
                     : style.align == TextStyle::Align::Right ? local.x + local.width - w
                                                              : local.x + (local.width - w) / 2;
    const double y = top - double(i) * skip;
    calls_.push_back([line = lines[i], size = style.fontSize, M, x, y, c = style.color, alpha] {
      mx_draw_text(line.c_str(), size, M.a, M.b, M.c, M.d, M.tx, M.ty, x, y, c.r, c.g, c.b, alpha);
    });
  }
}

void WebCanvas::pushClip(const Rect& world) {
  const Rect px = pixelRect(world);
  calls_.push_back([px] { mx_push_clip(px.x, px.y, px.width, px.height); });
  ++clips_;
}

void WebCanvas::beginAreas(const std::vector<Rect>& world) {
  // The director gives areas on whole pixels: rounding only takes off what floating
  // point added, so that no edge pixel is half covered.
  const Rect px = pixelRect(world.front());
  calls_.push_back(
      [px] { mx_push_clip(std::round(px.x), std::round(px.y), std::round(px.width), std::round(px.height)); });
  // Counted like an ordinary clip, because endAreas goes through popClip, which ignores a pop when
  // the count is zero.
  ++clips_;
}

void WebCanvas::popClip() {
  if (clips_ == 0) return;
  --clips_;
  calls_.push_back([] { mx_pop_clip(); });
}

void WebCanvas::beginOffscreen() {
  calls_.push_back([] { mx_begin_offscreen(); });
}

void WebCanvas::endOffscreen() {
  calls_.push_back([] { mx_end_offscreen(); });
}

void WebCanvas::drawOffscreen(const std::vector<Piece>& pieces) {
  for (const auto& p : pieces) {
    const Rect f = pixelRect(p.from), t = pixelRect(p.to);
    calls_.push_back(
        [f, t, a = p.alpha] { mx_draw_offscreen(f.x, f.y, f.width, f.height, t.x, t.y, t.width, t.height, a); });
  }
}

}  // namespace mirelux
