/*
 * Draws one frame of a change between two scenes from a progress value alone, keeping no state
 * between calls. A fade shows one scene at a time under a coloured cover. The tiled kind draws the
 * coming scene, renders the leaving one offscreen and lays shrinking pieces of it on top.
 */
#include "engine/Transition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Scene.h"

namespace mirelux {

namespace {
constexpr double TILE = 50;     // points per tile side
constexpr double SPREAD = 0.6;  // part of the time over which the wave crosses the screen
}  // namespace

double tileScale(int col, int row, int cols, int rows, double progress) {
  // At least 1, so a grid of a single tile does not divide by zero.
  double span = std::max(1, (cols - 1) + (rows - 1));
  // 0 at the top-right tile, 1 at the bottom-left one.
  double d = double((cols - 1 - col) + (rows - 1 - row)) / span;
  // Each tile shrinks during 0.4 of the time, starting at d * 0.6. At progress 0.5 a tile with d
  // 0.5 has local (0.5 - 0.3) / 0.4 = 0.5 and is half size.
  double local = (progress - d * SPREAD) / (1 - SPREAD);
  return 1.0 - std::clamp(local, 0.0, 1.0);
}

void drawTransition(Canvas& canvas, const Transition& t, double progress, Scene& from, Scene& to) {
  Affine id;
  Size view = canvas.viewSize();
  progress = std::clamp(progress, 0.0, 1.0);
  if (t.kind == Transition::Kind::Fade) {
    bool first = progress < 0.5;
    (first ? from : to).visit(canvas, id, 255);
    // The cover is opaque at the midpoint, which hides the swap of scenes. At progress 0.25 it is
    // half there, alpha 128.
    double a = first ? progress / 0.5 : (1 - progress) / 0.5;
    Color c = t.color;
    c.a = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0, 1.0) * 255));
    if (c.a) canvas.fillRect(id, {0, 0, view.width, view.height}, c);
    return;
  }
  to.visit(canvas, id, 255);
  if (t.kind != Transition::Kind::TiledFadeBottomLeft) return;
  canvas.beginOffscreen();
  canvas.clear(Color::black());
  from.visit(canvas, id, 255);
  canvas.endOffscreen();
  int cols = int(std::ceil(view.width / TILE)), rows = int(std::ceil(view.height / TILE));
  std::vector<Canvas::Piece> pieces;
  pieces.reserve(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      double s = tileScale(c, r, cols, rows, progress);
      if (s <= 0) continue;
      // Tiles in the last column and row are cut to the view: a width of 120 gives columns of 50,
      // 50 and 20.
      Rect from{c * TILE, r * TILE, std::min(TILE, view.width - c * TILE), std::min(TILE, view.height - r * TILE)};
      double w = from.width * s, h = from.height * s;
      // Centred on the tile's place, so it shrinks toward its own middle.
      Rect to{from.x + (from.width - w) / 2, from.y + (from.height - h) / 2, w, h};
      pieces.push_back({from, to, 255});
    }
  canvas.drawOffscreen(pieces);
}

}  // namespace mirelux
