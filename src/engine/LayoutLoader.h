#pragma once
#include <memory>
#include <string>

#include "engine/Node.h"

namespace mirelux {

class Resources;

// Reads our layout files (JSON; the format is documented in docs/layouts.md). The files
// keep the names the screens use ("MainIsland.csb"). The result is a root node of the
// layout's size, anchored at its lower left, holding the layout's nodes; the root's
// layoutFile() is the file name, so later lookups by name report it.
class LayoutLoader {
 public:
  // By bare file name through the search paths of `resources`, which also give the
  // layout's pictures and sprite sheets and outlive its nodes. Throws PlatformError naming
  // the file, and the node and field at fault, for a missing or malformed layout or picture.
  static std::shared_ptr<Node> load(Resources& resources, const std::string& fileName);
  // From the text of a layout (`fileName` is used in messages and as layoutFile()).
  static std::shared_ptr<Node> parse(Resources& resources, const std::string& json, const std::string& fileName);
};

// Stretches a layout root over the visible screen (in design points, as the director
// gives it), each axis by its own factor, anchored at its centre and placed at the centre
// of the screen.
void fitToScreen(Node& layoutRoot, Size screen);

}  // namespace mirelux
