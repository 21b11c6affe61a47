#pragma once

namespace mirelux {

class SceneClasses;
class ScreenContext;

// Registers every screen class of the game in `classes`, so that a screen can be entered
// by its class name; each screen is made with `context`, which outlives the classes.
void registerScreenClasses(SceneClasses& classes, ScreenContext& context);

}  // namespace mirelux
