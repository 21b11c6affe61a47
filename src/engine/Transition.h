#pragma once
#include "engine/Geometry.h"

namespace mirelux {

class Canvas;
class Scene;

// How one screen replaces another.
//  - none: at once.
//  - fade: the leaving screen fades into a colour (white for the game's switches) over
//    the first half, the coming screen fades out of it over the second half.
//  - tiled fade toward the bottom-left: the leaving screen breaks into tiles that shrink
//    away in a wave running from the top-right corner to the bottom-left one, showing
//    the coming screen beneath.
struct Transition {
  enum class Kind { None, Fade, TiledFadeBottomLeft };
  Kind kind = Kind::None;
  double duration = 0;
  Color color = Color::white();

  static Transition none() { return {}; }
  static Transition fade(double seconds, Color c = Color::white()) { return {Kind::Fade, seconds, c}; }
  static Transition tiledFadeBottomLeft(double seconds) { return {Kind::TiledFadeBottomLeft, seconds, Color::white()}; }
  bool immediate() const { return kind == Kind::None || duration <= 0; }
};

// Draws a transition at `progress` (0–1) between the two scenes.
void drawTransition(Canvas& canvas, const Transition& t, double progress, Scene& from, Scene& to);

// The shrink factor (1 whole, 0 gone) of the tile in column `col`, row `row` (from the
// bottom left) of a cols × rows grid at `progress`.
double tileScale(int col, int row, int cols, int rows, double progress);

}  // namespace mirelux
