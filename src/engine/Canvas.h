#pragma once
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Picture.h"

namespace mirelux {

// How a text is drawn.
struct TextStyle {
  double fontSize = 24;
  Color color = {74, 52, 40, 255};
  enum class Align { Left, Center, Right } align = Align::Center;
};

// The drawing surface the scene is drawn onto. Geometry is given in design points of
// the world (origin lower left): a local rectangle and the node's map to the world.
// The window and the headless backend implement this with the same SDL renderer code.
// The kinds of call a canvas takes, one for each drawing function below: what the
// canvases that keep their calls (DrawList, RecordingCanvas) record.
enum class CanvasCall { Clear, Picture, Fill, Text, PushClip, PopClip, BeginOffscreen, EndOffscreen, Offscreen };

class Canvas {
 public:
  virtual ~Canvas() = default;

  // The world area shown, in design points (750 wide; the height follows the screen).
  virtual Size viewSize() const = 0;

  // A draw of the director begins, whole or of changed areas only (of none, too): a
  // canvas that keeps decoded pictures lets go of those beyond its bounds here.
  virtual void frameBegins() {}

  virtual void clear(Color c) = 0;
  // Draws the part `src` (pixels of the picture, origin top left) onto `local`.
  virtual void drawPicture(const Picture& picture, const Rect& src, const Affine& toWorld, const Rect& local,
                           Color modulate) = 0;
  virtual void fillRect(const Affine& toWorld, const Rect& local, Color c) = 0;
  // Draws a text (lines split at '\n') inside `local`, aligned as the style says.
  virtual void drawText(const std::string& text, const TextStyle& style, const Affine& toWorld, const Rect& local,
                        std::uint8_t alpha) = 0;

  // Limits drawing to an axis-aligned world rectangle (nested clips intersect).
  virtual void pushClip(const Rect& world) = 0;
  virtual void popClip() = 0;

  // Offscreen drawing for transitions: between begin and end everything goes into a
  // picture of the whole view, which drawOffscreen then places piece by piece.
  virtual void beginOffscreen() = 0;
  virtual void endOffscreen() = 0;
  struct Piece {
    Rect from;  // world rectangle of the offscreen picture
    Rect to;    // world rectangle it is drawn onto
    std::uint8_t alpha = 255;
  };
  virtual void drawOffscreen(const std::vector<Piece>& pieces) = 0;

  // Redrawing parts of a picture the canvas keeps from the frame before: between
  // beginAreas and endAreas only the pixels inside the `world` rectangles (whose edges lie
  // on whole pixels) may change, `clear` included, and every pixel there ends up exactly
  // as a whole frame would draw it. A canvas that draws the areas together is given all
  // of them at once; otherwise one at a time, each with the calls that reach into it.
  virtual bool drawsAreasTogether() const { return false; }
  virtual void beginAreas(const std::vector<Rect>& world) { pushClip(world.front()); }
  virtual void endAreas() { popClip(); }
};

}  // namespace mirelux
